#include "model/device_time.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"

namespace tessaro {
namespace {

using test::TzGuard;

constexpr std::uint32_t kDay = 86400;

// Device time of a wall-clock date, computed independently of the code under test.
std::uint32_t Wall(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::uint32_t>(DaysFromCivil(y, mo, d) * kDay + h * 3600 + mi * 60 + s);
}

struct ZoneCase {
    const char* zone;
    std::time_t utc;       // an instant
    std::uint32_t device;  // its local wall clock as a device time
    const char* text;
};

TEST(DeviceTime, LocalWallClockNotUtc) {
    const ZoneCase cases[] = {
        // 2 Jan 1970 12:00 in UTC+8 is 04:00 UTC: the meter must get 1 day 12 hours.
        {"Asia/Shanghai", kDay + 4 * 3600, kDay + 12 * 3600, "02/01/1970 12:00:00"},
        {"UTC", kDay + 4 * 3600, kDay + 4 * 3600, "02/01/1970 04:00:00"},
        // Berlin winter (UTC+1) and summer (UTC+2).
        {"Europe/Berlin", 1767268800 /* 2026-01-01 12:00 UTC */, Wall(2026, 1, 1, 13, 0, 0),
         "01/01/2026 13:00:00"},
        {"Europe/Berlin", 1783080000 /* 2026-07-03 12:00 UTC */, Wall(2026, 7, 3, 14, 0, 0),
         "03/07/2026 14:00:00"},
        {"Asia/Shanghai", 4102444799 /* 2099-12-31 23:59:59 UTC */, Wall(2100, 1, 1, 7, 59, 59),
         "01/01/2100 07:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        TzGuard tz(c.zone);
        EXPECT_EQ(ToDeviceTime(c.utc), c.device);
        EXPECT_EQ(FromDeviceTime(c.device), c.utc);
        EXPECT_EQ(DeviceTimeToText(c.device), c.text);
    }
}

TEST(DeviceTime, ReadsBackExactlyFrom1970To2099) {
    for (const char* zone : {"UTC", "Asia/Shanghai", "Europe/Berlin"}) {
        TzGuard tz(zone);
        for (int year = 1970; year <= 2099; ++year) {
            for (int month : {1, 3, 7, 12}) {
                SCOPED_TRACE(std::string(zone) + " " + std::to_string(year));
                // 12:34:56 is never inside a daylight-saving gap or overlap.
                const std::uint32_t device = Wall(year, month, month == 3 ? 29 : 1, 12, 34, 56);
                if (device == 0)
                    continue;
                EXPECT_EQ(ToDeviceTime(FromDeviceTime(device)), device);
            }
        }
    }
}

TEST(DeviceTime, ZeroMeansNoTime) {
    TzGuard tz("Asia/Shanghai");
    EXPECT_EQ(FromDeviceTime(0), 0);
    // The text of time 0 is still the local text of instant 0.
    EXPECT_EQ(DeviceTimeToText(0), "01/01/1970 08:00:00");
}

TEST(DeviceTime, DaylightSavingDecidedByTheSystem) {
    TzGuard tz("Europe/Berlin");
    // 02:30 on 29 March 2026 does not exist in Berlin; the system moves it to summer time.
    const std::uint32_t gap = Wall(2026, 3, 29, 2, 30, 0);
    const std::string gapText = DeviceTimeToText(gap);
    EXPECT_TRUE(gapText == "29/03/2026 03:30:00" || gapText == "29/03/2026 01:30:00") << gapText;
    // 02:30 on 25 October 2026 happens twice; either reading shows the same wall clock.
    const std::uint32_t overlap = Wall(2026, 10, 25, 2, 30, 0);
    EXPECT_EQ(ToDeviceTime(FromDeviceTime(overlap)), overlap);
    EXPECT_EQ(DeviceTimeToText(overlap), "25/10/2026 02:30:00");
}

// A time the clocks show twice is its first instant, and a skipped time moves past the change,
// whatever was converted before it (mktime on its own carries the offset of its last call
// over to the next).
TEST(DeviceTime, TimesAroundTheChangesReadTheSameWhateverCameBefore) {
    TzGuard tz("Europe/Berlin");
    const std::uint32_t overlap = Wall(2027, 10, 31, 2, 15, 0);
    const std::uint32_t gap = Wall(2027, 3, 28, 2, 30, 0);
    for (const std::uint32_t before : {Wall(2027, 7, 1, 12, 0, 0), Wall(2027, 1, 1, 12, 0, 0)}) {
        (void)FromDeviceTime(before);
        EXPECT_EQ(FromDeviceTime(overlap), 1824941700) << before;  // 00:15 UTC, summer time
        (void)FromDeviceTime(before);
        EXPECT_EQ(FromDeviceTime(gap), 1806197400) << before;  // 01:30 UTC, 03:30 summer time
    }
    EXPECT_EQ(DeviceTimeToText(gap), "28/03/2027 03:30:00");
}

TEST(DeviceTime, SplitUsesTheGregorianCalendar) {
    struct {
        std::uint32_t device;
        CivilTime civil;
    } const cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},
        {Wall(2000, 2, 29, 23, 59, 59), {2000, 2, 29, 23, 59, 59}},  // divisible by 400
        {Wall(2100, 3, 1, 0, 0, 0), {2100, 3, 1, 0, 0, 0}},          // 2100 is no leap year
        {0xFFFFFFFFu, {2106, 2, 7, 6, 28, 15}},
    };
    for (const auto& c : cases) {
        const CivilTime got = SplitDeviceTime(c.device);
        EXPECT_EQ(std::tie(got.year, got.month, got.day, got.hour, got.minute, got.second),
                  std::tie(c.civil.year, c.civil.month, c.civil.day, c.civil.hour, c.civil.minute,
                           c.civil.second))
            << c.device;
    }
    EXPECT_EQ(DaysFromCivil(2100, 3, 1) - DaysFromCivil(2100, 2, 28), 1);
}

}  // namespace
}  // namespace tessaro
