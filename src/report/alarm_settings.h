#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/level_alarm.h"

namespace tessaro {

// What the user sets of the live alarm, wherever it is set (the window's Alarm Settings, the
// command line, a monitor configuration): limits of their own, or the meter's where a side is
// left empty, and the hold time.
struct AlarmSettings {
    std::optional<double> high;  // empty: the meter's own high alarm limit
    std::optional<double> low;   // empty: the meter's own low alarm limit
    double holdSeconds = 10;

    bool operator==(const AlarmSettings&) const = default;
};

inline constexpr double kLongestHoldSeconds = 86400;

// Why the settings cannot be used ("The low limit must be below the high limit."), or empty.
// The limits compared are those watched: the user's, and the meter's where a side is empty
// (unknown before a meter answers: then only the sides given).
[[nodiscard]] std::string AlarmSettingsProblem(const AlarmSettings& settings,
                                               const AlarmLimits& meterLimits = {});

// The limits watched: the user's where given, the meter's otherwise, with the user's hold time.
[[nodiscard]] AlarmLimits EffectiveLimits(const AlarmSettings& settings,
                                          const AlarmLimits& meterLimits);

// A limit or hold time as typed: a decimal number (point or comma), surrounding spaces allowed.
// Empty text is no value; anything else that is not a finite number gives `bad`.
struct TypedNumber {
    std::optional<double> value;
    bool bad = false;
};
[[nodiscard]] TypedNumber ParseTypedNumber(std::string_view text);

}  // namespace tessaro
