/*
 * Checks the list of times that SampleTimes works out for a recording against a reference that
 * converts each sample by itself. Recording sets start, interval and unit; sample k then stands at
 * start + k * SampleStep on the wall clock, and Reference turns that raw count into an instant and
 * the local time it shows. The cases gather around clock changes, where a wall time may be skipped
 * or come twice, and around 2106, where 32 bits run out. A TzGuard must stay alive through both
 * SampleTimes and Reference, since the conversions depend on the zone set for the process.
 */
#include "model/sample_times.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

#include "../support/tz_guard.h"
#include "../support/wall_clock.h"
#include "model/interval_unit.h"
#include "model/meter_param.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;

std::tuple<int, int, int, int, int, int> Fields(const CivilTime& c) {
    return {c.year, c.month, c.day, c.hour, c.minute, c.second};
}

// The parameters of a recording started at `start`, one sample per `interval` in `unit`.
MeterParam Recording(std::uint32_t start, std::uint8_t interval, std::uint8_t unit) {
    MeterParam param;
    param.SetStartTime(start);
    param.SetIntervalValue(interval);
    param.SetIntervalUnit(unit);
    return param;
}

// The wall-clock time an instant shows, in calendar seconds (not held to 32 bits).
std::int64_t Shown(std::int64_t instant) {
    // Both instants of a repeated wall time show that same time, but a skipped time has no instant
    // that shows it. The comparisons below use this to accept either reading of the first and to
    // allow no such freedom for the second.
    std::tm tm{};
    LocalTime(static_cast<std::time_t>(instant), tm);
    return CivilSeconds(CivilOf(tm));
}

std::string Text(const CivilTime& c) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year,
                  c.hour, c.minute, c.second);
    return text;
}

// The reference: every sample read back on its own, as the meter's times are defined.
SampleTime Reference(std::int64_t raw) {
    SampleTime time;
    // The local fields are taken from the instant and not split from raw, so a skipped time
    // appears as the time the system moved it to.
    time.instant = FromCivilSeconds(raw);
    std::tm tm{};
    LocalTime(static_cast<std::time_t>(time.instant), tm);
    time.local = CivilOf(tm);
    return time;
}

// Two cases reach their edge late: steps of 16 s from 0xFFFFFF00 arrive at 2^32 with sample 16,
// and steps of 24 h from 1 March 02:30 hit the skipped 02:30 of 29 March with sample 28.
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
        {"counting goes on past 2106", 0xFFFFFF00u, 16, 0, 40},
        {"starts at zero", 0, 1, 0, 5},
        {"no interval", Device(2015, 3, 29, 2, 30, 0), 0, 0, 5},  // a time that does not exist
        {"days", Device(2015, 3, 1, 2, 30, 0), 24, 2, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeterParam param = Recording(c.start, c.interval, c.unit);
        const auto times = SampleTimes(param, c.count);
        ASSERT_EQ(times.size(), c.count);
        const std::uint32_t step = SampleStep(param);
        for (std::size_t k = 0; k < c.count; ++k) {
            // Start and index are widened before the sum; in 32 bits the case from 0xFFFFFF00
            // would fall back to 0 at sample 16.
            const std::int64_t raw = std::int64_t{c.start} + static_cast<std::int64_t>(k) * step;
            const SampleTime expected = Reference(raw);
            const SampleTime& got = times[k];
            // Differing instants pass only if both show the raw time, which a skipped time cannot
            // do. Their local fields are then not compared.
            if (got.instant != expected.instant) {
                // A wall-clock time that happens twice may be read as either instant.
                ASSERT_EQ(Shown(got.instant), raw) << k;
                ASSERT_EQ(Shown(expected.instant), raw) << k;
                continue;
            }
            ASSERT_EQ(Fields(got.local), Fields(expected.local)) << k;
        }
    }
}

// The C library may quietly take an unknown zone name as UTC, and the cases would then run without
// any clock change. TZDIR, when set, replaces the usual folder, as it does for the library.
bool ZoneInstalled(const std::string& zone) {
    const char* dir = std::getenv("TZDIR");
    return std::filesystem::exists(
        std::filesystem::path(dir != nullptr ? dir : "/usr/share/zoneinfo") / zone);
}

