#include <gtest/gtest.h>

#include "record_view/pane_layout.h"

namespace tessaro {
namespace {

// The placeholder where the panes begin, beside a side panel 150 pixels wide.
constexpr PaneBox kPlaceholder{150, 10, 450, 260};

TEST(PaneLayoutTest, ListsAndTrendSideBySide) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 900, 300}, kPlaceholder, true, true, kArrangementHorizontal);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    // Three eighths for the records, a third for the parameters, the rest for the statistics.
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 450, 112}));
    EXPECT_EQ(*layout.paramList, (PaneBox{150, 113, 450, 212}));
    EXPECT_EQ(*layout.statistics, (PaneBox{150, 213, 450, 300}));
    EXPECT_EQ(*layout.chart, (PaneBox{450, 0, 900, 300}));
    EXPECT_FALSE(layout.hideLists);
    EXPECT_FALSE(layout.hideChart);
}

TEST(PaneLayoutTest, HorizontalIsLaidOutAtLeast120High) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 900, 100}, kPlaceholder, true, true, kArrangementHorizontal);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 450, 45}));
    EXPECT_EQ(*layout.paramList, (PaneBox{150, 46, 450, 85}));
    EXPECT_EQ(*layout.statistics, (PaneBox{150, 86, 450, 120}));
    EXPECT_EQ(layout.chart->bottom, 120);
}

TEST(PaneLayoutTest, ListsAboveTheTrend) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 800, 600}, kPlaceholder, true, true, kArrangementVertical);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 393, 260}));
    EXPECT_EQ(*layout.paramList, (PaneBox{394, 0, 609, 260}));
    EXPECT_EQ(*layout.statistics, (PaneBox{610, 0, 800, 260}));
    EXPECT_EQ(*layout.chart, (PaneBox{150, 260, 800, 600}));
}

TEST(PaneLayoutTest, VerticalIsLaidOutAtLeast120Wide) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 200, 600}, kPlaceholder, true, true, kArrangementVertical);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    EXPECT_EQ(layout.recordList->right, 195);
    EXPECT_EQ(layout.paramList->right, 235);
    EXPECT_EQ(layout.statistics->right, 270);
    EXPECT_EQ(layout.chart->right, 270);
}

TEST(PaneLayoutTest, ListsSideBySideGetWhatTheirColumnsNeed) {
    // 648 pixels of room (650 less the two gaps), 629 needed: 19 to share, 7 and 6 of them to
    // the record and parameter lists, the statistics the rest.
    for (const bool trend : {true, false}) {
        const PaneLayout layout = LayoutPanes({0, 0, 800, 600}, kPlaceholder, true, trend,
                                              kArrangementVertical, {292, 277, 60});
        ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics);
        EXPECT_EQ(layout.recordList->right, 150 + 292 + 7);
        EXPECT_EQ(layout.paramList->left, 450);
        EXPECT_EQ(layout.paramList->Width(), 277 + 6);
        EXPECT_EQ(layout.statistics->left, 734);
        EXPECT_EQ(layout.statistics->right, 800);
    }
    // Needs beyond the room: the fixed shares.
    const PaneLayout tight = LayoutPanes({0, 0, 800, 600}, kPlaceholder, true, true,
                                         kArrangementVertical, {292, 277, 100});
    EXPECT_EQ(tight.recordList->right, 393);
    // One above the other, widths do not matter.
    const PaneLayout stacked = LayoutPanes({0, 0, 900, 300}, kPlaceholder, true, true,
                                           kArrangementHorizontal, {292, 277, 60});
    EXPECT_EQ(*stacked.recordList, (PaneBox{150, 0, 450, 112}));
}

TEST(PaneLayoutTest, TrendAloneFillsEverythingBesideThePanel) {
    for (const int arrangement : {kArrangementHorizontal, kArrangementVertical}) {
        const PaneLayout layout =
            LayoutPanes({0, 0, 800, 600}, kPlaceholder, false, true, arrangement);
        ASSERT_TRUE(layout.chart);
        EXPECT_EQ(*layout.chart, (PaneBox{150, 0, 800, 600}));
        EXPECT_FALSE(layout.recordList || layout.paramList || layout.statistics);
        EXPECT_TRUE(layout.hideLists);
        EXPECT_FALSE(layout.hideChart);
    }
}

TEST(PaneLayoutTest, ListsAloneTakeTheFullHeight) {
    for (const int arrangement : {kArrangementHorizontal, kArrangementVertical}) {
        const PaneLayout layout =
            LayoutPanes({0, 0, 800, 600}, kPlaceholder, true, false, arrangement);
        ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics);
        EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 393, 600}));
        EXPECT_EQ(*layout.paramList, (PaneBox{394, 0, 609, 600}));
        EXPECT_EQ(*layout.statistics, (PaneBox{610, 0, 800, 600}));
        EXPECT_FALSE(layout.chart);
        EXPECT_TRUE(layout.hideChart);
        EXPECT_FALSE(layout.hideLists);
    }
}

TEST(PaneLayoutTest, NeitherMovesNothing) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 800, 600}, kPlaceholder, false, false, kArrangementHorizontal);
    EXPECT_FALSE(layout.recordList || layout.paramList || layout.statistics || layout.chart);
    EXPECT_FALSE(layout.hideLists || layout.hideChart);
}

TEST(PaneLayoutTest, LegendPitchAndFrame) {
    // Boxes 16 pixels apart: rows of 16, a frame of 52.
    const PaneBox first{6, 400, 18, 414};
    const PaneBox third{6, 432, 18, 446};
    EXPECT_EQ(LegendPitch(first, third), 16);
    EXPECT_EQ(LegendFrameHeight(LegendPitch(first, third)), 52);
    // A shorter third box shortens the pitch by half the difference.
    EXPECT_EQ(LegendPitch(first, {6, 432, 18, 444}), 15);
}

}  // namespace
}  // namespace tessaro
