/*
 * Checks ComputeStatistics and ExceededLevel against figures obtained another way. A test builds a
 * recording with MakeRecord, turns it into rows with FillRecords and hands those to
 * ComputeStatistics, so browsing and row times are exercised along with the arithmetic. EnergyMean
 * and Exceeded recompute the sound figures for the table-driven tests, while other tests use
 * literal results that can be followed on paper. Each test that builds a recording first fixes the
 * zone with a TzGuard, which has to outlive the calls that work with times.
 */
#include "report/record_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../support/tz_guard.h"
#include "report/record_list.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;

// --- Independent calculations, written from the definitions, not from the code's method ------

// Energy mean of levels in dB, directly.
double EnergyMean(const std::vector<double>& levels) {
    // Levels add as energies, not as decibels: 50 and 60 dB give 10^5 + 10^6, whose mean 550000 is
    // 57.40 dB and not 55. An empty list would end in 0 / 0 and yield NaN, so callers pass at
    // least one level.
    double sum = 0;
    for (const double l : levels)
        sum += std::pow(10.0, l / 10.0);
    return 10.0 * std::log10(sum / static_cast<double>(levels.size()));
}

// The level exceeded for `percent` % of the time: the lowest sample level with no more than
// `percent` % of the samples strictly above it, by trying every sample.
double Exceeded(const std::vector<double>& levels, int percent) {
    // Any candidate that qualifies replaces the infinity. The loudest sample has nothing above it
    // and so qualifies for a percent of 0 or more; only an empty list returns the infinity itself.
    double best = INFINITY;
    for (const double candidate : levels) {
        // Strictly above, so equal samples do not count against each other. In {5, 5, 5, 9} a 5
        // has one sample above it: too many for 10 %, few enough for 50 %.
        const auto above =
            std::count_if(levels.begin(), levels.end(), [&](double l) { return l > candidate; });
        // Multiplied out instead of divided, so that whole numbers are compared and the boundary
        // is exact. For 1 to 100 at 10 %, the level 90 has 10 samples above it, 1000 <= 1000
        // holds, and 90 is accepted; 89 gives 1100 and is not.
        if (100.0 * static_cast<double>(above) <= percent * static_cast<double>(levels.size()))
            best = std::min(best, candidate);
    }
    return best;
}

