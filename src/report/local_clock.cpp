#include "report/local_clock.h"

#include <ctime>

namespace tessaro {

namespace {

// Wall-clock seconds minus the instant: the zone's offset at that instant.
std::int64_t OffsetAt(std::int64_t instant) {
    return WallSeconds(instant) - instant;
}

// The first instant in (from, to] whose offset differs from the offset at `from`; the offset
// at `to` must differ.
std::int64_t FirstChange(std::int64_t from, std::int64_t to) {
    const std::int64_t offset = OffsetAt(from);
    std::int64_t lo = from;
    std::int64_t hi = to;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (OffsetAt(mid) == offset) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return hi;
}

// Whether a period begins at `instant`: its clock shows a multiple of the length, or it lies in
// another stretch of that length than the second before it.
bool BeginsPeriod(std::int64_t instant, std::int64_t length) {
    const std::int64_t wall = WallSeconds(instant);
    return FloorMod(wall, length) == 0 ||
           FloorDiv(wall, length) != FloorDiv(WallSeconds(instant - 1), length);
}

}  // namespace

std::int64_t PeriodSeconds(PeriodLength length) {
    switch (length) {
        case PeriodLength::Minute:
            return 60;
        case PeriodLength::FiveMinutes:
            return 300;
        case PeriodLength::FifteenMinutes:
            return 900;
        case PeriodLength::Hour:
            return 3600;
        case PeriodLength::Day:
            return 86400;
    }
    return 3600;
}

std::string_view PeriodLengthName(PeriodLength length) {
    switch (length) {
        case PeriodLength::Minute:
            return "1min";
        case PeriodLength::FiveMinutes:
            return "5min";
        case PeriodLength::FifteenMinutes:
            return "15min";
        case PeriodLength::Hour:
            return "1h";
        case PeriodLength::Day:
            return "1d";
    }
    return "1h";
}

std::optional<PeriodLength> ParsePeriodLength(std::string_view text) {
    for (const PeriodLength length :
         {PeriodLength::Minute, PeriodLength::FiveMinutes, PeriodLength::FifteenMinutes,
          PeriodLength::Hour, PeriodLength::Day}) {
        if (text == PeriodLengthName(length))
            return length;
    }
    return std::nullopt;
}

std::int64_t WallSeconds(std::int64_t instant) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(instant), local))
        return instant;
    return CivilSeconds(CivilOf(local));
}

CivilTime WallCivil(std::int64_t wall) {
    CivilTime c{};
    CivilFromDays(FloorDiv(wall, 86400), c.year, c.month, c.day);
    const std::int64_t rest = FloorMod(wall, 86400);
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    return c;
}

std::int64_t InstantOfWall(std::int64_t wall) {
    // The same reading as the samples' own times: the first of two instants, past a skip.
    return InstantOfLocalSeconds(wall).value_or(wall);
}

std::int64_t PeriodStartOf(std::int64_t instant, std::int64_t length) {
    // At most a few changes of offset fall into one period; each step back passes one.
    std::int64_t t = instant;
    for (int guard = 0; guard < 8; ++guard) {
        const std::int64_t offset = OffsetAt(t);
        const std::int64_t wall = t + offset;
        const std::int64_t candidate = t - FloorMod(wall, length);
        if (OffsetAt(candidate) == offset) {
            // The clock shows a multiple of the length there: a period begins. A change back and
            // forth within one period is not known in any zone.
            return candidate;
        }
        // The offset changed between the candidate and t: the last change before t.
        const std::int64_t change = FirstChange(candidate, t);
        if (BeginsPeriod(change, length))
            return change;
        t = change - 1;
    }
    return instant - FloorMod(WallSeconds(instant), length);
}

std::int64_t NextPeriodStart(std::int64_t start, std::int64_t length) {
    std::int64_t from = start;
    const std::int64_t key = FloorDiv(WallSeconds(start), length);
    for (int guard = 0; guard < 8; ++guard) {
        const std::int64_t offset = OffsetAt(from);
        const std::int64_t candidate = (key + 1) * length - offset;
        if (candidate <= from)
            return from + 1;
        if (OffsetAt(candidate) == offset)
            return candidate;
        const std::int64_t change = FirstChange(from, candidate);
        if (BeginsPeriod(change, length))
            return change;
        from = change;
    }
    return start + length;
}

}  // namespace tessaro
