#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/tz_guard.h"
#include "report/local_clock.h"
#include "report/survey_days.h"
#include "report/survey_marks.h"
#include "survey_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::DirectLeq;
using test::Join;
using test::Repeat;
using test::SoundMinutes;
using test::TzGuard;

// A day's composite written out: hours and penalties as the directive gives them.
double DirectComposite(std::vector<std::pair<double, double>> levelsAndHours) {
    double energy = 0;
    for (const auto& [level, hours] : levelsAndHours)
        energy += hours * std::pow(10.0, level / 10.0);
    return 10.0 * std::log10(energy / 24.0);
}

// From 07:00 on 4 January 2027 to 07:00 the next day, a sample a minute: 60 dB until 19:00,
// 55 dB until 23:00, 50 dB through the night.
RecordData SteppedDay() {
    return SoundMinutes(
        Device(2027, 1, 4, 7, 0, 0),
        Join(Join(Repeat(60.0f, 12 * 60), Repeat(55.0f, 4 * 60)), Repeat(50.0f, 8 * 60)));
}

struct PresetCase {
    DayPreset preset;
    double day, evening, night;  // the period levels of SteppedDay under the preset's bounds
    double composite;
};

class SurveyDayPresets : public ::testing::TestWithParam<PresetCase> {};

TEST_P(SurveyDayPresets, ASteppedDayRatesAsADirectCalculation) {
    TzGuard tz(test::kBerlin);
    const PresetCase& c = GetParam();
    const RecordData record = SteppedDay();
    const Campaign campaign = test::CampaignOf({&record});
    const SurveyDaysResult result = ComputeSurveyDays(campaign, PresetRating(c.preset));
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.days.size(), 1u);
    const SurveyDay& d = result.days[0];
    EXPECT_EQ(d.date.day, 4);
    EXPECT_EQ(d.whole.count, 24u * 60);
    EXPECT_DOUBLE_EQ(d.whole.coverage, 100.0);
    EXPECT_NEAR(*d.day.level, c.day, 1e-9);
    if (c.evening > 0) {
        EXPECT_NEAR(*d.evening->level, c.evening, 1e-9);
    } else {
        EXPECT_FALSE(d.evening);
    }
    EXPECT_NEAR(*d.night.level, c.night, 1e-9);
    EXPECT_NEAR(*d.composite, c.composite, 1e-9);
    // The night's loudest minute: 55 dB where the night starts at 22:00.
    EXPECT_DOUBLE_EQ(*d.night.maximum, c.preset == DayPreset::Lden ? 50.0 : 55.0);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, SurveyDayPresets,
    ::testing::Values(
        // 12 h at 60, 4 h at 55 + 5, 8 h at 50 + 10: every hour weighs 60 dB.
        PresetCase{DayPreset::Lden, 60, 55, 50, 60.0},
        // Day 07-22 holds 12 h of 60 and 3 h of 55; the night 22-07 one hour of 55 and 8 of 50.
        PresetCase{DayPreset::Ldn, DirectLeq({{60, 12}, {55, 3}}), 0, DirectLeq({{55, 1}, {50, 8}}),
                   DirectComposite({{DirectLeq({{60, 12}, {55, 3}}), 15},
                                    {DirectLeq({{55, 1}, {50, 8}}) + 10, 9}})},
        PresetCase{DayPreset::Dnl, DirectLeq({{60, 12}, {55, 3}}), 0, DirectLeq({{55, 1}, {50, 8}}),
                   DirectComposite({{DirectLeq({{60, 12}, {55, 3}}), 15},
                                    {DirectLeq({{55, 1}, {50, 8}}) + 10, 9}})},
        // Evening 19-22 at 55; night 22-07: an hour of 55, eight of 50.
        PresetCase{DayPreset::Cnel, 60, 55, DirectLeq({{55, 1}, {50, 8}}),
                   DirectComposite({{60, 12}, {60, 3}, {DirectLeq({{55, 1}, {50, 8}}) + 10, 9}})}));

TEST(SurveyDays, ADayWithoutItsNightHasNoComposite) {
    TzGuard tz(test::kBerlin);
    // 07:00 to 23:00 only, then the next day from 07:00 to 08:00.
    const RecordData first = SoundMinutes(Device(2027, 1, 4, 7, 0, 0),
                                          Join(Repeat(60.0f, 12 * 60), Repeat(55.0f, 4 * 60)));
    const RecordData second = SoundMinutes(Device(2027, 1, 5, 7, 0, 0), Repeat(58.0f, 60));
    const Campaign campaign = test::CampaignOf({&first, &second});
    const SurveyDaysResult result = ComputeSurveyDays(campaign, PresetRating(DayPreset::Lden));
    ASSERT_EQ(result.days.size(), 2u);
    const SurveyDay& d = result.days[0];
    EXPECT_NEAR(*d.day.level, 60.0, 1e-9);
    EXPECT_NEAR(*d.evening->level, 55.0, 1e-9);
    EXPECT_FALSE(d.night.level);
    EXPECT_FALSE(d.night.maximum);
    EXPECT_FALSE(d.composite);
    EXPECT_NEAR(d.whole.coverage, 16.0 / 24 * 100, 1e-9);
    // The next day holds an hour of its day period only.
    EXPECT_EQ(result.days[1].date.day, 5);
    EXPECT_FALSE(result.days[1].composite);
    EXPECT_NEAR(result.days[1].day.coverage, 100.0 / 12, 1e-9);
}