// Both ends are included, so Ramp(1, 100) has 100 samples, one at each whole level.
std::vector<double> Ramp(int first, int last) {
    std::vector<double> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

// Gives 2 * eachCount samples, exactly half at each level. That puts L50 on its boundary: with
// five of ten samples above the low level, 500 <= 500 holds and the low level is the answer.
std::vector<double> TwoLevels(double low, double high, int eachCount) {
    std::vector<double> v;
    for (int i = 0; i < eachCount; ++i) {
        v.push_back(low);
        v.push_back(high);
    }
    return v;
}

// Recordings take floats. The levels passed through here are whole numbers that a float holds
// exactly, which is why results can later be compared with the double values without a rounding
// allowance.
std::vector<float> Floats(const std::vector<double>& v) {
    return {v.begin(), v.end()};
}

// Lux in one foot-candle. A stored 100 lux is therefore expected as 100 / 10.76391 = 9.29 in
// foot-candles.
constexpr double kLuxPerFc = 10.76391;

// One sound recording and its limits. `step` has to equal `interval` in the given `unit`, for
// instance 2 with unit 2 is 7200 s, because the expected times are computed from `step` while the
// recording gets the other two.
struct SoundCase {
    const char* name;
    std::vector<double> levels;
    std::uint8_t weighting;  // 0 A, 1 C
    std::uint16_t lowTenths;
    std::uint16_t highTenths;
    std::uint8_t interval;
    std::uint8_t unit;  // 0 s, 1 min, 2 h
    std::int64_t step;  // seconds
};

TEST(ComputeStatistics, SoundAgainstIndependentCalculations) {
    TzGuard tz("UTC0");
    // The limits are chosen to give different splits. 45.0 and 55.0 dB put five samples of 30 s on
    // each side, 150 s both ways; the constant 60 dB lies between its limits and gives 0 s for
    // both.
    const SoundCase cases[] = {
        {"constant", std::vector<double>(10, 60.0), 0, 300, 850, 1, 1, 60},
        {"two levels", TwoLevels(40.0, 60.0, 5), 0, 450, 550, 30, 0, 30},
        {"ramp, C weighting", Ramp(1, 100), 1, 200, 800, 1, 0, 1},
        {"two levels, C, hours", TwoLevels(70.0, 90.0, 3), 1, 750, 850, 2, 2, 7200},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordData record = test::MakeRecord(
            kDeviceTypeSound, Floats(c.levels), Device(2015, 3, 5, 10, 0, 0), c.interval, c.unit,
            test::SoundAlarms(c.lowTenths, c.highTenths, c.weighting));
        // Without browse bounds every sample becomes a row, so the count must equal the number of
        // levels put in.
        const RecordStatistics s = ComputeStatistics(FillRecords(record, std::nullopt));

        const auto n = static_cast<std::int64_t>(c.levels.size());
        EXPECT_EQ(s.count, c.levels.size());
        EXPECT_EQ(s.cWeighting, c.weighting != 0);
        // An assertion that ends the test here, because the lines below dereference these
        // optionals.
        ASSERT_TRUE(s.equivalentLevel && s.l10 && s.l50 && s.l90 && s.minimum && s.maximum);
        // The mean passes through powers and a logarithm and needs a tolerance. The extremes and
        // percentiles are samples taken from the list, so they are held to floating-point
        // equality.
        EXPECT_NEAR(*s.equivalentLevel, EnergyMean(c.levels), 1e-6);
        EXPECT_DOUBLE_EQ(*s.maximum, *std::max_element(c.levels.begin(), c.levels.end()));
        EXPECT_DOUBLE_EQ(*s.minimum, *std::min_element(c.levels.begin(), c.levels.end()));
        EXPECT_DOUBLE_EQ(*s.l10, Exceeded(c.levels, 10));
        EXPECT_DOUBLE_EQ(*s.l50, Exceeded(c.levels, 50));
        EXPECT_DOUBLE_EQ(*s.l90, Exceeded(c.levels, 90));
        // Each sample stands for one whole step, the last one included: ten samples a minute apart
        // last 600 s, not the 540 s between the first and the last.
        EXPECT_EQ(s.durationSeconds, n * c.step);
        const double low = c.lowTenths / 10.0;
        const double high = c.highTenths / 10.0;
        // A sample at a limit counts on neither side. The ramp with limits 20.0 and 80.0 has 81 to
        // 100 above, 20 s, and 1 to 19 below, 19 s.
        const auto above =
            std::count_if(c.levels.begin(), c.levels.end(), [&](double l) { return l > high; });
        const auto below =
            std::count_if(c.levels.begin(), c.levels.end(), [&](double l) { return l < low; });
        EXPECT_EQ(s.secondsAboveHigh, above * c.step);
        EXPECT_EQ(s.secondsBelowLow, below * c.step);
        // Exposure and uniformity belong to light recordings and stay unset for sound.
        EXPECT_FALSE(s.exposure || s.uniformity);
    }
}

TEST(ComputeStatistics, KnownPercentilesAndEnergyMeans) {
    // Numbers a reader can check by hand.
    TzGuard tz("UTC0");
    struct {
        std::vector<double> levels;
        double leq, l10, l50, l90;
    } const cases[] = {
        {std::vector<double>(7, 60.0), 60.0, 60.0, 60.0, 60.0},
        // (10^4 + 10^6) / 2 = 505000: 57.03 dB; half the time above 40, never above 60.
        {TwoLevels(40.0, 60.0, 5), 57.0329, 60.0, 40.0, 40.0},
        // 1 ... 100 dB: the loudest decade carries the energy.
        {Ramp(1, 100), 86.8683, 90.0, 50.0, 10.0},
    };
    for (const auto& c : cases) {
        const RecordData record =
            test::MakeRecord(kDeviceTypeSound, Floats(c.levels), Device(2015, 3, 5, 10, 0, 0));
        const RecordStatistics s = ComputeStatistics(FillRecords(record, std::nullopt));
        // The expected means are written with four decimals, and 5e-5 allows for just that
        // rounding. For the ramp the energies sum to about 4.862 * 10^10; a hundredth of it is
        // 86.868 dB.
        EXPECT_NEAR(*s.equivalentLevel, c.leq, 5e-5);
        EXPECT_EQ(*s.l10, c.l10);
        EXPECT_EQ(*s.l50, c.l50);
        EXPECT_EQ(*s.l90, c.l90);
    }
}

// `lux` and both limits are in lux even when `footCandles` is set; the flag changes only the unit
// in which the results are expected. As for sound, `step` must agree with `interval` and `unit`.
struct LightCase {
    const char* name;
    std::vector<double> lux;
    bool footCandles;
    std::uint32_t lowLux;
    std::uint32_t highLux;
    std::uint8_t interval;
    std::uint8_t unit;
    std::int64_t step;
};

TEST(ComputeStatistics, LightAgainstIndependentCalculations) {
    TzGuard tz("UTC0");
    const LightCase cases[] = {
        {"constant, a day of hours", std::vector<double>(24, 500.0), false, 100, 1000, 1, 2, 3600},
        {"two levels", TwoLevels(200.0, 600.0, 6), false, 300, 500, 1, 1, 60},
        {"ramp in foot-candles", Ramp(1, 100), true, 20, 80, 10, 0, 10},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordData record = test::MakeRecord(
            kDeviceTypeLight, Floats(c.lux), Device(2015, 3, 5, 0, 0, 0), c.interval, c.unit,
            test::LightAlarms(c.lowLux, c.highLux, c.footCandles));
        const RecordStatistics s = ComputeStatistics(FillRecords(record, std::nullopt));

        // Brings the stored lux to the unit of the results. The factor is applied to sums and
        // extremes, never to the samples compared with the limits further down.
        const double scale = c.footCandles ? 1 / kLuxPerFc : 1.0;
        const auto n = static_cast<double>(c.lux.size());
        const double sum = std::accumulate(c.lux.begin(), c.lux.end(), 0.0) * scale;
        const double minimum = *std::min_element(c.lux.begin(), c.lux.end()) * scale;
        ASSERT_TRUE(s.minimum && s.mean && s.maximum && s.uniformity && s.exposure);
        EXPECT_NEAR(*s.minimum, minimum, 1e-9);
        EXPECT_NEAR(*s.maximum, *std::max_element(c.lux.begin(), c.lux.end()) * scale, 1e-9);
        EXPECT_NEAR(*s.mean, sum / n, 1e-9);
        // Minimum over mean, so the unit cancels out: the ramp gives 1 / 50.5 = 0.0198 in lux and
        // in foot-candles alike.
        EXPECT_NEAR(*s.uniformity, minimum / (sum / n), 1e-12);
        // Seconds are turned into hours. The ramp sums to 5050 lux, and 10 s each make 14.03
        // lux·h, which is 1.303 in foot-candle hours.
        EXPECT_NEAR(*s.exposure, sum * static_cast<double>(c.step) / 3600.0, 1e-9);
        EXPECT_EQ(s.durationSeconds, static_cast<std::int64_t>(c.lux.size()) * c.step);
        // The limits compare in lux as the meter stores them, whatever the unit shown.
        const auto above =
            std::count_if(c.lux.begin(), c.lux.end(), [&](double l) { return l > c.highLux; });
        const auto below =
            std::count_if(c.lux.begin(), c.lux.end(), [&](double l) { return l < c.lowLux; });
        EXPECT_EQ(s.secondsAboveHigh, above * c.step);
        EXPECT_EQ(s.secondsBelowLow, below * c.step);
        EXPECT_FALSE(s.equivalentLevel || s.l10);
    }
}

TEST(ComputeStatistics, KnownLightFigures) {
    TzGuard tz("UTC0");
    // 500 lux for 24 hours: 12000 lux·h, uniform.
    const RecordData day = test::MakeRecord(kDeviceTypeLight, std::vector<float>(24, 500.0f),
                                            Device(2015, 3, 5, 0, 0, 0), 1, 2);
    const RecordStatistics s = ComputeStatistics(FillRecords(day, std::nullopt));
    EXPECT_DOUBLE_EQ(*s.exposure, 12000.0);
    EXPECT_DOUBLE_EQ(*s.uniformity, 1.0);
    EXPECT_EQ(s.durationSeconds, 86400);
    // 200 and 600 lux by turns: mean 400, uniformity 0.5.
    const RecordData two = test::MakeRecord(kDeviceTypeLight, Floats(TwoLevels(200, 600, 2)),
                                            Device(2015, 3, 5, 0, 0, 0), 15, 1);
    const RecordStatistics t = ComputeStatistics(FillRecords(two, std::nullopt));
    EXPECT_DOUBLE_EQ(*t.mean, 400.0);
    EXPECT_DOUBLE_EQ(*t.uniformity, 0.5);
    EXPECT_DOUBLE_EQ(*t.exposure, 400.0);  // 1600 lux for a quarter of an hour each
}

TEST(ComputeStatistics, NoSampleAndOneSample) {
    TzGuard tz("UTC0");
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        SCOPED_TRACE(type);
        const RecordData none = test::MakeRecord(type, {}, Device(2015, 3, 5, 10, 0, 0));
        const RecordStatistics empty = ComputeStatistics(FillRecords(none, std::nullopt));
        EXPECT_EQ(empty.count, 0u);
        // With no samples the figures are unset, not zero, so that an empty recording can be told
        // from a dark or silent one.
        EXPECT_FALSE(empty.firstTime || empty.lastTime || empty.durationSeconds ||
                     empty.secondsAboveHigh || empty.secondsBelowLow || empty.minimum ||
                     empty.maximum || empty.mean || empty.equivalentLevel || empty.l10 ||
                     empty.l50 || empty.l90 || empty.uniformity || empty.exposure);

        const RecordData one = test::MakeRecord(type, {45.0f}, Device(2015, 3, 5, 10, 0, 0), 5, 1);
        const RecordStatistics s = ComputeStatistics(FillRecords(one, std::nullopt));
        EXPECT_EQ(s.count, 1u);
        ASSERT_TRUE(s.firstTime && s.lastTime);
        EXPECT_EQ(s.firstTime->hour, 10);
        EXPECT_EQ(s.lastTime->minute, 0);
        // First and last time coincide here, yet the single sample covers its full interval of 5
        // minutes.
        EXPECT_EQ(s.durationSeconds, 300);
        // Compares the optional itself: an unset field is unequal to 45.0 and fails the check
        // without being dereferenced.
        EXPECT_EQ(s.minimum, 45.0);
        EXPECT_EQ(s.maximum, 45.0);
        if (type == kDeviceTypeSound) {
            EXPECT_DOUBLE_EQ(*s.equivalentLevel, 45.0);
            EXPECT_EQ(s.l10, 45.0);
            EXPECT_EQ(s.l90, 45.0);
        } else {
            EXPECT_EQ(s.uniformity, 1.0);
            EXPECT_DOUBLE_EQ(*s.exposure, 45.0 * 300 / 3600);
        }
    }
}

