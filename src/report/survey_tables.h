#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/device_time.h"

namespace tessaro {

struct Campaign;
struct DayRating;
struct PeriodFigures;
struct SurveyDay;
struct SurveyMark;

// One cell of a survey table: its text as printed and, for a sheet, what it is.
struct SurveyCell {
    enum class Kind { Blank, Text, Count, Number, DateTime, Date, Duration };
    Kind kind = Kind::Blank;
    std::string text;   // UTF-8, as the command line prints it
    double number = 0;  // Count and Number: the number printed; Duration: seconds
    int decimals = 0;
    CivilTime time{};  // DateTime, Date
};

// A survey listing: the titles and one row of cells per period, day or mark. The command line
// prints it as CSV lines; the workbook writes its cells as numbers and dates.
struct SurveyTable {
    std::vector<std::string> titles;
    std::vector<std::vector<SurveyCell>> rows;
};

// Periods: Start,End,Samples,Coverage(%), then sound LAeq(dB) (LCeq with C weighting), Lmax,
// Lmin, L10, L90; light Mean, Minimum, Maximum in the unit shown and Exposure(Lux·h) or
// (FC·h). Times as YYYY-MM-DD HH:MM:SS, figures with one decimal, blank where not defined.
[[nodiscard]] SurveyTable PeriodsTable(const Campaign& campaign,
                                       std::span<const PeriodFigures> periods);

// Sound days: Date,Samples,Coverage(%),Ld(dB)[,Le(dB)],Ln(dB),<composite>(dB),Lmax Night(dB),
// with the composite named by the preset (Lden, Ldn, DNL, CNEL). With `alarmCounts`, the
// samples above the high alarm in each period follow ("Above High Day", ...).
[[nodiscard]] SurveyTable SoundDaysTable(const DayRating& rating, std::span<const SurveyDay> days,
                                         bool alarmCounts = false);

// Light days (1-day periods): Date,Samples,Coverage(%),Mean,Minimum,Maximum,Exposure, then the
// time in each daylight band as h:mm:ss ("Below 100 lx", "100-300 lx", "300-3000 lx",
// "Above 3000 lx").
[[nodiscard]] SurveyTable LightDaysTable(const Campaign& campaign,
                                         std::span<const PeriodFigures> days);

// Marks: From,To,Kind,Note,Author,Created.
[[nodiscard]] SurveyTable MarksTable(std::span<const SurveyMark> marks);

// The figures of `kept` beside those of `all` (same rows): after the first `keyColumns`
// columns of `all` come its figures, then those of `kept`, titled with " Excluding marks".
[[nodiscard]] SurveyTable SideBySide(const SurveyTable& all, const SurveyTable& kept,
                                     std::size_t keyColumns);

// The cells of a row as printed.
[[nodiscard]] std::vector<std::string> RowTexts(const std::vector<SurveyCell>& row);

}  // namespace tessaro
