/*
 * Checks how a browse choice becomes a pair of time bounds with a caption, and how the bounds then
 * pick rows of a recording. Bounds are whole seconds with both ends included, and no bounds at all
 * means no filter. Tests that depend on local time hold a TzGuard for Berlin before their first
 * conversion, as the expected values are built from the same zone.
 */
#include "report/browse_filter.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/meter_texts.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Local;
using test::TzGuard;

// The start is exactly 3 * 86400 = 259200 seconds before now, not the midnight of that day.
TEST(Browse, DaysGoBackWholeDaysFromNow) {
    TzGuard tz(test::kBerlin);
    const std::time_t now = Local(2015, 1, 15, 10, 20, 30);
    const BrowseChoice choice = BrowseDays(3, now);
    ASSERT_TRUE(choice.bounds);
    EXPECT_EQ(choice.bounds->from, now - 3 * 86400);
    EXPECT_EQ(choice.bounds->to, now);
    EXPECT_EQ(choice.filterText, u"Current date[15/01/2015],forward 3 days");
}

// Only the month number is lowered; a day that month lacks runs over into the next. 31 March 2015
// less one month is 31 February, 3 days past the 28th, so 3 March; in 2016, with 29 days, it is 2
// March. From 1 April back to 1 March the clock reads 12:00 at both ends, though the time between
// is an hour short of 31 days.
TEST(Browse, MonthsKeepDayAndTimeAndCarryPastMonthEnd) {
    TzGuard tz(test::kBerlin);
    struct {
        std::int64_t now;
        int months;
        std::int64_t from;
    } const cases[] = {
        {Local(2015, 1, 15, 10, 20, 30), 1, Local(2014, 12, 15, 10, 20, 30)},
        {Local(2015, 3, 31, 8, 0, 0), 1, Local(2015, 3, 3, 8, 0, 0)},
        {Local(2016, 3, 31, 8, 0, 0), 1, Local(2016, 3, 2, 8, 0, 0)},  // leap year
        {Local(2015, 5, 10, 12, 0, 0), 29, Local(2012, 12, 10, 12, 0, 0)},
        {Local(2015, 4, 1, 12, 0, 0), 1, Local(2015, 3, 1, 12, 0, 0)},  // across the clock change
    };
    for (const auto& c : cases) {
        const BrowseChoice choice = BrowseMonths(c.months, c.now);
        ASSERT_TRUE(choice.bounds);
        EXPECT_EQ(choice.bounds->from, c.from) << c.now;
        EXPECT_EQ(choice.bounds->to, c.now);
    }
    EXPECT_EQ(BrowseMonths(2, Local(2015, 1, 15, 10, 20, 30)).filterText,
              u"Current date[15/01/2015],forward 2 months");
}

TEST(Browse, DateRangeCoversWholeLocalDays) {
    TzGuard tz(test::kBerlin);
    const BrowseChoice choice = BrowseDateRange({2015, 3, 1}, {2015, 3, 5});
    ASSERT_TRUE(choice.bounds);
    EXPECT_EQ(choice.bounds->from, Local(2015, 3, 1, 0, 0, 0));
    EXPECT_EQ(choice.bounds->to, Local(2015, 3, 5, 23, 59, 59));
    EXPECT_EQ(choice.filterText, u"Date from[01/03/2015] to [05/03/2015]");
    // The last second of the range must still map back to its own day.
    EXPECT_EQ(LocalDate(static_cast<std::time_t>(Local(2015, 3, 5, 23, 59, 59))),
              (CalendarDate{2015, 3, 5}));

    // A first day after the last matches nothing.
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {1, 2}, test::Device(2015, 3, 5, 12, 0, 0));
    // The days are not swapped: the start, 6 March 00:00:00, lies one second after the end, so no
    // time can satisfy both. The check after it shows that the same record does have rows on 5
    // March.
    const BrowseChoice backwards = BrowseDateRange({2015, 3, 6}, {2015, 3, 5});
    EXPECT_EQ(FillRecords(record, backwards.bounds).RowsShown(), 0u);
    EXPECT_EQ(FillRecords(record, choice.bounds).RowsShown(), 2u);
    EXPECT_EQ(BrowseAll().filterText, u"All");
    EXPECT_FALSE(BrowseAll().bounds);
}

// An accepted number gives nullopt, a refused one the message to show; both limits are themselves
// allowed.
TEST(Browse, DaysAndMonthsRanges) {
    EXPECT_EQ(CheckBrowseDays(0), u"Enter an integer between 1 and 300.");
    EXPECT_EQ(CheckBrowseDays(1), std::nullopt);
    EXPECT_EQ(CheckBrowseDays(300), std::nullopt);
    EXPECT_EQ(CheckBrowseDays(301), u"Enter an integer between 1 and 300.");
    EXPECT_EQ(CheckBrowseMonths(30), std::nullopt);
    EXPECT_EQ(CheckBrowseMonths(31), u"Enter an integer between 1 and 30.");
    EXPECT_EQ(CheckBrowseMonths(-1), u"Enter an integer between 1 and 30.");
}

TEST(ParseIsoDate, AcceptsOnlyRealDates) {
    EXPECT_EQ(ParseIsoDate("2015-03-05"), (CalendarDate{2015, 3, 5}));
    EXPECT_EQ(ParseIsoDate("2016-02-29"), (CalendarDate{2016, 2, 29}));
    EXPECT_EQ(ParseIsoDate("2015-12-31"), (CalendarDate{2015, 12, 31}));
    // The shape is as strict as the calendar: "+015-03-05" has the right length, but a sign is not
    // a digit.
    for (const char* bad :
         {"2015-02-29", "2015-04-31", "2015-13-01", "2015-00-10", "2015-01-00", "2015-3-05",
          "15-03-05", "2015/03/05", "2015-03-05x", "+015-03-05", ""}) {
        EXPECT_EQ(ParseIsoDate(bad), std::nullopt) << bad;
    }
}

TEST(RecordSummaryText, HeaderAndCounts) {
    MeterParamText text;
    text.serialNumber.AssignBytes("A1");
    text.testName.Assign(u"Hall");
    const std::u16string header = RecordHeaderText(text);
    EXPECT_EQ(header, u"SN:A1 Test Name:Hall ");
    // Two spaces stand before "Total" because the header already ends with one and the summary
    // adds its own.
    EXPECT_EQ(RecordSummaryText(header, 20, u"All", 7),
              u"SN:A1 Test Name:Hall  Total Records:20 Browse:All Records:7");
}

}  // namespace
}  // namespace tessaro
