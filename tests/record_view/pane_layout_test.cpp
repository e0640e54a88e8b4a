/*
 * Checks, with plain numbers and no window, how a view's client rectangle is divided among three
 * lists and a trend chart. LayoutPanes takes the client, a placeholder for where the panes begin,
 * which panes are wanted, an arrangement and, optionally, the widths the lists need; it answers
 * with an optional box for each pane and flags for what to hide. Where the side panel may need a
 * scroll bar, LayoutSidePanel runs first, PanesPlaceholder shifts the placeholder by its result,
 * and the shifted box goes on to LayoutPanes. Expected edges are exact, so a change in integer
 * rounding shows up here.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "record_view/pane_layout.h"

namespace tessaro {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace,
// beside PaneBox. With it a failed comparison prints four edges instead of raw bytes.
void PrintTo(const PaneBox& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
}

namespace {

// The placeholder where the panes begin, beside a side panel 150 pixels wide.
constexpr PaneBox kPlaceholder{150, 10, 450, 260};

// The lists form a column as wide as the placeholder, 150 to 450, and the chart takes what is
// right of it. The placeholder's top of 10 and bottom of 260 play no part here: the panes run from
// 0 to the client's bottom.
TEST(PaneLayoutTest, ListsAndTrendSideBySide) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 900, 300}, kPlaceholder, true, true, kArrangementHorizontal);
    // The boxes are optionals, so their presence is asserted before the lines below dereference
    // them.
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    // Three eighths for the records, a third for the parameters, the rest for the statistics.
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 450, 112}));
    // Shares round down and add up from the first edge: 300 * 3 / 8 = 112, then 112 + 300 / 3 =
    // 212. Each following list begins one pixel further on, which leaves a gap between neighbours.
    EXPECT_EQ(*layout.paramList, (PaneBox{150, 113, 450, 212}));
    EXPECT_EQ(*layout.statistics, (PaneBox{150, 213, 450, 300}));
    EXPECT_EQ(*layout.chart, (PaneBox{450, 0, 900, 300}));
    EXPECT_FALSE(layout.hideLists);
    EXPECT_FALSE(layout.hideChart);
}

// A client 100 high is divided as if it were 120: 45 for the records, 45 + 40 = 85 for the
// parameters, the rest to 120. The chart's bottom follows to 120, so the panes reach past the
// client together.
TEST(PaneLayoutTest, HorizontalIsLaidOutAtLeast120High) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 900, 100}, kPlaceholder, true, true, kArrangementHorizontal);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 450, 45}));
    EXPECT_EQ(*layout.paramList, (PaneBox{150, 46, 450, 85}));
    EXPECT_EQ(*layout.statistics, (PaneBox{150, 86, 450, 120}));
    EXPECT_EQ(layout.chart->bottom, 120);
}

// The same shares now divide the width right of the side panel, 800 - 150 = 650: 243 puts the
// first edge at 393, and 216 more the second at 609. The placeholder's bottom, 260, parts the
// lists from the chart, which starts on that very pixel without a gap.
TEST(PaneLayoutTest, ListsAboveTheTrend) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 800, 600}, kPlaceholder, true, true, kArrangementVertical);
    ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
    EXPECT_EQ(*layout.recordList, (PaneBox{150, 0, 393, 260}));
    EXPECT_EQ(*layout.paramList, (PaneBox{394, 0, 609, 260}));
    EXPECT_EQ(*layout.statistics, (PaneBox{610, 0, 800, 260}));
    EXPECT_EQ(*layout.chart, (PaneBox{150, 260, 800, 600}));
}

// Only 50 pixels are left beside the panel, so 120 are laid out: 150 + 45 = 195, 195 + 40 = 235,
// and 150 + 120 = 270 for both the statistics and the chart.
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
        // Spare width is split by the fixed shares, rounded down: 19 * 3 / 8 = 7 and 19 / 3 = 6.
        // The statistics end at the client's edge and so pick up the remainder, 60 + 6 = 66 pixels
        // from 734 to 800. Showing the trend or not must leave these widths alone.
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
    // 292 + 277 + 100 = 669 exceeds the 648 available, so the needs are dropped altogether and the
    // first edge is 150 + 243 again.
    EXPECT_EQ(tight.recordList->right, 393);
    // One above the other, widths do not matter.
    const PaneLayout stacked = LayoutPanes({0, 0, 900, 300}, kPlaceholder, true, true,
                                           kArrangementHorizontal, {292, 277, 60});
    EXPECT_EQ(*stacked.recordList, (PaneBox{150, 0, 450, 112}));
}

// Lists that would be cut take turns under a tab bar 24 high: side by side when they need
// more than the width together, stacked when narrower than the widest or lower than 90 each.
TEST(PaneLayoutTest, ListsThatWouldBeCutTakeTurnsUnderTabs) {
    // The fourth number is the height of the tab bar; leaving it out, as the last layout of this
    // test does, means no tabs are offered.
    const ListWidths needs{292, 277, 300, 24};
    struct Case {
        const char* what;
        PaneBox client;
        bool trend;
        int arrangement;
        std::optional<PaneBox> tabs;
        PaneBox firstList;
        std::optional<PaneBox> chart;
    };
    // Side by side the lists need 292 + 277 + 300 = 869. A client 1200 wide has 1048 after the
    // gaps, and 3 / 8 of the spare 179 goes to the first list. Stacked, a column 300 wide just
    // holds the widest list; at a client width of 720 the chart's least width of 300 leaves 270,
    // which does not. At 240 high three lists of 90 do not fit, but the column is wide enough, so
    // the tabs stay beside the chart.
    const Case cases[] = {
        {"Vertical, narrow: above the chart, half the height",
         {0, 0, 640, 480},
         true,
         kArrangementVertical,
         PaneBox{150, 0, 640, 24},
         {150, 25, 640, 240},
         PaneBox{150, 240, 640, 480}},
        {"Vertical, wide enough: side by side",
         {0, 0, 1200, 640},
         true,
         kArrangementVertical,
         std::nullopt,
         {150, 0, 442 + 3 * 179 / 8, 260},
         PaneBox{150, 260, 1200, 640}},
        {"Horizontal, room for the widest: stacked",
         {0, 0, 900, 480},
         true,
         kArrangementHorizontal,
         std::nullopt,
         {150, 0, 450, 180},
         PaneBox{450, 0, 900, 480}},
        {"Horizontal, narrow: above the chart",
         {0, 0, 720, 480},
         true,
         kArrangementHorizontal,
         PaneBox{150, 0, 720, 24},
         {150, 25, 720, 240},
         PaneBox{150, 240, 720, 480}},
        {"Horizontal, low: beside the chart",
         {0, 0, 800, 240},
         true,
         kArrangementHorizontal,
         PaneBox{150, 0, 450, 24},
         {150, 25, 450, 240},
         PaneBox{450, 0, 800, 240}},
        {"Lists alone, narrow: the full height",
         {0, 0, 640, 480},
         false,
         kArrangementVertical,
         PaneBox{150, 0, 640, 24},
         {150, 25, 640, 480},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaneLayout layout =
            LayoutPanes(c.client, kPlaceholder, true, c.trend, c.arrangement, needs);
        // Comparing the optionals themselves also catches a tab bar that appears where none is
        // expected.
        EXPECT_EQ(layout.listTabs, c.tabs);
        ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics);
        EXPECT_EQ(*layout.recordList, c.firstList);
        // Under tabs one list shows at a time, so the three share one box, which starts a pixel
        // below the bar.
        if (c.tabs) {
            EXPECT_EQ(*layout.paramList, c.firstList);
            EXPECT_EQ(*layout.statistics, c.firstList);
        }
        EXPECT_EQ(layout.chart, c.chart);
    }
    // Without a tab bar to offer, the lists are laid out as ever.
    const PaneLayout plain = LayoutPanes({0, 0, 640, 480}, kPlaceholder, true, true,
                                         kArrangementVertical, {292, 277, 300});
    // The widths are too large for the 490 pixels here, yet without a bar height that alone must
    // not bring up tabs.
    EXPECT_FALSE(plain.listTabs);
}

// Without lists the arrangement makes no difference: the chart starts at the placeholder's left
// and takes the client's full height. The panes left out get no box, and hideLists tells the
// caller to hide them.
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

// Both arrangements give the side-by-side split here, even the one that stacks the lists when a
// chart is shown. The placeholder's bottom no longer limits them, so they reach 600 instead of
// 260.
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

// With nothing wanted there are neither boxes nor hide flags, so a caller has no pane to move or
// hide. This differs from one kind being absent, which does set its flag.
TEST(PaneLayoutTest, NeitherMovesNothing) {
    const PaneLayout layout =
        LayoutPanes({0, 0, 800, 600}, kPlaceholder, false, false, kArrangementHorizontal);
    EXPECT_FALSE(layout.recordList || layout.paramList || layout.statistics || layout.chart);
    EXPECT_FALSE(layout.hideLists || layout.hideChart);
}

// A small view: the lists give way so the chart keeps its least extent, down to their own
// least extent; the chart has the rest of the view after that.
TEST(PaneLayoutTest, ListsGiveWayToTheChartsLeastExtent) {
    // The chart's least extent is 150 high or 300 wide, the lists' own is 120. At 380 high the
    // lists end at 380 - 150 = 230 instead of 260; at 410 the two limits meet at 260. At 200 the
    // lists would be left 50, so they keep 120 and the chart gets 80. Across, 640 - 300 = 340, and
    // in a client 300 wide the lists keep 150 + 120 = 270.
    struct Case {
        const char* what;
        PaneBox client;
        int arrangement;
        PaneBox chart;
        int listsEnd;  // the lists' bottom (Vertical) or right edge (Horizontal)
    };
    // clang-format off
    const Case cases[] = {
        {"low view, Vertical",            {0, 0, 640, 380}, kArrangementVertical,   {150, 230, 640, 380}, 230},
        {"just low enough, Vertical",     {0, 0, 640, 410}, kArrangementVertical,   {150, 260, 640, 410}, 260},
        {"too low for both, Vertical",    {0, 0, 640, 200}, kArrangementVertical,   {150, 120, 640, 200}, 120},
        {"narrow view, Horizontal",       {0, 0, 640, 380}, kArrangementHorizontal, {340, 0, 640, 380},   340},
        {"just wide enough, Horizontal",  {0, 0, 750, 380}, kArrangementHorizontal, {450, 0, 750, 380},   450},
        {"too narrow for both, Horizontal", {0, 0, 300, 380}, kArrangementHorizontal, {270, 0, 300, 380}, 270},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PaneLayout layout = LayoutPanes(c.client, kPlaceholder, true, true, c.arrangement);
        ASSERT_TRUE(layout.recordList && layout.paramList && layout.statistics && layout.chart);
        EXPECT_EQ(*layout.chart, c.chart);
        if (c.arrangement == kArrangementVertical) {
            for (const PaneBox& list : {*layout.recordList, *layout.paramList, *layout.statistics})
                EXPECT_EQ(list.bottom, c.listsEnd);
        } else {
            for (const PaneBox& list : {*layout.recordList, *layout.paramList, *layout.statistics})
                EXPECT_EQ(list.right, c.listsEnd);
            // Giving way costs the stacked lists width but no height, so the lowest one still ends
            // at the client's bottom.
            EXPECT_EQ(layout.statistics->bottom, c.client.bottom);
        }
    }
    // The lists alone and the trend alone have the view to themselves.
    const PaneLayout lists =
        LayoutPanes({0, 0, 640, 200}, kPlaceholder, true, false, kArrangementVertical);
    // A least extent is kept free for a chart only when one is shown; otherwise the lists would
    // stop at 120 here.
    EXPECT_EQ(lists.recordList->bottom, 200);
    const PaneLayout trend =
        LayoutPanes({0, 0, 300, 200}, kPlaceholder, false, true, kArrangementHorizontal);
    // Alone, the chart may be narrower than its least width of 300.
    EXPECT_EQ(*trend.chart, (PaneBox{150, 0, 300, 200}));
}

TEST(PaneLayoutTest, SidePanelScrollsWhenTheViewIsLowerThanTheForm) {
    // A form 144 by 527 beside panes that begin at its right edge; a scroll bar 15 wide.
    const PaneBox placeholder{144, 12, 442, 301};
    // The panel is as high as the client, not the form, and gets no extra width while the form
    // fits.
    const SidePanel roomy = LayoutSidePanel({0, 0, 1000, 600}, 144, 527, 15);
    EXPECT_FALSE(roomy.scrolls);
    EXPECT_EQ(roomy.box, (PaneBox{0, 0, 144, 600}));
    EXPECT_EQ(PanesPlaceholder(placeholder, roomy), placeholder);
    // A client exactly as high as the form still fits; one pixel less, below, brings the scroll
    // bar.
    const SidePanel exact = LayoutSidePanel({0, 0, 1000, 527}, 144, 527, 15);
    EXPECT_FALSE(exact.scrolls);

    // The bar is added to the form's width, 144 + 15 = 159, so it covers none of the form.
    const SidePanel low = LayoutSidePanel({0, 0, 640, 526}, 144, 527, 15);
    EXPECT_TRUE(low.scrolls);
    EXPECT_EQ(low.box, (PaneBox{0, 0, 159, 526}));
    // Both side edges move by the bar's 15 pixels, which keeps the placeholder's width of 298; top
    // and bottom stay.
    EXPECT_EQ(PanesPlaceholder(placeholder, low), (PaneBox{159, 12, 457, 301}));
    // The panes begin right of the scroll bar whatever their arrangement.
    for (const int arrangement : {kArrangementHorizontal, kArrangementVertical}) {
        const PaneLayout layout = LayoutPanes({0, 0, 640, 526}, PanesPlaceholder(placeholder, low),
                                              true, true, arrangement);
        // The chart's left is only bounded from below because it equals the panel's edge under the
        // lists but lies further right beside them.
        EXPECT_EQ(layout.recordList->left, low.box.right);
        EXPECT_GE(layout.chart->left, low.box.right);
    }
}

TEST(PaneLayoutTest, LegendPitchAndFrame) {
    // Boxes 16 pixels apart: rows of 16, a frame of 52.
    const PaneBox first{6, 400, 18, 414};
    const PaneBox third{6, 432, 18, 446};
    // The first and third boxes are two rows apart, so the pitch is half their distance. It
    // follows the bottoms: (446 - 414) / 2 = 16 here, and (444 - 414) / 2 = 15 when the third box
    // is shortened below, though the tops stay 32 apart.
    EXPECT_EQ(LegendPitch(first, third), 16);
    EXPECT_EQ(LegendFrameHeight(LegendPitch(first, third)), 52);
    // A shorter third box shortens the pitch by half the difference.
    EXPECT_EQ(LegendPitch(first, {6, 432, 18, 444}), 15);
}

}  // namespace
}  // namespace tessaro