TEST(SurveyDays, ExcludingTheNightLeavesTheCompositeBlank) {
    TzGuard tz(test::kBerlin);
    const RecordData record = SteppedDay();
    const Campaign campaign = test::CampaignOf({&record});
    SurveyMark night;
    night.from = InstantOfWall(Device(2027, 1, 4, 23, 0, 0));
    night.to = InstantOfWall(Device(2027, 1, 5, 7, 0, 0));
    const std::vector<SurveyMark> marks{night};
    const std::vector<bool> kept = KeptByMarks(campaign, marks);
    const SurveyDaysResult result =
        ComputeSurveyDays(campaign, PresetRating(DayPreset::Lden), &kept);
    ASSERT_EQ(result.days.size(), 1u);
    EXPECT_FALSE(result.days[0].composite);
    EXPECT_EQ(result.days[0].night.count, 0u);
    EXPECT_NEAR(result.days[0].whole.coverage, 16.0 / 24 * 100, 1e-9);
}

TEST(SurveyDays, NightMaximumAndAlarmCountsPerPeriod) {
    TzGuard tz(test::kBerlin);
    // High alarm 70.0 dB: two day samples above it, one exactly at it, one night sample above.
    std::vector<float> levels = Repeat(50.0f, 24 * 60);
    levels[10] = 75.0f;
    levels[11] = 70.5f;
    levels[12] = 70.0f;
    levels[17 * 60] = 82.5f;  // 00:00
    const RecordData record = SoundMinutes(Device(2027, 1, 4, 7, 0, 0), levels, false, 700);
    const SurveyDaysResult result =
        ComputeSurveyDays(test::CampaignOf({&record}), PresetRating(DayPreset::Lden));
    ASSERT_EQ(result.days.size(), 1u);
    EXPECT_EQ(result.days[0].day.aboveHigh, 2u);
    EXPECT_EQ(result.days[0].evening->aboveHigh, 0u);
    EXPECT_EQ(result.days[0].night.aboveHigh, 1u);
    EXPECT_DOUBLE_EQ(*result.days[0].night.maximum, 82.5);
}

TEST(SurveyDays, EditedBoundsAndPenaltiesAreUsed) {
    TzGuard tz(test::kBerlin);
    const RecordData record = SteppedDay();
    DayRating rating = PresetRating(DayPreset::Lden);
    rating.day = *ParseClockRange("07:00-18:00");
    rating.evening = *ParseClockRange("18:00-23:00");
    rating.eveningPenalty = 3;
    rating.nightPenalty = 8;
    const SurveyDaysResult result = ComputeSurveyDays(test::CampaignOf({&record}), rating);
    ASSERT_EQ(result.days.size(), 1u);
    const double evening = DirectLeq({{60, 1}, {55, 4}});
    EXPECT_NEAR(*result.days[0].evening->level, evening, 1e-9);
    EXPECT_NEAR(*result.days[0].composite,
                DirectComposite({{60, 11}, {evening + 3, 5}, {50 + 8, 8}}), 1e-9);
}

TEST(SurveyDays, BoundsThatDoNotGoRoundTheClockAreRefused) {
    DayRating rating = PresetRating(DayPreset::Lden);
    rating.day = *ParseClockRange("06:00-18:00");
    const auto problem = CheckRating(rating);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("day 06:00-18:00"), std::string::npos);
    DayRating ldn = PresetRating(DayPreset::Ldn);
    EXPECT_FALSE(CheckRating(ldn));
    ldn.night = *ParseClockRange("22:00-06:00");
    EXPECT_TRUE(CheckRating(ldn));
}

TEST(SurveyDays, ClockRangesAreReadStrictly) {
    EXPECT_EQ(ParseClockRange("23:00-07:00"), (ClockRange{23 * 60, 7 * 60}));
    EXPECT_EQ(ParseClockRange("07:30-24:00"), (ClockRange{7 * 60 + 30, 0}));
    for (const char* bad : {"", "7:00-19:00", "07:00-19", "07:60-19:00", "25:00-01:00",
                            "07:00_19:00", "24:30-01:00", "ab:cd-ef:gh"}) {
        EXPECT_FALSE(ParseClockRange(bad)) << bad;
    }
    EXPECT_EQ(ClockRangeText({19 * 60, 23 * 60}), "19:00-23:00");
}

TEST(SurveyDays, TheNightTheClocksGoBackIsNineHoursLong) {
    TzGuard tz(test::kBerlin);
    // 30 October 2027 from 07:00, a sample a minute through to 07:00 on 31 October as the
    // meter's clock counts: the meter keeps summer time, so its night runs 8 h of its clock.
    // Instants are read back on the system clock; the night of the survey is 9 h long.
    const RecordData record =
        SoundMinutes(Device(2027, 10, 30, 7, 0, 0), Repeat(50.0f, 24 * 60 + 60));
    const SurveyDaysResult result =
        ComputeSurveyDays(test::CampaignOf({&record}), PresetRating(DayPreset::Lden));
    ASSERT_GE(result.days.size(), 1u);
    const SurveyDay& d = result.days[0];
    EXPECT_EQ(d.night.end - d.night.start, 9 * 3600);
    EXPECT_EQ(d.whole.end - d.whole.start, 25 * 3600);
    EXPECT_NEAR(*d.composite, DirectComposite({{50, 12}, {55, 4}, {60, 8}}), 1e-9);
}

TEST(SurveyDays, PresetsAreNamedAndParsed) {
    for (const DayPreset p : {DayPreset::Lden, DayPreset::Ldn, DayPreset::Dnl, DayPreset::Cnel})
        EXPECT_EQ(ParseDayPreset(DayPresetName(p)), p);
    EXPECT_FALSE(ParseDayPreset("LDEN"));
    EXPECT_EQ(CompositeName(DayPreset::Dnl), "DNL");
    EXPECT_EQ(PresetRating(DayPreset::Cnel).evening, (ClockRange{19 * 60, 22 * 60}));
}

}  // namespace
}  // namespace tessaro
