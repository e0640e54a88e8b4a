/*
 * Splits a campaign into survey days that begin when the rating's day period begins, not at
 * midnight, and gives figures for the day, evening and night of each. ComputeSurveyDays checks the
 * rating, sorts the samples into one bucket per survey day by their local clock, then finishes
 * each bucket with the real instants of its limits. CompositeLevel joins the period levels, with
 * penalties, into one level. The other functions supply the presets and convert names and clock
 * ranges to and from text.
 */
#include "report/survey_days.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "report/local_clock.h"
#include "report/survey_campaign.h"
#include "report/survey_periods.h"

namespace tessaro {

namespace {

constexpr int kMinutesPerDay = 1440;

// A start above the end means the range passes midnight: Hours(23, 7) is 1380 to 420.
ClockRange Hours(int from, int to) {
    return {from * 60, to * 60};
}

bool TwoDigits(std::string_view text, int& out) {
    // Testing the characters one by one refuses signs and spaces, which a number parser might
    // accept. The output is left alone on failure.
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return false;
    out = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

std::optional<int> ClockMinute(std::string_view text) {
    int hour = 0;
    int minute = 0;
    // The length is tested first, so the character and both substrings exist. Hour 24 is accepted
    // only as 24:00.
    if (text.size() != 5 || text[2] != ':' || !TwoDigits(text.substr(0, 2), hour) ||
        !TwoDigits(text.substr(3, 2), minute) || hour > 24 || minute > 59 ||
        (hour == 24 && minute != 0)) {
        return std::nullopt;
    }
    // 24:00 wraps to minute 0, so a range written up to 24:00 equals one up to 00:00.
    return (hour * 60 + minute) % kMinutesPerDay;
}

// The figures of the parts of one survey day while its samples come in.
struct DayBucket {
    // The whole day asks for counts only, because its combined level is built from the levels of
    // the three periods.
    DayBucket(bool sound, std::span<const double> alarms)
        : whole(sound, alarms, FigureDetail::CountsOnly),
          day(sound, alarms, FigureDetail::NoExceeded),
          evening(sound, alarms, FigureDetail::NoExceeded),
          night(sound, alarms, FigureDetail::NoExceeded) {}
    FigureAccumulator whole;
    FigureAccumulator day;
    FigureAccumulator evening;
    FigureAccumulator night;
};

}  // namespace

std::string_view DayPresetName(DayPreset preset) {
    switch (preset) {
        case DayPreset::Lden:
            return "lden";
        case DayPreset::Ldn:
            return "ldn";
        case DayPreset::Dnl:
            return "dnl";
        case DayPreset::Cnel:
            return "cnel";
    }
    // Reached only by a value outside the enumeration.
    return "lden";
}

// The names are compared exactly, so "Lden" is refused where "lden" is taken. A new preset has to
// be added to this list as well as to the switches.
std::optional<DayPreset> ParseDayPreset(std::string_view text) {
    for (const DayPreset p : {DayPreset::Lden, DayPreset::Ldn, DayPreset::Dnl, DayPreset::Cnel}) {
        if (text == DayPresetName(p))
            return p;
    }
    return std::nullopt;
}

std::string_view CompositeName(DayPreset preset) {
    switch (preset) {
        case DayPreset::Lden:
            return "Lden";
        case DayPreset::Ldn:
            return "Ldn";
        case DayPreset::Dnl:
            return "DNL";
        case DayPreset::Cnel:
            return "CNEL";
    }
    return "Lden";
}

std::optional<ClockRange> ParseClockRange(std::string_view text) {
    // The split is at the first dash; a second one ends up in the right-hand part, which then
    // fails the length test. "07:00-19:00" gives 420 and 1140.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto from = ClockMinute(text.substr(0, dash));
    const auto to = ClockMinute(text.substr(dash + 1));
    if (!from || !to)
        return std::nullopt;
    return ClockRange{*from, *to};
}

std::string ClockRangeText(const ClockRange& range) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d-%02d:%02d", range.start / 60, range.start % 60,
                  range.end / 60, range.end % 60);
    return text;
}

DayRating PresetRating(DayPreset preset) {
    DayRating r;
    r.preset = preset;
    switch (preset) {
        case DayPreset::Lden:
            r.day = Hours(7, 19);
            r.evening = Hours(19, 23);
            r.night = Hours(23, 7);
            r.eveningPenalty = 5;
            r.nightPenalty = 10;
            break;
        case DayPreset::Ldn:
        // These two share their hours and penalty and differ only in name. They set no evening, so
        // its fields keep their defaults.
        case DayPreset::Dnl:
            r.day = Hours(7, 22);
            r.night = Hours(22, 7);
            r.nightPenalty = 10;
            break;
        case DayPreset::Cnel:
            r.day = Hours(7, 19);
            r.evening = Hours(19, 22);
            r.night = Hours(22, 7);
            r.eveningPenalty = 5;
            r.nightPenalty = 10;
            break;
    }
    return r;
}

std::optional<std::string> CheckRating(const DayRating& r) {
    // Each period has to end on the very minute the next begins, and the night has to lead back to
    // the day. An evening up to 22:00 with a night from 23:00 fails, as 1320 is not 1380.
    const bool chained = r.evening
                             ? r.day.end == r.evening->start && r.evening->end == r.night.start &&
                                   r.night.end == r.day.start
                             : r.day.end == r.night.start && r.night.end == r.day.start;
    if (!chained) {
        return std::string(r.evening ? "the day, evening and night" : "the day and night") +
               " must follow each other around the clock (day " + ClockRangeText(r.day) +
               (r.evening ? ", evening " + ClockRangeText(*r.evening) : std::string()) +
               ", night " + ClockRangeText(r.night) + ")";
    }
    if (r.day.Minutes() == 0 || r.night.Minutes() == 0 || (r.evening && r.evening->Minutes() == 0))
        return std::string("each period must last at least a minute");
    // An infinite or undefined penalty would spread into every composite level.
    if (!std::isfinite(r.eveningPenalty) || !std::isfinite(r.nightPenalty))
        return std::string("the penalties must be numbers");
    return std::nullopt;
}

