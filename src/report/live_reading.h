#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "report/level_alarm.h"

namespace tessaro {

class MeterStatus;

// One live reading taken from a status report, in the unit the meter shows.
struct LiveReading {
    double value = 0;
    std::string unit;         // "dB", "Lux" or "FC"
    std::string weighting;    // "A" or "C" for sound, empty for light
    AlarmLimits meterLimits;  // the meter's own alarm limits, in the same unit (hold left 0)
};

// The reading the status holds for a meter of `deviceType`; nothing for an unknown type.
// Light in foot-candles is converted from the lux the status carries, as the panel shows it.
[[nodiscard]] std::optional<LiveReading> ReadingOf(const MeterStatus& status,
                                                   std::int32_t deviceType);

}  // namespace tessaro
