/*
 * Checks the chart's geometry functions with plain numbers, without a widget. Most groups are
 * tables: a struct holds one row of inputs and expected results, a fixture class carries it, one
 * test body runs it and the instantiation lists the rows. Some tests chain functions as a caller
 * would, feeding a scale from ValueScale or PixelScale into the mapping functions so that both
 * must agree on the rounding. OwnerOfOffset is instead compared with a slow reference,
 * LinearOwner, on generated points. The tests share no state, so their order does not matter.
 */
#include "chart/trend_geometry.h"

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Truncation is toward zero, so 2.9 gives 2 and -2.9 gives -2. Results stop at plus or minus 2^28
// instead of at the int limits, and NaN becomes 0, so a bad input still yields a defined
// coordinate.
TEST(TruncToIntTest, SaturatesAndSurvivesNaN) {
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncToInt(1e30), 1 << 28);
    EXPECT_EQ(TruncToInt(-std::numeric_limits<double>::infinity()), -(1 << 28));
}

// 300000000 is above 2^28 = 268435456, the bound at which TruncToInt stops, so X positions need
// this wider variant. It saturates only at the int limits and treats NaN and fractions the same
// way.
TEST(TruncToXUnitsTest, KeepsTheWholeIntRange) {
    EXPECT_EQ(TruncToXUnits(3e8), 300000000);
    EXPECT_EQ(TruncToXUnits(-2.9), -2);
    EXPECT_EQ(TruncToXUnits(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncToXUnits(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToXUnits(-std::numeric_limits<double>::infinity()),
              std::numeric_limits<int>::min());
}

struct RowCase {
    float value;
    int row;
};

// The scale is (100 - 1) / 99 = 1, and rows count down from 109. Truncation comes after the
// subtraction: 49.5 gives 109 - 49.5 = 59.5, hence row 59, where truncating the value first would
// give 60. Values outside the range are not clamped: -1 lands on row 110, just below the pane, and
// 100 on row 9, just above it.
class ValueRowTest : public ::testing::TestWithParam<RowCase> {};

// Pane rows 10..109, range 0..99: one row per unit, minimum on the last row.
TEST_P(ValueRowTest, MapsValuesOntoThePane) {
    const GdiRect pane{0, 10, 50, 110};
    const float q = ValueScale(pane, 0.0f, 99.0f);
    EXPECT_EQ(ValueToY(GetParam().value, pane, 0.0f, q), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueRowTest,
                         ::testing::Values(RowCase{0.0f, 109}, RowCase{99.0f, 10},
                                           RowCase{49.5f, 59}, RowCase{1.0f, 108},
                                           RowCase{-1.0f, 110}, RowCase{100.0f, 9}));

TEST(PixelMappingTest, PointsAndTicksUseTheSameScale) {
    // The scale spreads the width less one column over the X range, (101 - 1) / 50 = 2, so the
    // last X unit falls on the last column.
    const float s = PixelScale(101, 50);  // two pixels per X unit
    EXPECT_FLOAT_EQ(s, 2.0f);
    // (30 - 10) * 2 = 40 columns from the window's start. The tick at the same X adds the plot's
    // left edge, 5, and gives 45; if the two rounded differently, ticks would drift away from
    // their points.
    EXPECT_EQ(PointOffset(30, 10, s), 40);
    EXPECT_EQ(TickPixelX(30.0f, 10, s, 5), 45);
    EXPECT_EQ(PointOffset(10, 10, s), 0);
    // An empty X range gives scale 0 rather than a division by zero.
    EXPECT_EQ(PixelScale(100, 0), 0.0f);
}

// The expected list has one entry per shown curve, not per slot, so hidden slots take no entry in
// it.
struct PaneCase {
    int height;
    std::array<bool, kTrendMaxCurves> shown;
    std::vector<std::pair<int, int>> expected;  // top, bottom of each shown pane, in order
};

class StackPanesTest : public ::testing::TestWithParam<PaneCase> {};

TEST_P(StackPanesTest, StacksShownCurvesWithTwoPixelGaps) {
    const PaneCase& c = GetParam();
    const GdiRect area{10, 20, 300, 20 + c.height};
    const auto panes = StackPanes(area, c.shown, true);
    std::size_t k = 0;
    for (int slot = 0; slot < kTrendMaxCurves; ++slot) {
        if (!c.shown[slot]) {
            // A hidden slot still gets a usable rectangle, the whole area, and takes no height
            // from the shown ones.
            EXPECT_EQ(panes[slot], area) << "hidden slot " << slot;
            continue;
        }
        // Must stop the test before the next lines index past the end of the expected list.
        ASSERT_LT(k, c.expected.size());
        EXPECT_EQ(panes[slot].top, c.expected[k].first) << "slot " << slot;
        EXPECT_EQ(panes[slot].bottom, c.expected[k].second) << "slot " << slot;
        EXPECT_EQ(panes[slot].left, 10);
        EXPECT_EQ(panes[slot].right, 300);
        ++k;
    }
    // The check inside the loop catches a list that is too short; this one catches a list that is
    // too long.
    EXPECT_EQ(k, c.expected.size());
}

// Edges are computed from the unrounded pane height and truncated one by one. With p = 32.33 the
// tops are 20, 54.33 and 88.67, giving 20, 54 and 88, and the last bottom is exactly 121. Rounding
// p to 32 first would leave the last pane short of the area's edge.
INSTANTIATE_TEST_SUITE_P(Panes, StackPanesTest,
                         ::testing::Values(
                             // p = (100 - 2 + 2) / 1
                             PaneCase{100, {true}, {{20, 120}}},
                             // p = (100 - 4 + 2) / 2 = 49
                             PaneCase{100, {true, true}, {{20, 69}, {71, 120}}},
                             // hidden slot 1 is skipped; p = (101 - 6 + 2) / 3 = 32.33
                             PaneCase{
                                 101, {true, false, true, true}, {{20, 52}, {54, 86}, {88, 121}}}));

// With the last argument false the shown flags have no effect: hidden slots and shown ones alike
// get the area unchanged.
TEST(StackPanesTest, SinglePaneModeGivesEveryoneTheCurveArea) {
    const GdiRect area{1, 2, 3, 4};
    for (const GdiRect& pane : StackPanes(area, {true, true}, false))
        EXPECT_EQ(pane, area);
}

// The range 40000 exceeds 32767, so bar units are X units divided by 40000 / 32767 = 1.2207. The
// page is 1000 / 1.2207 = 819.2, hence 819, while the line step stays in X units: 1000 / 20 = 50.
TEST(ScrollPlanTest, WideRangesAreScaledIntoSixteenBits) {
    const ScrollPlan plan = PlanScrollBar(0.0f, 40000.0f, 1000, 40001, 0);
    ASSERT_TRUE(plan.needed);
    EXPECT_FLOAT_EQ(plan.scale, 40000.0f / 32767.0f);
    EXPECT_EQ(plan.page, 819);
    EXPECT_EQ(plan.rangeMin, 0);
    EXPECT_EQ(plan.lineStep, 50);
    EXPECT_EQ(plan.viewStart, 0);
}

// The expected position is compared only when scrolling is needed; the view start and line step
// must hold in both cases.
struct PlanCase {
    float xMin, xMax;
    int viewWidth, points, position;
    bool needed;
    int expectedPosition, viewStart, lineStep;
};

class ScrollPlanTableTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ScrollPlanTableTest, PlansRangePositionAndViewStart) {
    const PlanCase& c = GetParam();
    const ScrollPlan plan = PlanScrollBar(c.xMin, c.xMax, c.viewWidth, c.points, c.position);
    EXPECT_EQ(plan.needed, c.needed);
    EXPECT_EQ(plan.viewStart, c.viewStart);
    EXPECT_EQ(plan.lineStep, c.lineStep);
    if (c.needed) {
        EXPECT_EQ(plan.position, c.expectedPosition);
    }
}

// A window exactly as wide as the range counts as covering it. The line step is the window divided
// by 20 but at least 1: 100 gives 5, and 7 gives 0, raised to 1. For position 990 the last full
// page starts at 1000 - 100 = 900. A minimum of -3e9 does not fit an int, so the view start
// saturates at the lowest int.
INSTANTIATE_TEST_SUITE_P(
    Plans, ScrollPlanTableTest,
    ::testing::Values(
        // The window covers the range: no scrolling, view start at the minimum.
        PlanCase{2.7f, 100.0f, 200, 50, 30, false, 0, 2, 1},
        PlanCase{0.0f, 100.0f, 100, 50, 30, false, 0, 0, 1},
        // No points: no scrolling.
        PlanCase{0.0f, 1000.0f, 10, 0, 0, false, 0, 0, 1},
        // Position kept; line step a twentieth of the window.
        PlanCase{0.0f, 1000.0f, 100, 1001, 250, true, 250, 250, 5},
        // Position beyond the range falls back to the minimum.
        PlanCase{10.0f, 1000.0f, 100, 1001, 5000, true, 10, 10, 5},
        // Position inside the range but past the last full page is pulled back.
        PlanCase{0.0f, 1000.0f, 100, 1001, 990, true, 900, 900, 5},
        // Narrow windows still step by one.
        PlanCase{0.0f, 1000.0f, 7, 1001, 0, true, 0, 0, 1},
        // A range below zero keeps negative positions.
        PlanCase{-1000.0f, 0.0f, 100, 1001, -500, true, -500, -500, 5},
        // X positions far beyond any pixel coordinate.
        PlanCase{3e8f, 3.0001e8f, 100000, 5, 0, false, 0, 300000000, 1},
        PlanCase{-3e9f, 0.0f, 2000000000, 5, 0, true, std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min(), 100000000}));

// The reference rule, walked point by point.
int LinearOwner(const std::vector<int>& offsets, int px, int plotWidth) {
    const int n = static_cast<int>(offsets.size());
    // Starting at 0 rather than at the first offset gives the first point the columns to its left
    // as well.
    int previousEnd = 0;
    for (int i = 0; i < n; ++i) {
        const int end = i == n - 1 ? plotWidth : offsets[static_cast<std::size_t>(i) + 1];
        // Points sharing a column get an empty interval except for the last of them. With offsets
        // 0, 10, 20, 20, 60, index 2 would own 20 up to 20, which is nothing, and index 3 owns 20
        // to 59.
        if (px >= previousEnd && px < end)
            return i;
        previousEnd = end;
    }
    return -1;
}

TEST(OwnerOfOffsetTest, AgreesWithThePointByPointRule) {
    // The fixed seed keeps a failing round reproducible by the number in its message.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const int plotWidth = 1 + static_cast<int>(rng() % 300);
        const int n = 1 + static_cast<int>(rng() % 40);
        std::vector<int> offsets;
        // Visible points lie inside the plot; neighbours may share a column.
        int x = static_cast<int>(rng() % 5) % plotWidth;
        for (int i = 0; i < n; ++i) {
            offsets.push_back(x);
            // Each step is 0 to 33 columns. A zero step produces points that share a column, and
            // the clamp makes the last points pile up on the plot's final column, so both tie
            // cases occur often. Offsets never decrease.
            x = std::min(plotWidth - 1,
                         x + static_cast<int>(rng() % 4) * static_cast<int>(rng() % 12));
        }
        auto offsetOf = [&](int i) { return offsets[static_cast<std::size_t>(i)]; };
        // Three columns beyond each edge are included, where both functions must answer -1.
        for (int px = -3; px < plotWidth + 3; ++px) {
            ASSERT_EQ(OwnerOfOffset(n, offsetOf, px, plotWidth),
                      LinearOwner(offsets, px, plotWidth))
                << "round " << round << " px " << px;
        }
    }
}

// Column 0 lies inside the plot of 100 columns, so the -1 comes from the missing points and not
// from the column.
TEST(OwnerOfOffsetTest, NoPointsOwnNothing) {
    EXPECT_EQ(OwnerOfOffset(
                  0, [](int) { return 0; }, 0, 100),
              -1);
}

// Without titles both margins are a fixed 42. With them the left margin is 8 characters plus one
// line height and the right one 5 characters plus the same: for 5 and 20, 8 * 5 + 20 = 60 and 5 *
// 5 + 20 = 45.
TEST(SideMarginsTest, TitlesTakeRoomAtTheLeftEdge) {
    EXPECT_EQ(PlotSideMargins(false, 7, 18), (SideMargins{42, 42}));
    EXPECT_EQ(PlotSideMargins(true, 7, 18), (SideMargins{8 * 7 + 18, 5 * 7 + 18}));
    EXPECT_EQ(PlotSideMargins(true, 5, 20), (SideMargins{60, 45}));
}

TEST(LayoutPlotTest, PlotLiesInsideTheMarginsAndTheFrame) {
    const std::array<bool, kTrendMaxCurves> two{true, true};
    // Each edge moves in by its margin plus the frame of 1: left 42 + 1 = 43, top 26 + 1 = 27,
    // right 386 - 42 - 1 = 343, bottom 246 - 18 - 1 = 227.
    const PlotLayout plain = LayoutPlot({0, 0, 386, 246}, {42, 26, 42, 18}, 1, 0, two, false);
    EXPECT_EQ(plain.plot, (GdiRect{43, 27, 343, 227}));
    EXPECT_EQ(plain.plotWidth, 300);
    EXPECT_EQ(plain.plotHeight, 200);
    EXPECT_EQ(plain.curveArea, plain.plot);
    EXPECT_EQ(plain.panes[0], plain.plot);
    EXPECT_EQ(plain.panes[7], plain.plot);

    // The scroll bar's strip comes off the curve area, not the plot.
    const PlotLayout scrolled = LayoutPlot({0, 0, 386, 246}, {42, 26, 42, 18}, 1, 16, two, true);
    EXPECT_EQ(scrolled.plot, plain.plot);
    // The reported height follows the curve area, 200 - 16 = 184, even though the plot rectangle
    // keeps its 200 rows. The two panes are then (184 - 4 + 2) / 2 = 91 rows each: 27 to 118 and
    // 120 to 211.
    EXPECT_EQ(scrolled.plotHeight, 184);
    EXPECT_EQ(scrolled.curveArea, (GdiRect{43, 27, 343, 211}));
    EXPECT_EQ(scrolled.panes[0].top, 27);
    EXPECT_EQ(scrolled.panes[1].top, scrolled.panes[0].bottom + 2);
    EXPECT_EQ(scrolled.panes[1].bottom, 211);
}

// A run is a first index and a count; an empty one is expected as {0, 0} wherever the window lies.
struct RunCase {
    std::int64_t start;
    int width;
    int pointCount;
    PointRun run;
};

class VisibleRunTest : public ::testing::TestWithParam<RunCase> {};

// Points at X 0, 10, 20, 20, 60.
TEST_P(VisibleRunTest, TakesThePointsInsideTheWindow) {
    // The zeros at the end break the ascending order, so a search that went past the point count
    // would go wrong or count them as points.
    const std::vector<std::int64_t> xs{0, 10, 20, 20, 60, 0, 0};  // two spare elements
    const RunCase& c = GetParam();
    EXPECT_EQ(VisibleRun(xs, c.pointCount, c.start, c.width), c.run);
}

// The window 11 to 20 holds both points at X 20, hence {2, 2}. A width of 0 still takes a point
// lying exactly on the start.
INSTANTIATE_TEST_SUITE_P(Windows, VisibleRunTest,
                         ::testing::Values(RunCase{0, 100, 5, {0, 5}},
                                           RunCase{10, 10, 5, {1, 3}},  // both ends inclusive
                                           RunCase{11, 9, 5, {2, 2}},
                                           RunCase{21, 30, 5, {0, 0}},  // a gap: nothing
                                           RunCase{60, 0, 5, {4, 1}}, RunCase{-5, 3, 5, {0, 0}},
                                           RunCase{0, 100, 3, {0, 3}},  // only the points
                                           RunCase{0, 100, 0, {0, 0}}));

// Here the index itself is the X value, and both window ends are inclusive: start 2 and width 3
// cover indexes 2 to 5, four points. Start -3 and width 5 reach index 2, and the part below 0 is
// dropped, leaving three.
TEST(IndexRunTest, TimeModeWindowsCountIndexes) {
    EXPECT_EQ(IndexRun(10, -3, 5), (PointRun{0, 3}));
    EXPECT_EQ(IndexRun(10, 8, 10), (PointRun{8, 2}));
    EXPECT_EQ(IndexRun(10, 2, 3), (PointRun{2, 4}));
    EXPECT_EQ(IndexRun(10, 10, 5), (PointRun{0, 0}));
    EXPECT_EQ(IndexRun(0, 0, 100), (PointRun{0, 0}));
}

struct ScrollByCase {
    int start;
    std::int64_t delta;
    float xMin, xMax;
    int width;
    int expected;
};

class ScrolledStartTest : public ::testing::TestWithParam<ScrollByCase> {};

TEST_P(ScrolledStartTest, StaysWithinTheRange) {
    const ScrollByCase& c = GetParam();
    EXPECT_EQ(ScrolledStart(c.start, c.delta, c.xMin, c.xMax, c.width), c.expected);
}

// The right limit is the maximum less the window width: 850 + 100 = 950 is held at 900. It is
// applied after the left limit, which is why a range of 50 under a window of 100 ends at 50 - 100
// = -50 rather than at 0.
INSTANTIATE_TEST_SUITE_P(
    Moves, ScrolledStartTest,
    ::testing::Values(ScrollByCase{0, -5, 0.0f, 1000.0f, 100, 0},
                      ScrollByCase{3, -5, 0.0f, 1000.0f, 100, 0},
                      ScrollByCase{0, 5, 0.0f, 1000.0f, 100, 5},
                      ScrollByCase{850, 100, 0.0f, 1000.0f, 100, 900},
                      ScrollByCase{900, 100, 0.0f, 1000.0f, 100, 900},
                      ScrollByCase{150, -100, 0.0f, 1000.0f, 100, 50},
                      ScrollByCase{7, 0, 7.9f, 1000.0f, 100, 7},  // trunc of the minimum
                      // X positions far beyond pixels (multiples of 32 are exact floats).
                      ScrollByCase{0, 1 << 30, 3e8f, 300031968.0f, 20000, 300011968},
                      ScrollByCase{300000000, -(1 << 30), 3e8f, 300031968.0f, 20000, 300000000},
                      // A range narrower than the window: the right limit wins.
                      ScrollByCase{0, 10, 0.0f, 50.0f, 100, -50}));

struct ShowCase {
    std::int64_t x;
    int start, width;
    float xMin;
    // Empty means the window need not move.
    std::optional<int> expected;
};

class StartShowingTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(StartShowingTest, BringsThePositionATenthInside) {
    const ShowCase& c = GetParam();
    EXPECT_EQ(StartShowing(c.x, c.start, c.width, c.xMin), c.expected);
}

// The margin is a tenth of the window: 150 - 10 = 140 on the left, 350 + 10 - 100 = 260 on the
// right. The window ends at start + width - 1, so 300 is outside here, although VisibleRun would
// include it. In the last row the margin is 5 / 10 = 0, and 205 - 5 = 200 equals the old start, so
// nothing is returned.
INSTANTIATE_TEST_SUITE_P(
    Positions, StartShowingTest,
    ::testing::Values(ShowCase{150, 200, 100, 0.0f, 140},           // left of the window
                      ShowCase{350, 200, 100, 0.0f, 260},           // right of it
                      ShowCase{250, 200, 100, 0.0f, std::nullopt},  // inside
                      ShowCase{299, 200, 100, 0.0f, std::nullopt},  // its last column
                      ShowCase{300, 200, 100, 0.0f, 210},           // just past it
                      ShowCase{5, 200, 100, 0.0f, 0},               // not before the minimum
                      ShowCase{5, 200, 100, -3.5f, -3},
                      ShowCase{1000, 200, 100, 0.0f, 910},  // no limit on the right
                      // A window narrower than ten keeps its start for the next position.
                      ShowCase{205, 200, 5, 0.0f, std::nullopt}));

TEST(CentredRangeTest, PutsAValueOutsideThePaneOnItsMiddleRow) {
    const GdiRect pane{0, 0, 10, 101};  // one row per unit over 0..100
    const auto range = CentredRange(250.0f, pane, 0.0f, 100.0f);
    // The optional must hold a range before it is dereferenced below.
    ASSERT_TRUE(range.has_value());
    // Half of the kept span goes on each side of the value: 250 - 50 and 250 + 50.
    EXPECT_FLOAT_EQ(range->minimum, 200.0f);
    EXPECT_FLOAT_EQ(range->maximum, 300.0f);
    const float q = ValueScale(pane, range->minimum, range->maximum);
    // With one row per unit the value sits 50 rows above the last row, 100 - 50 = 50, which
    // confirms that the new range works with the normal mapping.
    EXPECT_EQ(ValueToY(250.0f, pane, range->minimum, q), 50);
    const auto below = CentredRange(-40.0f, pane, 0.0f, 100.0f);
    ASSERT_TRUE(below.has_value());
    EXPECT_FLOAT_EQ(below->minimum, -90.0f);
    EXPECT_FLOAT_EQ(below->maximum, 10.0f);
    // The span is kept whatever the range started from.
    const auto shifted = CentredRange(400.0f, pane, 50.0f, 150.0f);
    ASSERT_TRUE(shifted.has_value());
    EXPECT_FLOAT_EQ(shifted->minimum, 350.0f);
    EXPECT_FLOAT_EQ(shifted->maximum, 450.0f);
    // Values inside the pane, and values that cannot be placed, leave the range alone.
    EXPECT_FALSE(CentredRange(0.0f, pane, 0.0f, 100.0f).has_value());
    // Both ends of the range count as inside, so a value on the first or last row does not move
    // it.
    EXPECT_FALSE(CentredRange(100.0f, pane, 0.0f, 100.0f).has_value());
    EXPECT_FALSE(
        CentredRange(std::numeric_limits<float>::quiet_NaN(), pane, 0.0f, 100.0f).has_value());
    EXPECT_FALSE(
        CentredRange(std::numeric_limits<float>::infinity(), pane, 0.0f, 100.0f).has_value());
}

}  // namespace
}  // namespace tessaro
