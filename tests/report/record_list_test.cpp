/*
 * Checks how recorded samples become the rows of the record list. FillRecords takes a RecordData
 * and optional BrowseBounds, works out each sample's time from the start and the interval,
 * converts the value to the unit in the block and adds a numbered row. Alongside the table it
 * returns times and values for the rows and the number of samples in the record. The tests set the
 * time zone wherever they compare times.
 */
#include "report/record_list.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::Local;
using test::MakeRecord;
using test::TzGuard;

// Copies one row as UTF-8 text. The row must exist, so the tests check the row count before
// reading rows they are unsure of.
std::vector<std::string> Row(const ListTable& table, std::size_t r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < table.ColumnCount(); ++c)
        row.push_back(Utf16ToUtf8(table.Cell(r, c)));
    return row;
}

std::vector<std::string> Titles(const ListTable& table) {
    std::vector<std::string> titles;
    for (const auto& t : table.columns)
        titles.push_back(Utf16ToUtf8(t));
    return titles;
}

// Samples are 2 minutes apart, so the third lies 240 seconds after the first. Noise keeps one
// decimal even for whole values, as in "0.0".
TEST(FillRecords, SoundRowsNumberedWithTimeAndOneDecimal) {
    TzGuard tz(test::kBerlin);
    const RecordData record =
        MakeRecord(kDeviceTypeSound, {45.3f, 0.0f, 130.0f}, Device(2015, 3, 5, 10, 20, 30), 2, 1);
    const RecordRows rows = FillRecords(record, std::nullopt);
    EXPECT_EQ(Titles(rows.table), (std::vector<std::string>{"Record", "Time", "Noise(dB)"}));
    ASSERT_EQ(rows.table.RowCount(), 3u);
    EXPECT_EQ(Row(rows.table, 0), (std::vector<std::string>{"1", "05/03/15 10:20:30", "45.3"}));
    EXPECT_EQ(Row(rows.table, 1), (std::vector<std::string>{"2", "05/03/15 10:22:30", "0.0"}));
    EXPECT_EQ(Row(rows.table, 2), (std::vector<std::string>{"3", "05/03/15 10:24:30", "130.0"}));
    EXPECT_EQ(rows.times[0], Local(2015, 3, 5, 10, 20, 30));
    EXPECT_EQ(rows.times[2] - rows.times[0], 240);
    EXPECT_EQ(rows.sampleCount, 3u);
    EXPECT_EQ(rows.valueDecimals, 1);
}

// The same samples are listed under three unit codes. The start is 10:20:30 with an interval of
// one hour, which puts the second row at 11:20:30.
TEST(FillRecords, LightInLuxAndFootCandles) {
    TzGuard tz("UTC0");
    MeterParam param;
    param.SetLuxAlarmLow(1076);
    param.SetLuxAlarmHigh(21528);
    // 0x21 has 1 in its low four bits and must behave like 1; the upper bits do not count.
    for (const std::uint8_t unit : {0, 1, 0x21}) {
        SCOPED_TRACE(unit);
        param.SetLuxUnit(unit);
        const RecordData record = MakeRecord(kDeviceTypeLight, {1076.391f, 123.0f, 0.0f},
                                             Device(2015, 3, 5, 10, 20, 30), 1, 2, param);
        const RecordRows rows = FillRecords(record, std::nullopt);
        const bool fc = (unit & 0x0F) == 1;
        EXPECT_EQ(rows.footCandles, fc);
        EXPECT_EQ(Titles(rows.table),
                  (std::vector<std::string>{"Record", "Time", fc ? "Light(FC)" : "Light(Lux)"}));
        // 1076.391 lux divided by 10.76391 is 100 FC, shown with one decimal. In lux the value is
        // shown without decimals, as 1076.
        EXPECT_EQ(Row(rows.table, 0)[2], fc ? "100.0" : "1076");
        EXPECT_EQ(Row(rows.table, 1),
                  (std::vector<std::string>{"2", "05/03/15 11:20:30", fc ? "11.4" : "123"}));
        EXPECT_EQ(Row(rows.table, 2)[2], fc ? "0.0" : "0");
        // The limit and the values are converted too but not rounded to the shown decimals: 1076
        // lux gives 99.9637 FC.
        EXPECT_NEAR(rows.alarmLow, fc ? 99.9637 : 1076, 1e-3);
        EXPECT_NEAR(rows.values[0], fc ? 100.0 : 1076.391, 1e-3);
    }
}

