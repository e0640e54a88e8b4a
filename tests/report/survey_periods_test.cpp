#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/tz_guard.h"
#include "report/local_clock.h"
#include "report/survey_marks.h"
#include "report/survey_periods.h"
#include "survey_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::DirectExceeded;
using test::DirectLeq;
using test::Repeat;
using test::SoundMinutes;
using test::TzGuard;

std::string LocalText(const CivilTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

// The periods of a stretch of the clock from `from` (inclusive) to `to` (exclusive), walked with
// the clock's own functions.
std::vector<std::pair<std::int64_t, std::int64_t>> Walk(std::int64_t from, std::int64_t to,
                                                        std::int64_t length) {
    std::vector<std::pair<std::int64_t, std::int64_t>> periods;
    std::int64_t start = PeriodStartOf(from, length);
    while (start < to && periods.size() < 5000) {
        const std::int64_t end = NextPeriodStart(start, length);
        periods.emplace_back(start, end);
        start = end;
    }
    return periods;
}

struct ClockCase {
    const char* zone;
    int year, month, day;
    std::int64_t length;
    std::size_t periods;       // in the local day
    const char* repeatedFrom;  // a local start shown twice, or empty
    const char* skipped;       // a local start the clocks skip, or empty
};

class PeriodsOnTheClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(PeriodsOnTheClock, FollowTheLocalClockThroughTheDay) {
    const ClockCase& c = GetParam();
    TzGuard tz(c.zone);
    const std::int64_t dayStart = InstantOfWall(Device(c.year, c.month, c.day, 0, 0, 0));
    const std::int64_t nextDay = NextPeriodStart(PeriodStartOf(dayStart, 86400), 86400);
    const auto periods = Walk(dayStart, nextDay, c.length);
    ASSERT_EQ(periods.size(), c.periods);
    EXPECT_EQ(periods.front().first, dayStart);
    EXPECT_EQ(periods.back().second, nextDay);
    std::vector<std::string> starts;
    for (const auto& [start, end] : periods) {
        EXPECT_LT(start, end);
        const CivilTime local = WallCivil(WallSeconds(start));
        // Every period starts on a multiple of its length on the local clock, except where the
        // clocks jump into the middle of one.
        if (std::string(c.skipped).empty() || LocalText(local).substr(11) != c.skipped) {
            EXPECT_EQ(FloorMod(WallSeconds(start), c.length), 0) << LocalText(local);
        }
        starts.push_back(LocalText(local).substr(11));
        // A sample anywhere in the period is placed in it.
        EXPECT_EQ(PeriodStartOf(start, c.length), start);
        EXPECT_EQ(PeriodStartOf(end - 1, c.length), start);
    }
    if (std::string(c.repeatedFrom).size() > 0) {
        EXPECT_EQ(std::count(starts.begin(), starts.end(), c.repeatedFrom), 2);
    }
    if (std::string(c.skipped).size() > 0 && c.length == 3600) {
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "02:00"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, PeriodsOnTheClock,
    ::testing::Values(
        // Half an hour off UTC: hours still run from :00 to :00 of the local clock.
        ClockCase{test::kKolkata, 2027, 1, 4, 3600, 24, "", ""},
        ClockCase{test::kKolkata, 2027, 1, 4, 900, 96, "", ""},
        // Spring forward at 02:00 in Berlin: 23 hours, no 02:00.
        ClockCase{test::kBerlin, 2027, 3, 28, 3600, 23, "", "03:00"},
        // Fall back at 03:00: 25 hours, the hour from 02:00 twice.
        ClockCase{test::kBerlin, 2027, 10, 31, 3600, 25, "02:00", ""},
        ClockCase{test::kBerlin, 2027, 10, 31, 60, 25 * 60, "02:30", ""},
        ClockCase{test::kBerlin, 2027, 10, 31, 86400, 1, "", ""},
        // Adelaide: +9:30 to +10:30 on the first Sunday of October, back in April.
        ClockCase{test::kAdelaide, 2026, 10, 4, 3600, 23, "", "03:00"},
        ClockCase{test::kAdelaide, 2027, 4, 4, 3600, 25, "02:00", ""},
        ClockCase{test::kAdelaide, 2027, 4, 4, 300, 25 * 12, "02:55", ""}));

TEST(PeriodsOnTheClock, DaysOnChangeDaysLastAsLongAsTheClockSays) {
    TzGuard tz(test::kBerlin);
    const std::int64_t march = InstantOfWall(Device(2027, 3, 28, 12, 0, 0));
    const std::int64_t start = PeriodStartOf(march, 86400);
    EXPECT_EQ(NextPeriodStart(start, 86400) - start, 23 * 3600);
    const std::int64_t october = InstantOfWall(Device(2027, 10, 31, 12, 0, 0));
    const std::int64_t s2 = PeriodStartOf(october, 86400);
    EXPECT_EQ(NextPeriodStart(s2, 86400) - s2, 25 * 3600);
    EXPECT_EQ(WallSeconds(s2), Device(2027, 10, 31, 0, 0, 0));
}

TEST(PeriodsOnTheClock, HalfHourDaylightSavingShortensTheHourItSkipsInto) {
    TzGuard tz(test::kLordHowe);
    // 02:00 becomes 02:30 on 4 October 2026: the hour from 01:00 ends at the change, the next
    // period starts at 02:30 and lasts until 03:00.
    const std::int64_t one = InstantOfWall(Device(2026, 10, 4, 1, 0, 0));
    const std::int64_t change = NextPeriodStart(one, 3600);
    EXPECT_EQ(change - one, 3600);
    EXPECT_EQ(WallSeconds(change), Device(2026, 10, 4, 2, 30, 0));
    EXPECT_EQ(NextPeriodStart(change, 3600) - change, 1800);
}

TEST(SurveyPeriods, HourlyFiguresMatchADirectCalculation) {
    TzGuard tz(test::kBerlin);
    // Two hours from 10:00, one sample a minute: a level that climbs through the hour, then an
    // hour of two levels, half and half.
    std::vector<float> levels;
    for (int k = 0; k < 60; ++k)
        levels.push_back(40.0f + static_cast<float>(k) * 0.5f);
    for (int k = 0; k < 60; ++k)
        levels.push_back(k < 30 ? 60.0f : 70.0f);
    const RecordData record = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), levels);
    const Campaign campaign = test::CampaignOf({&record});
    const PeriodsResult result = ComputePeriods(campaign, PeriodLength::Hour);
    ASSERT_EQ(result.periods.size(), 2u);
    for (std::size_t h = 0; h < 2; ++h) {
        const PeriodFigures& p = result.periods[h];
        std::vector<std::pair<double, double>> weighted;
        std::vector<double> plain;
        for (int k = 0; k < 60; ++k) {
            weighted.emplace_back(levels[h * 60 + k], 60.0);
            plain.push_back(levels[h * 60 + k]);
        }
        SCOPED_TRACE(h);
        EXPECT_EQ(p.count, 60u);
        EXPECT_DOUBLE_EQ(p.coverage, 100.0);
        EXPECT_EQ(p.startLocal.hour, 10 + static_cast<int>(h));
        EXPECT_EQ(p.endLocal.hour, 11 + static_cast<int>(h));
        EXPECT_NEAR(*p.level, DirectLeq(weighted), 1e-9);
        EXPECT_DOUBLE_EQ(*p.maximum, *std::max_element(plain.begin(), plain.end()));
        EXPECT_DOUBLE_EQ(*p.minimum, *std::min_element(plain.begin(), plain.end()));
        EXPECT_DOUBLE_EQ(*p.l10, DirectExceeded(plain, 10));
        EXPECT_DOUBLE_EQ(*p.l90, DirectExceeded(plain, 90));
    }
    // Half at 60 and half at 70 dB: 10·lg((10^6 + 10^7) / 2).
    EXPECT_NEAR(*result.periods[1].level, 67.403627, 1e-6);
    EXPECT_DOUBLE_EQ(*result.periods[1].l10, 70.0);
    EXPECT_DOUBLE_EQ(*result.periods[1].l90, 60.0);
}

