#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/device_time.h"

namespace tessaro {

class MeterParam;

// Seconds between two samples: IntervalValue in the unit of IntervalUnit (1 minutes, 2 hours,
// any other value seconds).
[[nodiscard]] std::uint32_t SampleStep(const MeterParam& param);

// The time of one sample: the instant it stands for and the local wall-clock time it shows.
struct SampleTime {
    std::int64_t instant = 0;
    CivilTime local{};
};

// Times of the first `count` samples of a recording: sample k was taken at the device time
// StartTime + k * step (counted in 64 bits, so samples after 2106 stay in order), read back as
// local time with the system's zone and daylight-saving rules, exactly as reading each sample back
// on its own.
[[nodiscard]] std::vector<SampleTime> SampleTimes(const MeterParam& param, std::size_t count);

}  // namespace tessaro
