#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/record_builder.h"
#include "../support/wall_clock.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "report/survey_campaign.h"

namespace tessaro::test {

// Zones spelled out as POSIX rules, so no zone database is needed: India (+5:30, no daylight
// saving), South Australia (+9:30, +10:30 in summer), Lord Howe Island (half an hour of daylight
// saving).
inline constexpr const char* kKolkata = "IST-5:30";
inline constexpr const char* kAdelaide = "ACST-9:30ACDT,M10.1.0,M4.1.0/3";
inline constexpr const char* kLordHowe = "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0";

// A sound recording at one sample a minute from a wall-clock start, with the levels given.
inline RecordData SoundMinutes(std::uint32_t start, std::vector<float> levels, bool c = false,
                               std::uint16_t highAlarmTenths = 0) {
    MeterParam param;
    param.SetNoiseLevel(c ? 1 : 0);
    param.SetNoiseAlarmHigh(highAlarmTenths);
    return MakeRecord(kDeviceTypeSound, std::move(levels), start, 1, 1, param);
}

// `count` copies of one level.
inline std::vector<float> Repeat(float level, std::size_t count) {
    return std::vector<float>(count, level);
}

inline std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Campaign CampaignOf(const std::vector<const RecordData*>& records) {
    std::vector<CampaignSource> sources;
    for (std::size_t i = 0; i < records.size(); ++i)
        sources.push_back({"rec" + std::to_string(i + 1) + ".TRec", records[i]});
    CampaignResult result = BuildCampaign(sources);
    EXPECT_TRUE(result.campaign) << result.error;
    return result.campaign ? *result.campaign : Campaign{};
}

// The energy mean written out directly, as a check on the program's own sums: every level
// with its weight in seconds.
inline double DirectLeq(const std::vector<std::pair<double, double>>& levelsAndSeconds) {
    double energy = 0;
    double seconds = 0;
    for (const auto& [level, weight] : levelsAndSeconds) {
        energy += weight * std::pow(10.0, level / 10.0);
        seconds += weight;
    }
    return 10.0 * std::log10(energy / seconds);
}

// The level exceeded by `percent` % of the levels, by the nearest rank written out: sort up,
// take the value at rank ceil((100 - percent)% of n).
inline double DirectExceeded(std::vector<double> levels, int percent) {
    std::sort(levels.begin(), levels.end());
    const auto n = static_cast<double>(levels.size());
    const auto rank = static_cast<std::size_t>(std::ceil((100 - percent) / 100.0 * n - 1e-9));
    return levels[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace tessaro::test