TEST(SurveyPeriods, EachSampleWeighsAsMuchTimeAsItsIntervalHolds) {
    TzGuard tz(test::kBerlin);
    // Half an hour at one sample a minute (60 dB), then half an hour at one sample a second
    // (70 dB): by time the halves weigh the same; by count the second would win 60 to 1.
    const RecordData slow = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(60.0f, 30));
    const RecordData fast = test::MakeRecord(kDeviceTypeSound, Repeat(70.0f, 1800),
                                             Device(2027, 1, 4, 10, 30, 0), 1, 0);
    const Campaign campaign = test::CampaignOf({&slow, &fast});
    const PeriodsResult result = ComputePeriods(campaign, PeriodLength::Hour);
    ASSERT_EQ(result.periods.size(), 1u);
    EXPECT_EQ(result.periods[0].count, 1830u);
    EXPECT_NEAR(*result.periods[0].level, DirectLeq({{60.0, 1800.0}, {70.0, 1800.0}}), 1e-9);
    EXPECT_DOUBLE_EQ(result.periods[0].coverage, 100.0);
}

TEST(SurveyPeriods, EmptyAndExcludedPeriodsAreListedAsMissingTime) {
    TzGuard tz(test::kBerlin);
    // 10:00-10:59 and 13:00-13:29; the half hour 13:00-13:15 excluded.
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 60));
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 13, 0, 0),
                                      test::Join(Repeat(90.0f, 15), Repeat(50.0f, 15)));
    const Campaign campaign = test::CampaignOf({&b, &a});
    ASSERT_EQ(campaign.stretchStarts.size(), 2u);
    SurveyMark rain;
    rain.from = InstantOfWall(Device(2027, 1, 4, 13, 0, 0));
    rain.to = InstantOfWall(Device(2027, 1, 4, 13, 15, 0));
    const std::vector<SurveyMark> marks{rain};
    const std::vector<bool> kept = KeptByMarks(campaign, marks);

    const PeriodsResult all = ComputePeriods(campaign, PeriodLength::Hour);
    const PeriodsResult without = ComputePeriods(campaign, PeriodLength::Hour, &kept);
    ASSERT_EQ(all.periods.size(), 4u);
    ASSERT_EQ(without.periods.size(), 4u);
    for (const std::size_t empty : {1u, 2u}) {
        EXPECT_EQ(all.periods[empty].count, 0u);
        EXPECT_EQ(all.periods[empty].coverage, 0.0);
        EXPECT_FALSE(all.periods[empty].level);
        EXPECT_FALSE(all.periods[empty].l90);
    }
    EXPECT_EQ(all.periods[3].count, 30u);
    EXPECT_DOUBLE_EQ(all.periods[3].coverage, 50.0);
    EXPECT_DOUBLE_EQ(*all.periods[3].maximum, 90.0);
    EXPECT_EQ(without.periods[3].count, 15u);
    EXPECT_DOUBLE_EQ(without.periods[3].coverage, 25.0);
    EXPECT_DOUBLE_EQ(*without.periods[3].maximum, 50.0);
    EXPECT_NEAR(*without.periods[3].level, 50.0, 1e-9);
    // Untouched hours read the same either way.
    EXPECT_EQ(*without.periods[0].level, *all.periods[0].level);
}

