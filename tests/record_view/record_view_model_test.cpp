/*
 * Checks the state behind the Record view with plain values and no widgets: what is browsed, how
 * the trend's axes are fitted and zoomed, and which panes and curves are shown. The clock is a
 * fixed time handed in by the tests and the zone is UTC, so bounds and texts can be compared
 * exactly. For browsing, counts or dates are taken first, then Browse turns the mode into bounds
 * and FilterText words them. For the trend, a recording is announced, a fill begun and its row
 * count set before the axes are fitted and zoomed.
 */
#include "record_view/record_view_model.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/device_type.h"
#include "support/tz_guard.h"

namespace tessaro {
namespace {

// 31 March 2015 10:20:30 UTC.
constexpr std::time_t kNow = 1427797230;
// In seconds, like the bounds. kNow is 30 of these days and 37230 seconds (10:20:30) after
// kMarch1, which is how the spans expected below are worked out.
constexpr std::int64_t kDay = 86400;
// 00:00:00 UTC of 1 March 2015.
constexpr std::int64_t kMarch1 = 1425168000;

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// Bounds as a pair, to compare whole.
using Span = std::optional<std::pair<std::int64_t, std::int64_t>>;
// Keeps "no bounds" apart from a pair of bounds, so one comparison covers both ends and the case
// where everything is let through.
Span SpanOf(const std::optional<BrowseBounds>& bounds) {
    if (!bounds)
        return std::nullopt;
    return std::pair{bounds->from, bounds->to};
}

class RecordViewModelTest : public ::testing::Test {
protected:
    // Declared before the model, since members are built in order: the zone is already UTC when
    // the model is constructed, and it stays so for models a test builds itself.
    test::TzGuard tz{"UTC"};
    RecordViewModel model{kNow, kVertical};
};

TEST_F(RecordViewModelTest, StartsOnTheDayBeforeNowShowingAll) {
    EXPECT_EQ(model.RangeFrom(), kNow - kDay);
    EXPECT_EQ(model.RangeTo(), kNow);
    EXPECT_EQ(model.Mode(), BrowseMode::All);
    EXPECT_EQ(model.Days(), 1);
    EXPECT_EQ(model.Months(), 1);
    EXPECT_EQ(model.Arrangement(), kVertical);
    EXPECT_TRUE(model.ShowList());
    EXPECT_TRUE(model.ShowTrend());
    // Until a recording is announced there is nothing to browse.
    EXPECT_FALSE(model.CanBrowse());
}

TEST_F(RecordViewModelTest, EachModeEnablesOnlyItsInputs) {
    struct Case {
        BrowseMode mode;
        BrowseInputs inputs;
    };
    // The flags stand for the day count, the month count and the date range, in that order.
    const Case cases[] = {
        {BrowseMode::All, {false, false, false}},
        {BrowseMode::Days, {true, false, false}},
        {BrowseMode::Months, {false, true, false}},
        {BrowseMode::Range, {false, false, true}},
    };
    for (const Case& c : cases) {
        model.SetMode(c.mode);
        EXPECT_EQ(model.EnabledInputs(), c.inputs) << static_cast<int>(c.mode);
    }
}

TEST_F(RecordViewModelTest, BrowseModesGiveTheirBoundsAndFilterText) {
    struct Case {
        BrowseMode mode;
        int days;
        int months;
        Span bounds;
        std::u16string filter;
    };
    // Days and Months end at the present second and keep its time of day, while Range covers whole
    // days with both ends included: kMarch1 + 2 * 86400 - 1 is 23:59:59 on 2 March.
    const Case cases[] = {
        {BrowseMode::All, 3, 2, std::nullopt, u"All"},
        {BrowseMode::Days, 3, 2, std::pair{kNow - 3 * kDay, kNow},
         u"Current date[31/03/2015],forward 3 days"},
        // 28 February has no 31st: the day carries over into March.
        {BrowseMode::Months, 3, 1, std::pair{kNow - 28 * kDay, kNow},
         u"Current date[31/03/2015],forward 1 months"},
        {BrowseMode::Range, 3, 2, std::pair{kMarch1, kMarch1 + 2 * kDay - 1},
         u"Date from[01/03/2015] to [02/03/2015]"},
    };
    for (const Case& c : cases) {
        RecordViewModel m(kNow, kHorizontal);
        // Turns each count into a one-character text, 3 into "3", so the counts in the table have
        // to stay below 10. No error returned means both were taken.
        ASSERT_FALSE(m.TakeCounts(std::u16string(1, static_cast<char16_t>(u'0' + c.days)),
                                  std::u16string(1, static_cast<char16_t>(u'0' + c.months))));
        // The dates are set in every case, so the other modes also show that they ignore them.
        m.TakeRangeDates({2015, 3, 1}, {2015, 3, 2});
        m.SetMode(c.mode);
        EXPECT_EQ(SpanOf(m.Browse(kNow)), c.bounds) << static_cast<int>(c.mode);
        EXPECT_EQ(m.FilterText(), c.filter);
    }
}

TEST_F(RecordViewModelTest, DaysAndMonthsMoveTheDateRangeToTheirSpan) {
    model.SetMode(BrowseMode::Days);
    ASSERT_FALSE(model.TakeCounts(u"2", u"1"));
    (void)model.Browse(kNow);
    // Browse writes the span it worked out back into the date range, here two days up to kNow.
    EXPECT_EQ(model.RangeFrom(), kNow - 2 * kDay);
    EXPECT_EQ(model.RangeTo(), kNow);
    // Browsing the range afterwards takes whole days of the dates the span ended on.
    model.SetMode(BrowseMode::Range);
    // The range began on 29 March at 10:20:30. Browsed as dates it starts at that day's midnight,
    // 28 days after kMarch1, and ends with the last second of 31 March.
    EXPECT_EQ(SpanOf(model.Browse(kNow)),
              Span(std::pair{kMarch1 + 28 * kDay, kMarch1 + 31 * kDay - 1}));
}

TEST_F(RecordViewModelTest, ARangeEndingBeforeItStartsLetsNothingThrough) {
    model.TakeRangeDates({2015, 3, 2}, {2015, 3, 1});
    model.SetMode(BrowseMode::Range);
    const auto bounds = model.Browse(kNow);
    // Bounds have to be present even though they are crossed, because no bounds would mean that
    // every record passes. Here the start, midnight of 2 March, is one second after the end of 1
    // March.
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->from, bounds->to);
    EXPECT_EQ(model.FilterText(), u"Date from[02/03/2015] to [01/03/2015]");
}

TEST_F(RecordViewModelTest, APickedDateStartsAtMidnightAnUntouchedOneKeepsItsTime) {
    // The "to" date is today's: untouched, it keeps 10:20:30.
    model.TakeRangeDates({2015, 3, 1}, {2015, 3, 31});
    // The start was 30 March at 10:20:30, so 1 March is a new date and loses the time of day.
    EXPECT_EQ(model.RangeFrom(), kMarch1);
    EXPECT_EQ(model.RangeTo(), kNow);
}

TEST_F(RecordViewModelTest, CountsAreCheckedTogetherBeforeEitherIsTaken) {
    struct Case {
        std::u16string days;
        std::u16string months;
        std::optional<BrowseEntryError> error;
        int daysAfter;
        int monthsAfter;
    };
    const std::u16string integer = u"Please enter an integer.";
    // The last two columns are the counts held afterwards; 1 and 1 are the starting values, kept
    // on any refusal. Spaces around a number and a leading plus are accepted, and 300 and 30 are
    // still in range. A number too long to hold is reported as not an integer, not as out of
    // range.
    const Case cases[] = {
        {u"5", u"2", std::nullopt, 5, 2},
        {u" 7 ", u"+3", std::nullopt, 7, 3},
        {u"300", u"30", std::nullopt, 300, 30},
        {u"", u"2", BrowseEntryError{BrowseCount::Days, integer}, 1, 1},
        {u"4x", u"2", BrowseEntryError{BrowseCount::Days, integer}, 1, 1},
        {u"99999999999999999999", u"2", BrowseEntryError{BrowseCount::Days, integer}, 1, 1},
        {u"301", u"2", BrowseEntryError{BrowseCount::Days, u"Enter an integer between 1 and 300."},
         1, 1},
        {u"-1", u"2", BrowseEntryError{BrowseCount::Days, u"Enter an integer between 1 and 300."},
         1, 1},
        // A good day count is not taken while the month count is refused.
        {u"5", u"0", BrowseEntryError{BrowseCount::Months, u"Enter an integer between 1 and 30."},
         1, 1},
        {u"5", u"x", BrowseEntryError{BrowseCount::Months, integer}, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so counts taken by an earlier one cannot pass for kept
        // defaults.
        RecordViewModel m(kNow, kHorizontal);
        const std::string label(c.days.begin(), c.days.end());
        EXPECT_EQ(m.TakeCounts(c.days, c.months), c.error) << label;
        EXPECT_EQ(m.Days(), c.daysAfter) << label;
        EXPECT_EQ(m.Months(), c.monthsAfter) << label;
    }
}

TEST_F(RecordViewModelTest, ANewRecordingIsShownWholeAndKeepsTheUsersSettings) {
    // Every setting is moved off its starting value first, so that keeping it can be told from
    // resetting it.
    ASSERT_FALSE(model.TakeCounts(u"9", u"4"));
    model.TakeRangeDates({2015, 3, 1}, {2015, 3, 2});
    model.SetArrangement(kHorizontal);
    model.SetPanes(false, true);
    model.SetNodeTag(true);
    model.SetMode(BrowseMode::Days);
    (void)model.Browse(kNow);
    // Browsing nine days has moved the start of the range; the new recording must leave it there,
    // although the mode goes back to All.
    const std::int64_t from = model.RangeFrom();

    model.NewRecording(kDeviceTypeLight, 12, u"SN:L1 Test Name:Desk ");
    EXPECT_EQ(model.Mode(), BrowseMode::All);
    EXPECT_EQ(model.FilterText(), u"All");
    EXPECT_EQ(model.DeviceType(), kDeviceTypeLight);
    EXPECT_EQ(model.CurveCount(), 1);
    EXPECT_EQ(model.Days(), 9);
    EXPECT_EQ(model.Months(), 4);
    EXPECT_EQ(model.RangeFrom(), from);
    EXPECT_EQ(model.Arrangement(), kHorizontal);
    EXPECT_FALSE(model.ShowList());
    EXPECT_TRUE(model.ShowTrend());
    EXPECT_TRUE(model.NodeTag());
    EXPECT_EQ(model.MarkerRadius(), 3);
}

TEST_F(RecordViewModelTest, AnEmptyRecordingCannotBeBrowsedAndSaysSo) {
    model.NewRecording(kDeviceTypeSound, 0, u"SN:S1 Test Name:Empty ");
    EXPECT_FALSE(model.CanBrowse());
    model.BeginFill(std::nullopt);
    EXPECT_FALSE(model.TrendControlsEnabled());
    // The two spaces before "Total" are the name's own trailing space and the one the summary
    // adds.
    EXPECT_EQ(model.SummaryText(), u"SN:S1 Test Name:Empty  Total Records:0 Browse:All Records:0");
    EXPECT_FALSE(model.ZoomX(0));
    EXPECT_FALSE(model.ZoomY(3));
}

TEST_F(RecordViewModelTest, ASingleSampleGetsAWindowAndAnAxisThatAreNotEmpty) {
    model.NewRecording(kDeviceTypeSound, 1, u"");
    EXPECT_TRUE(model.CanBrowse());
    model.BeginFill(std::nullopt);
    model.SetRowsShown(1);
    EXPECT_TRUE(model.TrendControlsEnabled());
    const XAxisPlan x = model.FitX();
    // One sample has no extent of its own, so the axis is stretched to at least 6 to give the
    // window a width.
    EXPECT_GE(x.last, 6);
    EXPECT_EQ(model.XSpan(), static_cast<float>(x.viewWidth));
    // A lone reading of zero would make a range from 0 to 0; the top has to end up above the
    // bottom all the same.
    model.FitY(0, 0);
    EXPECT_EQ(model.YMin(), 0);
    EXPECT_GT(model.YMax(), model.YMin());
    EXPECT_TRUE(model.ZoomX(kXZoomRestore));
    EXPECT_EQ(model.SummaryText(), u" Total Records:1 Browse:All Records:1");
}

TEST_F(RecordViewModelTest, ZoomChoicesAreKeptUntilTheNextFillAndYZoomsFromTheFittedRange) {
    model.NewRecording(kDeviceTypeSound, 20, u"");
    model.BeginFill(std::nullopt);
    model.SetRowsShown(20);
    (void)model.FitX();
    model.FitY(44, 0);  // up to 50 dB
    ASSERT_EQ(model.YMax(), 50);

    const auto in2 = model.ZoomY(3);  // Zoom In 2X
    ASSERT_TRUE(in2);
    const auto in4 = model.ZoomY(4);  // Zoom In 4X: a quarter of 50, not of 25
    ASSERT_TRUE(in4);
    // Both zooms start from the fitted range, so 4X gives half the top of 2X. Zooming on from the
    // 2X result would give a quarter of it.
    EXPECT_FLOAT_EQ(in4->top, in2->top / 2);
    EXPECT_EQ(model.YMax(), 50);  // the fitted range stays

    ASSERT_TRUE(model.ZoomX(2));
    // The axes shown combine the latest choice for each direction: 4X for the values and entry 2
    // of the list for the time.
    const TrendAxes zoomed = model.ShownAxes(20);
    EXPECT_FLOAT_EQ(zoomed.yMax, in4->top);
    EXPECT_FLOAT_EQ(zoomed.yTickStep, in4->tickStep);
    EXPECT_FLOAT_EQ(
        zoomed.xTickStep,
        static_cast<float>(PlanZoomX(model.XSpan(), XZoomChoices()[2].factor).tickStep));

    // A choice out of the list is kept but plans nothing.
    EXPECT_FALSE(model.ZoomX(99));
    EXPECT_EQ(model.XZoomChoice(), 99);

    model.BeginFill(std::nullopt);
    EXPECT_EQ(model.XZoomChoice(), kXZoomRestore);
    EXPECT_EQ(model.YZoomChoice(), kYZoomRestore);
    EXPECT_EQ(model.RowsShown(), 0);
    // A new fill drops the zoom choices and the row count but not the fitted value range, so the
    // top is 50 again without another FitY.
    const TrendAxes restored = model.ShownAxes(20);
    EXPECT_FLOAT_EQ(restored.yMax, 50);
    EXPECT_FLOAT_EQ(restored.xTickStep, static_cast<float>(PlanXAxis(20).tickStep));
}

TEST_F(RecordViewModelTest, ThePanesDecideTheValueDivisionsAndWhetherCurvesGetPanes) {
    struct Case {
        bool list;
        bool trend;
        int divisions;
        bool separate;
    };
    // Hiding the list doubles the value divisions from 5 to 10, whether or not the trend is shown.
    // Curves get panes of their own just when the trend is shown without the list.
    const Case cases[] = {
        {true, true, 5, false},
        {false, true, 10, true},
        {true, false, 5, false},
        {false, false, 10, false},
    };
    for (const Case& c : cases) {
        model.SetPanes(c.list, c.trend);
        EXPECT_EQ(model.YDivisions(), c.divisions) << c.list << c.trend;
        EXPECT_EQ(model.SeparatePanes(), c.separate) << c.list << c.trend;
    }
}

TEST_F(RecordViewModelTest, TheLastCurveShownCannotBeSwitchedOff) {
    CurveChecks none{};
    CurveChecks first{};
    first[0] = true;
    // Before a recording there is no curve to keep, so no change is taken.
    EXPECT_FALSE(model.CheckCurves(first));

    model.NewRecording(kDeviceTypeSound, 5, u"");
    model.ShowSingleCurve();
    EXPECT_EQ(model.CurveChecked(), first);
    // False means the change was refused, and the ticks have to be as they were before.
    EXPECT_FALSE(model.CheckCurves(none));
    EXPECT_EQ(model.CurveChecked(), first);
    // A box without a curve behind it does not keep the curve shown.
    CurveChecks onlySecond{};
    onlySecond[1] = true;
    EXPECT_FALSE(model.CheckCurves(onlySecond));
    CurveChecks both = first;
    both[1] = true;
    // With the first curve still ticked the change is taken whole, including the second box.
    EXPECT_TRUE(model.CheckCurves(both));
    EXPECT_EQ(model.CurveChecked(), both);
}

}  // namespace
}  // namespace tessaro
