#include "report/record_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "../support/tz_guard.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::Local;
using test::MakeRecord;
using test::TzGuard;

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

TEST(FillRecords, LightInLuxAndFootCandles) {
    TzGuard tz("UTC0");
    MeterParam param;
    param.SetLuxAlarmLow(1076);
    param.SetLuxAlarmHigh(21528);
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
        EXPECT_EQ(Row(rows.table, 0)[2], fc ? "100.0" : "1076");
        EXPECT_EQ(Row(rows.table, 1),
                  (std::vector<std::string>{"2", "05/03/15 11:20:30", fc ? "11.4" : "123"}));
        EXPECT_EQ(Row(rows.table, 2)[2], fc ? "0.0" : "0");
        EXPECT_NEAR(rows.alarmLow, fc ? 99.9637 : 1076, 1e-3);
        EXPECT_NEAR(rows.values[0], fc ? 100.0 : 1076.391, 1e-3);
    }
}

TEST(FillRecords, WithoutSamplesTheSetUpColumnsStay) {
    const RecordRows light = FillRecords(MakeRecord(kDeviceTypeLight, {}, 1), std::nullopt);
    EXPECT_EQ(Titles(light.table), (std::vector<std::string>{"Record", "Time", "LUX"}));
    EXPECT_EQ(light.table.RowCount(), 0u);
    const RecordRows sound = FillRecords(MakeRecord(kDeviceTypeSound, {}, 1), std::nullopt);
    EXPECT_EQ(Titles(sound.table), (std::vector<std::string>{"Record", "Time", "Noise(dB)"}));
    const RecordRows unknown = FillRecords(MakeRecord(3, {1.0f}, 1), std::nullopt);
    EXPECT_EQ(unknown.table.ColumnCount(), 0u);
    EXPECT_EQ(unknown.RowsShown(), 0u);
}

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
            EXPECT_EQ(Row(rows.table, r)[0], std::to_string(r + 1));
            EXPECT_EQ(Row(rows.table, r)[2], c.values[r]);
        }
        EXPECT_EQ(rows.sampleCount, 6u);
        EXPECT_EQ(Titles(rows.table).size(), 3u);
    }
}

TEST(FillRecords, BoundsAfter2038StillFilter) {
    TzGuard tz("UTC0");
    const RecordData record =
        MakeRecord(kDeviceTypeSound, {1, 2, 3}, Device(2040, 6, 1, 12, 0, 0), 1, 2);
    const std::int64_t first = Local(2040, 6, 1, 12, 0, 0);
    const RecordRows rows = FillRecords(record, BrowseBounds{first + 3600, first + 7200});
    ASSERT_EQ(rows.table.RowCount(), 2u);
    EXPECT_EQ(Row(rows.table, 0), (std::vector<std::string>{"1", "01/06/40 13:00:00", "2.0"}));
}

// The reference: every sample read back on its own, as the meter's times are defined.
SampleTime Reference(std::uint32_t raw) {
    SampleTime time;
    time.instant = FromDeviceTime(raw);
    std::tm tm{};
    LocalTime(static_cast<std::time_t>(time.instant), tm);
    time.local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return time;
}