// Every sample against its own exact reading; the first that differs is reported.
::testing::AssertionResult SameAsReadingEachSample(const std::vector<SampleTime>& times,
                                                   std::uint32_t start, std::uint32_t step) {
    for (std::size_t k = 0; k < times.size(); ++k) {
        const std::int64_t raw = std::int64_t{start} + static_cast<std::int64_t>(k) * step;
        const SampleTime expected = Reference(raw);
        const SampleTime& got = times[k];
        bool same = got.instant == expected.instant && Fields(got.local) == Fields(expected.local);
        // The second chance is for differing instants only: with equal instants, differing local
        // fields remain a failure. Here the local fields must match the raw time itself, since the
        // reference stands at the other instant.
        if (!same && got.instant != expected.instant) {
            // A wall-clock time that happens twice may be read as either instant, shown as it is.
            same = Shown(got.instant) == raw && Shown(expected.instant) == raw &&
                   Fields(got.local) == Fields(SplitCivilSeconds(raw));
        }
        if (!same) {
            return ::testing::AssertionFailure()
                   << "sample " << k << " (" << Text(SplitCivilSeconds(raw)) << "): instant "
                   << got.instant << " shown " << Text(got.local) << ", expected "
                   << expected.instant << " shown " << Text(expected.local);
        }
    }
    return ::testing::AssertionSuccess();
}

// At 1 s, 32512 samples cover just over 9 hours, enough to run from midnight past the change of
// that day; at 24 h they cover 89 years, from 2015 to 2104.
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
        {"Europe/Berlin", "1 h from 2106 on, through its summer time", Device(2106, 1, 1, 0, 0, 0),
         1, 2, 32512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ", " + c.what);
        if (!ZoneInstalled(c.zone)) {
            // A missing zone counts as a failure and not as a skip, and the remaining zones are
            // still checked.
            ADD_FAILURE() << "zone file missing";
            continue;
        }
        // Made anew for each case, so the zone holds for both the list and the reference and ends
        // before the next case.
        TzGuard tz(c.zone);
        const MeterParam param = Recording(c.start, c.interval, c.unit);
        const auto times = SampleTimes(param, c.count);
        ASSERT_EQ(times.size(), c.count);
        EXPECT_TRUE(SameAsReadingEachSample(times, c.start, SampleStep(param)));
    }
}

TEST(SampleTimes, RecordingStartedJustBefore2106GoesOnInto2106NotBackTo1970) {
    TzGuard tz("UTC0");
    // The start is 60 below 2^32, so with steps of one minute sample 1 lands exactly on 2^32,
    // which 32 bits would turn into 0, the start of 1970. In UTC0 the wall-clock count and the
    // instant are the same number.
    const std::uint32_t start = 0xFFFFFFC4u;  // 07/02/2106 06:27:16, 59 s before the count ends
    const auto times = SampleTimes(Recording(start, 1, 1), 4);
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t k = 0; k < times.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(times[k].instant, std::int64_t{start} + 60 * static_cast<std::int64_t>(k));
    }
    EXPECT_EQ(Text(times[0].local), "07/02/2106 06:27:16");
    EXPECT_EQ(Text(times[3].local), "07/02/2106 06:30:16");
}

TEST(SampleTimes, GapTimeIsReadAsTheSystemDoes) {
    TzGuard tz(test::kBerlin);
    const auto times = SampleTimes(Recording(Device(2015, 3, 29, 1, 30, 0), 30, 1), 3);
    // 02:30 does not exist on that day; the list shows the instant the system makes of it.
    EXPECT_EQ(Fields(times[0].local), Fields({2015, 3, 29, 1, 30, 0}));
    EXPECT_EQ(Fields(times[2].local), Fields({2015, 3, 29, 3, 30, 0}));
    // The wall clock moves on two hours, from 01:30 to 03:30, but one of them was skipped, so only
    // 3600 s really pass.
    EXPECT_EQ(times[2].instant - times[0].instant, 3600);
}

// With a value of 5, minutes give 5 * 60 = 300 and hours 5 * 3600 = 18000. Codes 3 and 255 name no
// unit and fall back to 5 seconds.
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

// Form positions and stored codes share the numbering; -1 is the form's "nothing selected".
TEST(IntervalUnit, OnlyTheThreeCodesNameAUnit) {
    // The code is an int here, wider than the stored byte, so that -1 can be passed as well as
    // 255, the largest value a byte holds.
    const std::pair<int, std::optional<IntervalUnit>> cases[] = {
        {-1, std::nullopt},      {0, IntervalUnit::Second}, {1, IntervalUnit::Minute},
        {2, IntervalUnit::Hour}, {3, std::nullopt},         {255, std::nullopt},
    };
    for (const auto& [code, unit] : cases) {
        EXPECT_EQ(IntervalUnitOf(code), unit) << code;
        // Where IntervalUnitOf reports no unit, CountingUnitOf still has to give one, and seconds
        // agrees with what SampleStep does for an unknown code.
        EXPECT_EQ(CountingUnitOf(code), unit.value_or(IntervalUnit::Second)) << code;
    }
}

}  // namespace
}  // namespace tessaro