TEST(ComputeStatistics, DarkRecordingHasNoUniformityAndNoIntervalNoTimes) {
    TzGuard tz("UTC0");
    const RecordData dark =
        test::MakeRecord(kDeviceTypeLight, {0.0f, 0.0f}, Device(2015, 3, 5, 10, 0, 0), 1, 0);
    const RecordStatistics s = ComputeStatistics(FillRecords(dark, std::nullopt));
    // A mean of 0 is a defined result; only the quotient built on it has none.
    EXPECT_EQ(s.mean, 0.0);
    EXPECT_FALSE(s.uniformity);  // minimum / mean is 0 / 0
    EXPECT_EQ(s.exposure, 0.0);

    // An interval of 0 leaves the times covered undefined; the levels stay.
    const RecordData noInterval =
        test::MakeRecord(kDeviceTypeSound, {50.0f, 60.0f}, Device(2015, 3, 5, 10, 0, 0), 0, 0);
    const RecordStatistics t = ComputeStatistics(FillRecords(noInterval, std::nullopt));
    EXPECT_FALSE(t.durationSeconds || t.secondsAboveHigh || t.secondsBelowLow);
    EXPECT_TRUE(t.equivalentLevel && t.l50);
}

TEST(ComputeStatistics, LevelAtAnAlarmLimitIsNeitherAboveNorBelow) {
    // 85.1 dB is kept as the float 85.09999847; the limit 851 tenths is 85.1 exactly.
    TzGuard tz("UTC0");
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {85.1f, 85.2f, 85.0f, 85.1f},
                         Device(2015, 3, 5, 10, 0, 0), 1, 0, test::SoundAlarms(851, 851));
    const RecordStatistics s = ComputeStatistics(FillRecords(record, std::nullopt));
    EXPECT_EQ(s.secondsAboveHigh, 1);
    // The two samples at 85.1 count on neither side, leaving 85.2 above and 85.0 below for 1 s
    // each. Comparing the widened floats with 85.1 directly would put both of them below and give
    // 3 s.
    EXPECT_EQ(s.secondsBelowLow, 1);
}

