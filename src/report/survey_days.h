#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/period_figures.h"

namespace tessaro {

struct Campaign;

// The ratings of a day's noise: Lden (EU: day, evening and night), Ldn (ISO 1996-1), DNL (US)
// and CNEL (California).
enum class DayPreset { Lden, Ldn, Dnl, Cnel };

[[nodiscard]] std::string_view DayPresetName(DayPreset preset);  // "lden", "ldn", "dnl", "cnel"
[[nodiscard]] std::optional<DayPreset> ParseDayPreset(std::string_view text);
// The rating's own name as columns show it: "Lden", "Ldn", "DNL" or "CNEL".
[[nodiscard]] std::string_view CompositeName(DayPreset preset);

// A stretch of the clock, in minutes after midnight; it runs past midnight when `end` is not
// after `start` (23:00-07:00).
struct ClockRange {
    int start = 0;
    int end = 0;
    [[nodiscard]] int Minutes() const { return ((end - start) % 1440 + 1440) % 1440; }
    friend bool operator==(const ClockRange&, const ClockRange&) = default;
};

// "HH:MM-HH:MM", and back.
[[nodiscard]] std::optional<ClockRange> ParseClockRange(std::string_view text);
[[nodiscard]] std::string ClockRangeText(const ClockRange& range);

// How the days are rated: the day, evening (when the preset has one) and night of the clock and
// the penalties added to the evening's and the night's level.
struct DayRating {
    DayPreset preset = DayPreset::Lden;
    ClockRange day;
    std::optional<ClockRange> evening;
    ClockRange night;
    double eveningPenalty = 0;
    double nightPenalty = 0;
};

// The bounds and penalties of a preset: lden 07-19, 19-23 +5 dB, 23-07 +10 dB; ldn and dnl
// 07-22, 22-07 +10 dB; cnel 07-19, 19-22 +5 dB, 22-07 +10 dB.
[[nodiscard]] DayRating PresetRating(DayPreset preset);

// Why a rating cannot be used, or none: its periods must follow each other around the clock
// (day, evening, night and back to the day), each at least a minute long.
[[nodiscard]] std::optional<std::string> CheckRating(const DayRating& rating);

// The composite of a day from its period levels and the periods' hours:
// 10·lg{(1/24)[h_d·10^(Ld/10) + h_e·10^((Le+P_e)/10) + h_n·10^((Ln+P_n)/10)]}. None unless every
// period has a level.
[[nodiscard]] std::optional<double> CompositeLevel(const DayRating& rating,
                                                   const std::optional<double>& day,
                                                   const std::optional<double>& evening,
                                                   const std::optional<double>& night);

// One survey day: from the start of its day period to the next day's, named by its first date.
struct SurveyDay {
    CivilTime date{};     // year, month and day of its start
    PeriodFigures whole;  // the count, coverage and alarms of the whole day
    PeriodFigures day;    // each period: its levels, maximum and minimum (no L10 or L90)
    std::optional<PeriodFigures> evening;
    PeriodFigures night;
    std::optional<double> composite;  // blank when a period holds no kept sample
};

struct SurveyDaysResult {
    std::vector<SurveyDay> days;
    std::string error;
};

// Every survey day from the first sample's to the last's (sound campaigns). With `kept`, only
// the flagged samples count.
[[nodiscard]] SurveyDaysResult ComputeSurveyDays(const Campaign& campaign, const DayRating& rating,
                                                 const std::vector<bool>* kept = nullptr);

}  // namespace tessaro
