#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "report/record_list.h"

namespace tessaro {

struct MeterParamText;

// A browse choice of the Record view turned into bounds and the text the summary shows.
struct BrowseChoice {
    std::optional<BrowseBounds> bounds;  // none: all samples
    std::u16string filterText;
};

inline constexpr int kMinBrowseDays = 1;
inline constexpr int kMaxBrowseDays = 300;
inline constexpr int kMinBrowseMonths = 1;
inline constexpr int kMaxBrowseMonths = 30;

// The form's range message for a days or months count outside its range, or none when it is
// inside ("Enter an integer between 1 and 300.").
[[nodiscard]] std::optional<std::u16string> CheckBrowseDays(long long days);
[[nodiscard]] std::optional<std::u16string> CheckBrowseMonths(long long months);

// All samples.
[[nodiscard]] BrowseChoice BrowseAll();
// From `days` whole days before `now` up to `now`.
[[nodiscard]] BrowseChoice BrowseDays(int days, std::time_t now);
// From the same day and time of day `months` calendar months before `now` up to `now`; a day
// beyond the end of that month carries over into the next (31 March minus one month is 3 March).
[[nodiscard]] BrowseChoice BrowseMonths(int months, std::time_t now);

// A calendar date, month 1..12.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};
// The local date of an instant (what a date picker holding it shows).
[[nodiscard]] CalendarDate LocalDate(std::time_t t);
// "YYYY-MM-DD" as a valid Gregorian date, or none.
[[nodiscard]] std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// The dates a meter's clock can count (its 32 bits of seconds from 1970): a browse date outside
// them names no time a record holds, and a typo such as 0001-01-01 is caught instead of shown.
inline constexpr CalendarDate kFirstClockDate{1970, 1, 1};
inline constexpr CalendarDate kLastClockDate{2106, 2, 7};
// "Enter a date from 1970-01-01 to 2106-02-07." for a date outside them, or none.
[[nodiscard]] std::optional<std::u16string> CheckBrowseDate(CalendarDate date);

// From 00:00:00 local time of `first` to 23:59:59 local time of `last`. A first day after the
// last one matches nothing.
[[nodiscard]] BrowseChoice BrowseDateRange(CalendarDate first, CalendarDate last);

// "SN:%s Test Name:%s " of a recording's parameter texts (with the trailing blank).
[[nodiscard]] std::u16string RecordHeaderText(const MeterParamText& text);
// The Record view's summary: "%s Total Records:%d Browse:%s Records:%d".
[[nodiscard]] std::u16string RecordSummaryText(std::u16string_view headerText,
                                               std::size_t sampleCount,
                                               std::u16string_view filterText,
                                               std::size_t rowsShown);

}  // namespace tessaro
