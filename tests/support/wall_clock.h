#pragma once

#include <cstdint>

#include "model/device_time.h"

namespace tessaro::test {

// Central European time with its daylight-saving rule, spelled out so no zone database is needed.
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// The device time of a wall-clock date and time.
inline std::uint32_t Device(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<std::uint32_t>(DaysFromCivil(year, month, day) * 86400 + hour * 3600 +
                                      minute * 60 + second);
}

}  // namespace tessaro::test
