#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tessaro {

// The unit of a record interval, as a parameter block stores it (IntervalUnit) and as the unit
// lists offer it, in this order.
enum class IntervalUnit : std::uint8_t { Second = 0, Minute = 1, Hour = 2 };
inline constexpr std::size_t kIntervalUnitCount = 3;

// The unit a stored code or a list position stands for; empty for any other number.
[[nodiscard]] constexpr std::optional<IntervalUnit> IntervalUnitOf(int code) {
    if (code < 0 || code >= static_cast<int>(kIntervalUnitCount))
        return std::nullopt;
    return static_cast<IntervalUnit>(code);
}

// The unit the meter counts a stored code in: a code that names no unit counts seconds.
[[nodiscard]] constexpr IntervalUnit CountingUnitOf(int code) {
    return IntervalUnitOf(code).value_or(IntervalUnit::Second);
}

// Seconds in one step of the interval.
[[nodiscard]] constexpr std::uint32_t SecondsPerStep(IntervalUnit unit) {
    switch (unit) {
        case IntervalUnit::Minute:
            return 60;
        case IntervalUnit::Hour:
            return 3600;
        case IntervalUnit::Second:
            break;
    }
    return 1;
}

}  // namespace tessaro
