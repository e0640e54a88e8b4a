#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "model/local_time.h"

namespace tessaro {

// Device time: seconds of local calendar time since 1970-01-01 00:00:00, counted without a zone.
// The meter has no notion of zones; it shows whatever wall-clock time it was given.

// The local wall-clock time of `t` (after the system's zone and daylight saving) as a device time.
[[nodiscard]] std::uint32_t ToDeviceTime(std::time_t t);

// The instant whose local wall-clock time is the device time, after the system's zone rules: a
// time the clocks show twice is the first instant that shows it, and a time they skip moves
// past the change. 0 means "no time" and reads back as 0.
[[nodiscard]] std::time_t FromDeviceTime(std::uint32_t deviceTime);
// The same for a count of calendar seconds that may lie past the device's 32 bits (a sample
// after 07/02/2106 of a recording started before): 0 reads back as 0, as a device time does.
[[nodiscard]] std::time_t FromCivilSeconds(std::int64_t seconds);
// The instant of a local wall-clock time in calendar seconds as above (0 is an instant here);
// none when the system cannot convert it.
[[nodiscard]] std::optional<std::int64_t> InstantOfLocalSeconds(std::int64_t seconds);

// "%d/%m/%Y %H:%M:%S" of the device time read back as local time. 0 gives the text of instant 0.
[[nodiscard]] std::string DeviceTimeToText(std::uint32_t deviceTime);

// Splits a device time into its calendar fields directly (no zone involved): year, month 1..12,
// day 1..31, hour, minute, second. Used where a date must be shown exactly as the meter counts it.
struct CivilTime {
    int year, month, day, hour, minute, second;
};
[[nodiscard]] CivilTime SplitDeviceTime(std::uint32_t deviceTime);
// The calendar fields of a count of seconds since 1970-01-01 00:00:00 without a zone, of any
// size (the inverse of CivilSeconds).
[[nodiscard]] CivilTime SplitCivilSeconds(std::int64_t seconds);
// Days since 1970-01-01 of a Gregorian date (proleptic; negative before 1970).
[[nodiscard]] std::int64_t DaysFromCivil(int year, int month, int day);
// The Gregorian date of a day count since 1970-01-01 (the inverse of DaysFromCivil).
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
// Seconds since 1970-01-01 00:00:00 of a calendar date and time, counted without a zone
// (negative before 1970, beyond 32 bits after 2106): a device time without its clamp.
[[nodiscard]] std::int64_t CivilSeconds(const CivilTime& c);
// The calendar fields of a broken-down time.
[[nodiscard]] CivilTime CivilOf(const std::tm& t);

}  // namespace tessaro