TEST(SurveyPeriods, OneSampleGivesItsValueForEveryFigure) {
    TzGuard tz(test::kKolkata);
    const RecordData record = SoundMinutes(Device(2027, 1, 4, 10, 59, 0), {63.4f});
    const PeriodsResult result =
        ComputePeriods(test::CampaignOf({&record}), PeriodLength::FifteenMinutes);
    ASSERT_EQ(result.periods.size(), 1u);
    const PeriodFigures& p = result.periods[0];
    EXPECT_EQ(LocalText(p.startLocal), "2027-01-04 10:45");
    EXPECT_EQ(LocalText(p.endLocal), "2027-01-04 11:00");
    for (const auto& figure : {p.level, p.maximum, p.minimum, p.l10, p.l90})
        EXPECT_NEAR(*figure, 63.4, 1e-5);
    EXPECT_NEAR(p.coverage, 60.0 / 900 * 100, 1e-9);
}

TEST(SurveyPeriods, FootCandlesShowTheirUnitButBandTheLux) {
    TzGuard tz(test::kBerlin);
    MeterParam param;
    param.SetLuxUnit(1);
    // One hour a minute apart: 20 minutes at 50 lx, 20 at 1076.391 lx (100 fc), 20 at 5000 lx.
    std::vector<float> lux =
        test::Join(test::Join(Repeat(50.0f, 20), Repeat(1076.391f, 20)), Repeat(5000.0f, 20));
    const RecordData record =
        test::MakeRecord(kDeviceTypeLight, lux, Device(2027, 6, 1, 12, 0, 0), 1, 1, param);
    const Campaign campaign = test::CampaignOf({&record});
    EXPECT_TRUE(campaign.footCandles);
    const PeriodsResult result = ComputePeriods(campaign, PeriodLength::Day);
    ASSERT_EQ(result.periods.size(), 1u);
    const PeriodFigures& p = result.periods[0];
    const double k = 10.76391;
    EXPECT_NEAR(*p.minimum, 50.0 / k, 1e-6);
    EXPECT_NEAR(*p.maximum, 5000.0 / k, 1e-4);
    EXPECT_NEAR(*p.mean, (50.0 + 1076.391 + 5000.0) / 3 / k, 1e-4);
    // fc·h: each reading for one minute.
    EXPECT_NEAR(*p.exposure, (50.0 + 1076.391 + 5000.0) * 20 / 60 / k, 1e-4);
    EXPECT_EQ(p.bandSeconds[0], 20 * 60);
    EXPECT_EQ(p.bandSeconds[1], 0);
    EXPECT_EQ(p.bandSeconds[2], 20 * 60);
    EXPECT_EQ(p.bandSeconds[3], 20 * 60);
    EXPECT_FALSE(p.level);
}

TEST(SurveyPeriods, DaylightBandsMeetAtTheirLimits) {
    struct Case {
        double lux;
        std::size_t band;
    };
    for (const Case c : {Case{0, 0}, Case{99.9, 0}, Case{100, 1}, Case{299.9, 1}, Case{300, 2},
                         Case{3000, 2}, Case{3000.5, 3}}) {
        EXPECT_EQ(DaylightBandOf(c.lux), c.band) << c.lux;
    }
}

TEST(SurveyPeriods, AFarTooLongListingIsRefused) {
    TzGuard tz(test::kBerlin);
    const RecordData a = SoundMinutes(Device(2000, 1, 1, 0, 0, 0), {50.0f});
    const RecordData b = SoundMinutes(Device(2090, 1, 1, 0, 0, 0), {50.0f});
    const PeriodsResult result = ComputePeriods(test::CampaignOf({&a, &b}), PeriodLength::Minute);
    EXPECT_TRUE(result.periods.empty());
    EXPECT_NE(result.error.find("period"), std::string::npos);
}

}  // namespace
}  // namespace tessaro