TEST(ComputeStatistics, OverTheBrowsedRangeOnly) {
    TzGuard tz("UTC0");
    // 40, 50, 60, 70 dB a minute apart; the browse takes the middle two.
    const RecordData record = test::MakeRecord(kDeviceTypeSound, {40.0f, 50.0f, 60.0f, 70.0f},
                                               Device(2015, 3, 5, 10, 0, 0), 1, 1);
    // Both bounds fall exactly on a sample and both samples are kept, so the range includes its
    // ends.
    const BrowseBounds bounds{test::Local(2015, 3, 5, 10, 1, 0), test::Local(2015, 3, 5, 10, 2, 0)};
    const RecordStatistics s = ComputeStatistics(FillRecords(record, bounds));
    EXPECT_EQ(s.count, 2u);
    EXPECT_EQ(s.minimum, 50.0);
    EXPECT_EQ(s.maximum, 60.0);
    EXPECT_EQ(s.firstTime->minute, 1);
    EXPECT_EQ(s.lastTime->minute, 2);
    EXPECT_EQ(s.durationSeconds, 120);
    EXPECT_NEAR(*s.equivalentLevel, EnergyMean({50.0, 60.0}), 1e-9);
}

TEST(ExceededLevel, NearestRankOverTiesAndSmallCounts) {
    struct {
        std::vector<double> values;
        int percent;
        double expected;
    } const cases[] = {
        {{3, 1, 2}, 50, 2},    {{3, 1, 2}, 10, 3},
        {{3, 1, 2}, 90, 1},    {{7}, 10, 7},
        {{7}, 90, 7},          {{5, 5, 5, 9}, 10, 9},
        {{5, 5, 5, 9}, 50, 5}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 9},
    };
    for (const auto& c : cases) {
        // ExceededLevel works on a copy, so whatever it does to the order of `v`, the check of
        // Exceeded below still sees the values as listed.
        std::vector<double> v = c.values;
        EXPECT_EQ(ExceededLevel(v, c.percent), c.expected) << c.percent;
        EXPECT_EQ(Exceeded(c.values, c.percent), c.expected) << "the independent rule agrees";
    }
    std::vector<double> none;
    EXPECT_FALSE(ExceededLevel(none, 50));
}

}  // namespace
}  // namespace tessaro
