#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/device_time.h"

namespace tessaro {

// The lengths a survey is cut into, each aligned to the local clock.
enum class PeriodLength { Minute, FiveMinutes, FifteenMinutes, Hour, Day };

// Clock seconds of a length: 60, 300, 900, 3600 or 86400.
[[nodiscard]] std::int64_t PeriodSeconds(PeriodLength length);
// "1min", "5min", "15min", "1h" or "1d", and back.
[[nodiscard]] std::string_view PeriodLengthName(PeriodLength length);
[[nodiscard]] std::optional<PeriodLength> ParsePeriodLength(std::string_view text);

// The local wall-clock time of an instant as seconds since 1970 counted without a zone (the
// form the meter counts in), after the system's zone and daylight-saving rules. An instant the
// system cannot convert is taken as UTC.
[[nodiscard]] std::int64_t WallSeconds(std::int64_t instant);
// The calendar fields of such a count.
[[nodiscard]] CivilTime WallCivil(std::int64_t wall);
// The instant a wall-clock time stands for, as the samples' times are read (the system decides
// on daylight saving; a time the clocks skip moves past the change).
[[nodiscard]] std::int64_t InstantOfWall(std::int64_t wall);

// Periods follow the clock: a period of clock length L begins at each instant the local clock
// shows a multiple of L (10:00:00 for an hour), and also where the clock jumps into another
// such stretch without showing its beginning (a day that starts at 01:00 because the clocks
// went forward at midnight). So an hour on the day the clocks go back at 03:00 is repeated as
// two periods of one hour each, both starting at 02:00; the day itself is one period of 25
// hours; and in a zone half an hour off UTC, hours still run from :00 to :00 of its clock.
//
// The start of the period that holds `instant`.
[[nodiscard]] std::int64_t PeriodStartOf(std::int64_t instant, std::int64_t clockLength);
// The start of the period after the one that starts at `start`.
[[nodiscard]] std::int64_t NextPeriodStart(std::int64_t start, std::int64_t clockLength);

// Floor division and remainder for clock arithmetic on counts that may be negative.
[[nodiscard]] constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
[[nodiscard]] constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return a - FloorDiv(a, b) * b;
}

}  // namespace tessaro