std::optional<double> CompositeLevel(const DayRating& r, const std::optional<double>& day,
                                     const std::optional<double>& evening,
                                     const std::optional<double>& night) {
    // A missing period gives no composite at all, instead of one taken over fewer hours.
    if (!day || !night || (r.evening && !evening))
        return std::nullopt;
    // Hours weight the energies; the sum of the hours is the whole day, 24.
    EnergyMean sum;
    // With the Lden preset, 60 by day, 55 in the evening and 50 at night become 60, 60 and 60
    // after penalties, over 12 + 4 + 8 hours, so the composite is 60.
    sum.Add(*day, r.day.Minutes() / 60.0);
    if (r.evening)
        sum.Add(*evening + r.eveningPenalty, r.evening->Minutes() / 60.0);
    sum.Add(*night + r.nightPenalty, r.night.Minutes() / 60.0);
    return sum.LevelPer(24.0);
}

SurveyDaysResult ComputeSurveyDays(const Campaign& campaign, const DayRating& rating,
                                   const std::vector<bool>* kept) {
    SurveyDaysResult result;
    if (auto problem = CheckRating(rating)) {
        result.error = *problem;
        return result;
    }
    const std::vector<SurveySample>& samples = campaign.samples;
    // A campaign without samples is not an error; it yields no days.
    if (samples.empty())
        return result;
    const std::int64_t dayStart = std::int64_t{rating.day.start} * 60;
    const std::int64_t dayLength = std::int64_t{rating.day.Minutes()} * 60;
    const std::int64_t eveningLength =
        rating.evening ? std::int64_t{rating.evening->Minutes()} * 60 : 0;
    // Rounding down puts the hours before the day period into the previous survey day. With a
    // start at 07:00, 02:00 gives a negative offset of 18000 seconds and so belongs to the day
    // before.
    auto dayOf = [&](std::int64_t wall) { return FloorDiv(wall - dayStart, 86400); };

    std::int64_t first = dayOf(samples.front().wall);
    std::int64_t last = first;
    for (const SurveySample& s : samples) {
        // Samples are ordered by instant, while the local clock can step back, so all are searched
        // for the first and last day.
        first = std::min(first, dayOf(s.wall));
        last = std::max(last, dayOf(s.wall));
    }
    // The difference is one less than the number of days, hence the test for equality too. It
    // comes before the buckets are allocated, so a stray date cannot demand a huge number of them.
    if (last - first >= static_cast<std::int64_t>(kMostPeriods)) {
        result.error = "more than " + std::to_string(kMostPeriods) + " survey days";
        return result;
    }
    // The buckets are built with a view of this list, so it is declared before them and outlives
    // them.
    const std::vector<double> alarms = HighAlarms(campaign);
    const bool sound = campaign.Sound();
    std::vector<DayBucket> buckets;
    buckets.reserve(static_cast<std::size_t>(last - first + 1));
    // Days without samples get a bucket too, which lets a day number minus the first serve as
    // index.
    for (std::int64_t d = first; d <= last; ++d)
        buckets.emplace_back(sound, alarms);

    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Without a filter all samples count; with one, a sample beyond its end is left out.
        if (kept != nullptr && !(i < kept->size() && (*kept)[i]))
            continue;
        const SurveySample& s = samples[i];
        DayBucket& bucket = buckets[static_cast<std::size_t>(dayOf(s.wall) - first)];
        bucket.whole.Add(s);
        // For Lden, 01:30 lies 66600 seconds into the survey day. Day and evening together last
        // 57600, so it falls in the night. Without an evening its length is 0 and the middle
        // branch is never taken.
        const std::int64_t into = FloorMod(s.wall - dayStart, 86400);
        if (into < dayLength) {
            bucket.day.Add(s);
        } else if (into < dayLength + eveningLength) {
            bucket.evening.Add(s);
        } else {
            bucket.night.Add(s);
        }
    }

    for (std::int64_t d = first; d <= last; ++d) {
        DayBucket& bucket = buckets[static_cast<std::size_t>(d - first)];
        const std::int64_t base = d * 86400 + dayStart;
        // Each limit is converted from local clock to instant separately, so a change of the
        // clocks can make a period longer or shorter than its nominal hours.
        const std::int64_t start = InstantOfWall(base);
        const std::int64_t eveningStart = InstantOfWall(base + dayLength);
        const std::int64_t nightStart = InstantOfWall(base + dayLength + eveningLength);
        const std::int64_t end = InstantOfWall(base + 86400);
        SurveyDay day;
        day.date = WallCivil(base);
        day.whole = bucket.whole.Finish(start, end);
        day.day = bucket.day.Finish(start, eveningStart);
        if (rating.evening)
            day.evening = bucket.evening.Finish(eveningStart, nightStart);
        day.night = bucket.night.Finish(nightStart, end);
        day.composite = CompositeLevel(rating, day.day.level,
                                       day.evening ? day.evening->level : std::optional<double>(),
                                       day.night.level);
        result.days.push_back(std::move(day));
    }
    return result;
}

}  // namespace tessaro