TEST(SampleTimes, MatchReadingEachSampleBackAcrossZoneChanges) {
    TzGuard tz(test::kBerlin);
    struct {
        const char* what;
        std::uint32_t start;
        std::uint8_t interval, unit;
        std::size_t count;
    } const cases[] = {
        {"spring forward, 7 min", Device(2015, 3, 28, 12, 0, 0), 7, 1, 900},
        {"fall back, 10 min", Device(2015, 10, 24, 12, 0, 0), 10, 1, 600},
        {"a year hourly", Device(2015, 1, 1, 0, 30, 0), 1, 2, 9000},
        {"seconds across midnight", Device(2015, 3, 29, 1, 59, 0), 30, 0, 400},
        {"counting wraps to zero", 0xFFFFFF00u, 16, 0, 40},
        {"starts at zero", 0, 1, 0, 5},
        {"no interval", Device(2015, 3, 29, 2, 30, 0), 0, 0, 5},  // a time that does not exist
        {"days", Device(2015, 3, 1, 2, 30, 0), 24, 2, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeterParam param;
        param.SetStartTime(c.start);
        param.SetIntervalValue(c.interval);
        param.SetIntervalUnit(c.unit);
        const auto times = SampleTimes(param, c.count);
        ASSERT_EQ(times.size(), c.count);
        const std::uint32_t step = SampleStep(param);
        for (std::size_t k = 0; k < c.count; ++k) {
            const std::uint32_t raw = c.start + static_cast<std::uint32_t>(k) * step;
            const SampleTime expected = Reference(raw);
            const SampleTime& got = times[k];
            if (got.instant != expected.instant) {
                // A wall-clock time that happens twice may be read as either instant.
                ASSERT_EQ(ToDeviceTime(static_cast<std::time_t>(got.instant)), raw) << k;
                ASSERT_EQ(ToDeviceTime(static_cast<std::time_t>(expected.instant)), raw) << k;
                continue;
            }
            ASSERT_EQ(ListTimeText(got.local), ListTimeText(expected.local)) << k;
        }
    }
}

bool ZoneInstalled(const std::string& zone) {
    const char* dir = std::getenv("TZDIR");
    return std::filesystem::exists(
        std::filesystem::path(dir != nullptr ? dir : "/usr/share/zoneinfo") / zone);
}

std::tuple<int, int, int, int, int, int> Fields(const CivilTime& c) {
    return {c.year, c.month, c.day, c.hour, c.minute, c.second};
}

// Every sample against its own exact reading; the first that differs is reported.
::testing::AssertionResult SameAsReadingEachSample(const std::vector<SampleTime>& times,
                                                   std::uint32_t start, std::uint32_t step) {
    for (std::size_t k = 0; k < times.size(); ++k) {
        const std::uint32_t raw = start + static_cast<std::uint32_t>(k) * step;
        const SampleTime expected = Reference(raw);
        const SampleTime& got = times[k];
        bool same = got.instant == expected.instant && Fields(got.local) == Fields(expected.local);
        if (!same && got.instant != expected.instant) {
            // A wall-clock time that happens twice may be read as either instant, shown as it is.
            same = ToDeviceTime(static_cast<std::time_t>(got.instant)) == raw &&
                   ToDeviceTime(static_cast<std::time_t>(expected.instant)) == raw &&
                   Fields(got.local) == Fields(SplitDeviceTime(raw));
        }
        if (!same) {
            return ::testing::AssertionFailure()
                   << "sample " << k << " (" << Utf16ToUtf8(ListTimeText(SplitDeviceTime(raw)))
                   << "): instant " << got.instant << " shown "
                   << Utf16ToUtf8(ListTimeText(got.local)) << ", expected " << expected.instant
                   << " shown " << Utf16ToUtf8(ListTimeText(expected.local));
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(SampleTimes, MatchReadingEachSampleBackInZoneFiles) {
    struct {
        const char* zone;
        const char* what;
        std::uint32_t start;
        std::uint8_t interval, unit;
        std::size_t count;
    } const cases[] = {
        {"Europe/Berlin", "1 s into the skipped hour", Device(2015, 3, 29, 0, 0, 0), 1, 0, 32512},
        {"Europe/Berlin", "1 s through the repeated hour after 2037", Device(2045, 10, 29, 0, 0, 0),
         1, 0, 32512},
        {"Europe/Berlin", "24 h at a time skipped every spring, to 2104",
         Device(2015, 3, 1, 2, 30, 0), 24, 2, 32512},
        {"Europe/Berlin", "255 h", Device(2015, 1, 1, 2, 30, 0), 255, 2, 1000},
        {"America/New_York", "1 s into the skipped hour after 2037", Device(2040, 3, 11, 0, 0, 0),
         1, 0, 32512},
        {"America/New_York", "24 h at a time repeated every autumn", Device(2015, 1, 1, 1, 30, 0),
         24, 2, 32512},
        {"America/New_York", "7 min over half a year", Device(2015, 6, 1, 0, 0, 0), 7, 1, 32512},
        {"Australia/Lord_Howe", "1 s into the skipped half hour", Device(2015, 10, 4, 0, 0, 0), 1,
         0, 32512},
        {"Australia/Lord_Howe", "1 s through the repeated half hour after 2037",
         Device(2046, 4, 1, 0, 0, 0), 1, 0, 32512},
        {"Australia/Lord_Howe", "24 h at a time skipped every spring", Device(2015, 1, 1, 2, 15, 0),
         24, 2, 32512},
        {"Australia/Lord_Howe", "1 h", Device(2030, 1, 1, 0, 0, 0), 1, 2, 32512},
        {"Asia/Shanghai", "1 s into the skipped hour of 1988", Device(1988, 4, 17, 0, 0, 0), 1, 0,
         32512},
        {"Asia/Shanghai", "1 min through the repeated hour of 1990", Device(1990, 9, 1, 0, 0, 0), 1,
         1, 32512},
        {"Asia/Shanghai", "24 h from the summers of 1986 on", Device(1986, 1, 1, 2, 30, 0), 24, 2,
         32512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", " + c.what);
        if (!ZoneInstalled(c.zone)) {
            ADD_FAILURE() << "zone file missing";
            continue;
        }
        TzGuard tz(c.zone);
        MeterParam param;
        param.SetStartTime(c.start);
        param.SetIntervalValue(c.interval);
        param.SetIntervalUnit(c.unit);
        const auto times = SampleTimes(param, c.count);
        ASSERT_EQ(times.size(), c.count);
        EXPECT_TRUE(SameAsReadingEachSample(times, c.start, SampleStep(param)));
    }
}

TEST(SampleTimes, GapTimeIsReadAsTheSystemDoes) {
    TzGuard tz(test::kBerlin);
    MeterParam param;
    param.SetStartTime(Device(2015, 3, 29, 1, 30, 0));
    param.SetIntervalValue(30);
    param.SetIntervalUnit(1);
    const auto times = SampleTimes(param, 3);
    // 02:30 does not exist on that day; the list shows the instant the system makes of it.
    EXPECT_EQ(ListTimeText(times[0].local), u"29/03/15 01:30:00");
    EXPECT_EQ(ListTimeText(times[2].local), u"29/03/15 03:30:00");
    EXPECT_EQ(times[2].instant - times[0].instant, 3600);
}

TEST(SampleStep, UnitsAndUnknownUnitAsSeconds) {
    MeterParam p;
    p.SetIntervalValue(5);
    const std::pair<std::uint8_t, std::uint32_t> cases[] = {
        {0, 5}, {1, 300}, {2, 18000}, {3, 5}, {255, 5}};
    for (const auto& [unit, step] : cases) {
        p.SetIntervalUnit(unit);
        EXPECT_EQ(SampleStep(p), step) << int(unit);
    }
}

}  // namespace
}  // namespace tessaro
