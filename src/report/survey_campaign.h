#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/device_time.h"

namespace tessaro {

struct RecordData;

// One sample of a survey: when it was taken, what it read and how long it stands for.
struct SurveySample {
    std::int64_t instant = 0;     // seconds since 1970, UTC
    std::int64_t wall = 0;        // the local clock at that instant, counted without a zone
    double value = 0;             // in the unit shown: dB, lux or foot-candles
    float lux = 0;                // light: the reading in lux as the meter stored it
    std::uint32_t interval = 0;   // seconds: the interval of its recording
    std::uint32_t recording = 0;  // index into Campaign::recordings
};

// One recording taken into a campaign.
struct CampaignRecording {
    std::string name;  // as given: a file name, an archive id
    std::size_t samples = 0;
    std::uint32_t interval = 0;
    std::optional<std::int64_t> first;  // instants of its first and last sample
    std::optional<std::int64_t> last;
    std::optional<CivilTime> firstLocal;
    double alarmLow = 0;  // in the unit shown
    double alarmHigh = 0;
};

// Several recordings of one meter on one timeline, in time order. The same sample downloaded
// twice (same instant and reading) is kept once. Time between recordings is a gap: a stretch
// ends where the next sample comes later than the last one's interval.
struct Campaign {
    std::int32_t deviceType = 0;
    bool footCandles = false;  // light shown in foot-candles (as the first recording shows it)
    bool cWeighting = false;   // sound taken with C weighting
    int valueDecimals = 0;     // decimals the record list shows
    std::vector<CampaignRecording> recordings;  // by the time of their first sample
    std::vector<SurveySample> samples;          // by instant
    std::vector<std::size_t> stretchStarts;     // index of the first sample of each stretch

    [[nodiscard]] bool Sound() const;
};

// A recording to join, under the name messages give it.
struct CampaignSource {
    std::string name;
    const RecordData* record = nullptr;
};

struct CampaignResult {
    std::optional<Campaign> campaign;
    std::string error;  // why the recordings cannot be joined, naming them
};

// Joins recordings into a campaign. Refused, naming both: recordings of different meter
// types or frequency weightings, and recordings whose times overlap with samples that are
// not the same.
[[nodiscard]] CampaignResult BuildCampaign(const std::vector<CampaignSource>& sources);

// Only the samples from `from` to `to` (inclusive instants), as a browse lets them through.
void KeepBetween(Campaign& campaign, std::int64_t from, std::int64_t to);

}  // namespace tessaro