TEST(FillRecords, WithoutSamplesTheSetUpColumnsStay) {
    // With no samples the light column is headed "LUX", not "Light(Lux)" as in a filled list.
    const RecordRows light = FillRecords(MakeRecord(kDeviceTypeLight, {}, 1), std::nullopt);
    EXPECT_EQ(Titles(light.table), (std::vector<std::string>{"Record", "Time", "LUX"}));
    EXPECT_EQ(light.table.RowCount(), 0u);
    const RecordRows sound = FillRecords(MakeRecord(kDeviceTypeSound, {}, 1), std::nullopt);
    EXPECT_EQ(Titles(sound.table), (std::vector<std::string>{"Record", "Time", "Noise(dB)"}));
    // An unknown type gives neither columns nor rows, even though this record holds a sample.
    const RecordRows unknown = FillRecords(MakeRecord(3, {1.0f}, 1), std::nullopt);
    EXPECT_EQ(unknown.table.ColumnCount(), 0u);
    EXPECT_EQ(unknown.RowsShown(), 0u);
}

// The six samples lie at 0, 60, 120, 180, 240 and 300 seconds after the start, and the list runs
// across midnight.
TEST(FillRecords, BoundsAreInclusiveAndRowsRenumbered) {
    TzGuard tz(test::kBerlin);
    const RecordData record =
        MakeRecord(kDeviceTypeSound, {1, 2, 3, 4, 5, 6}, Device(2015, 3, 5, 23, 58, 0), 1, 1);
    const std::int64_t first = Local(2015, 3, 5, 23, 58, 0);
    struct {
        std::int64_t from, to;
        std::vector<std::string> values;
    } const cases[] = {
        {first + 60, first + 180, {"2.0", "3.0", "4.0"}},
        {first + 61, first + 179, {"3.0"}},
        {first - 1000, first, {"1.0"}},
        {first + 300, first + 10000, {"6.0"}},
        {first + 180, first + 60, {}},  // first bound after the last
    };
    for (const auto& c : cases) {
        const RecordRows rows = FillRecords(record, BrowseBounds{c.from, c.to});
        ASSERT_EQ(rows.table.RowCount(), c.values.size());
        for (std::size_t r = 0; r < c.values.size(); ++r) {
            // Numbering starts at 1 for the rows shown, whatever position the sample has in the
            // record.
            EXPECT_EQ(Row(rows.table, r)[0], std::to_string(r + 1));
            EXPECT_EQ(Row(rows.table, r)[2], c.values[r]);
        }
        // This count covers the whole record, so it stays 6 while the bounds hide rows.
        EXPECT_EQ(rows.sampleCount, 6u);
        EXPECT_EQ(Titles(rows.table).size(), 3u);
    }
}

// Signed 32-bit seconds end in January 2038, so the bounds must be compared in 64 bits for these
// times.
TEST(FillRecords, BoundsAfter2038StillFilter) {
    TzGuard tz("UTC0");
    const RecordData record =
        MakeRecord(kDeviceTypeSound, {1, 2, 3}, Device(2040, 6, 1, 12, 0, 0), 1, 2);
    const std::int64_t first = Local(2040, 6, 1, 12, 0, 0);
    // With hourly samples these bounds keep the second and third, and the second becomes row 1.
    const RecordRows rows = FillRecords(record, BrowseBounds{first + 3600, first + 7200});
    ASSERT_EQ(rows.table.RowCount(), 2u);
    EXPECT_EQ(Row(rows.table, 0), (std::vector<std::string>{"1", "01/06/40 13:00:00", "2.0"}));
}

}  // namespace
}  // namespace tessaro
