/*
 * Turns a choice of days, months or dates into a pair of instants in seconds and the text
 * describing it, and composes the header and summary lines that show that text. The check
 * functions hand back a message and correct nothing, while the functions building a choice do not
 * check their arguments, so counts and dates have to be checked first. A date given as text goes
 * through ParseIsoDate for its form, CheckBrowseDate for its range and then BrowseDateRange. Days
 * are counted in seconds, but months and dates go through local calendar time.
 */
#include "report/browse_filter.h"

#include <array>
#include <charconv>
#include <tuple>

#include "model/device_time.h"
#include "model/meter_texts.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

// Gives an empty text when the instant has no local time, so a filter text then shows empty
// brackets.
std::u16string DateText(std::time_t t) {
    std::tm local{};
    if (!LocalTime(t, local))
        return {};
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%d/%m/%Y", &local);
    return WidenBytes(std::string_view(text.data(), n));
}

std::u16string Decimal(long long v) {
    return WidenBytes(std::to_string(v));
}

// Both ends belong to the range. A returned text means the value was refused; no value means it is
// fine.
std::optional<std::u16string> CheckRange(long long v, int low, int high) {
    if (v >= low && v <= high)
        return std::nullopt;
    return u"Enter an integer between " + Decimal(low) + u" and " + Decimal(high) + u".";
}

// mktime of a local wall-clock time; the system decides on daylight saving and carries fields
// that run past their range (a 31st in a 30-day month becomes the 1st of the next).
std::time_t MakeLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, while the arguments carry the calendar's
    // own numbers.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

std::optional<std::u16string> CheckBrowseDays(long long days) {
    return CheckRange(days, kMinBrowseDays, kMaxBrowseDays);
}

std::optional<std::u16string> CheckBrowseMonths(long long months) {
    return CheckRange(months, kMinBrowseMonths, kMaxBrowseMonths);
}

BrowseChoice BrowseAll() {
    return {std::nullopt, u"All"};
}

BrowseChoice BrowseDays(int days, std::time_t now) {
    BrowseChoice choice;
    // A day is a fixed 86400 seconds here, so when the clocks change in between, the start falls
    // at a different local time of day than `now`.
    choice.bounds = BrowseBounds{static_cast<std::int64_t>(now) - std::int64_t{days} * 86400,
                                 static_cast<std::int64_t>(now)};
    choice.filterText = u"Current date[" + DateText(now) + u"],forward " + Decimal(days) + u" days";
    return choice;
}

BrowseChoice BrowseMonths(int months, std::time_t now) {
    BrowseChoice choice;
    std::tm local{};
    // Stays at `now` if the local time cannot be found, which leaves a range of one instant.
    std::int64_t from = now;
    if (LocalTime(now, local)) {
        // Count months from year 0 so that going back across a year boundary needs no special case.
        const long long k = 12LL * (local.tm_year + 1900) + local.tm_mon - months;
        // Rounds down for negative counts as well, which keeps k - year * 12 within 0..11. Two
        // months before January 2024: k = 12 * 2024 + 0 - 2 = 24286, year 2023, remainder 10, so
        // month 11, November 2023.
        const long long year = k >= 0 ? k / 12 : (k - 11) / 12;
        const int month = static_cast<int>(k - year * 12) + 1;
        from = MakeLocal(static_cast<int>(year), month, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
    }
    choice.bounds = BrowseBounds{from, static_cast<std::int64_t>(now)};
    choice.filterText =
        u"Current date[" + DateText(now) + u"],forward " + Decimal(months) + u" months";
    return choice;
}

// An instant without a local time gives the date 0-0-0, which is outside the range CheckBrowseDate
// accepts.
CalendarDate LocalDate(std::time_t t) {
    std::tm local{};
    if (!LocalTime(t, local))
        return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // The digits are tested one by one because from_chars would take a minus sign, and would stop
    // quietly at a stray character after the first digit. With digits alone, its error code is
    // enough.
    auto number = [&](std::size_t at, std::size_t length, int& out) {
        const char* first = text.data() + at;
        const char* last = first + length;
        for (const char* p = first; p != last; ++p) {
            if (*p < '0' || *p > '9')
                return false;
        }
        return std::from_chars(first, last, out).ec == std::errc();
    };
    CalendarDate date;
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day)) {
        return std::nullopt;
    }
    // The month has to be in range before the day count below uses it; the upper end of the day is
    // left to that count.
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return std::nullopt;
    // The day must exist: the day after it is the first of the next month, or still this month.
    const std::int64_t next = DaysFromCivil(date.year, date.month, date.day) + 1;
    const std::int64_t firstOfNext = date.month == 12 ? DaysFromCivil(date.year + 1, 1, 1)
                                                      : DaysFromCivil(date.year, date.month + 1, 1);
    // The day after 28 February 2023 is 1 March, equal to the first of the next month, and passes;
    // the day after a 30 February would lie beyond it.
    if (next > firstOfNext)
        return std::nullopt;
    return date;
}

std::optional<std::u16string> CheckBrowseDate(CalendarDate date) {
    // Tuples compare year first, then month, then day, which is calendar order. The first and last
    // clock dates themselves are accepted.
    const auto key = [](const CalendarDate& d) { return std::tuple(d.year, d.month, d.day); };
    if (key(date) >= key(kFirstClockDate) && key(date) <= key(kLastClockDate))
        return std::nullopt;
    return std::u16string(u"Enter a date from 1970-01-01 to 2106-02-07.");
}

BrowseChoice BrowseDateRange(CalendarDate first, CalendarDate last) {
    BrowseChoice choice;
    const std::time_t from = MakeLocal(first.year, first.month, first.day, 0, 0, 0);
    // The last day counts in full, up to its final second, so the same date given twice covers
    // that one day.
    const std::time_t to = MakeLocal(last.year, last.month, last.day, 23, 59, 59);
    choice.bounds = BrowseBounds{from, to};
    // The text is made from the computed instants, not from the dates passed in, so it shows the
    // days the bounds really fall on.
    choice.filterText = u"Date from[" + DateText(from) + u"] to [" + DateText(to) + u"]";
    return choice;
}

std::u16string RecordHeaderText(const MeterParamText& text) {
    return u"SN:" + std::u16string(text.serialNumber.View()) + u" Test Name:" +
           std::u16string(text.testName.View()) + u" ";
}

std::u16string RecordSummaryText(std::u16string_view headerText, std::size_t sampleCount,
                                 std::u16string_view filterText, std::size_t rowsShown) {
    // The header from RecordHeaderText ends in a blank and the next piece starts with one, so two
    // blanks stand between them. The first count is of all samples, the last of the rows shown.
    std::u16string text(headerText);
    text += u" Total Records:" + Decimal(static_cast<long long>(sampleCount));
    text += u" Browse:";
    text += filterText;
    text += u" Records:" + Decimal(static_cast<long long>(rowsShown));
    return text;
}

}  // namespace tessaro
