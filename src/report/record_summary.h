#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/device_time.h"
#include "report/record_list.h"
#include "report/record_statistics.h"
#include "report/survey_tables.h"

namespace tessaro {

// How a statistic is written where a value can have a type (a workbook cell).
enum class SummaryKind {
    Count,     // a whole number
    Number,    // a number with `decimals` decimals
    Time,      // a wall-clock date and time
    Duration,  // a time span in seconds, printed as hours:minutes:seconds
};

// One statistic as label and value, the same in the Record view, `tessaro-cli info` and the
// exports. The value is empty when the figure is not defined (no rows, no interval).
struct SummaryRow {
    std::u16string label;
    std::u16string value;  // as printed
    SummaryKind kind = SummaryKind::Number;
    double number = 0;  // Count, Number: the number printed; Duration: seconds
    int decimals = 0;   // Number
    CivilTime time{};   // Time

    [[nodiscard]] bool Defined() const { return !value.empty(); }
};

// The statistics as rows, in this order: "Samples", "First Time", "Last Time", "Duration", then
//  - sound: the energy mean named after the weighting ("LAeq" or "LCeq"), "Lmax", "Lmin",
//    "L10", "L50", "L90";
//  - light: "Minimum", "Mean", "Maximum", "Uniformity" (minimum / mean), "Exposure" (in
//    unit·h);
// and the time spent above the high alarm and below the low alarm, "Above High Alarm" and
// "Below Low Alarm" (short, so the list fits beside the others). Levels carry their unit, e.g.
// "LAeq(dB)", "Mean(FC)", "Exposure(Lux·h)". Readings keep the list's decimals, averages get
// one more; times read "dd/mm/yyyy HH:MM:SS", durations "H:MM:SS" with any number of hours.
[[nodiscard]] std::vector<SummaryRow> SummaryRows(const RecordStatistics& statistics);

// The unit of the values shown: "dB", "Lux" or "FC".
[[nodiscard]] std::u16string_view ValueUnit(std::int32_t deviceType, bool footCandles);

// "H:MM:SS" of a span of whole seconds (no day count: 30 hours read "30:00:00").
[[nodiscard]] std::u16string DurationText(std::int64_t seconds);

// What the exports write beside the two lists: the wall-clock time of each record row, for a
// date-time column next to "Time" (one per row, else no such column), and the statistics of
// those rows. Empty: the lists alone.
//
// With `survey`, the workbook also gets the sheets "Periods", "Days" and "Marks" (its
// `periods`, `days` and `marks` tables) and the CSV file one line per mark after the
// statistics: "Mark", then the mark's cells.
struct ExportExtras {
    std::optional<std::vector<CivilTime>> rowTimes;
    std::vector<SummaryRow> statistics;
    bool survey = false;
    SurveyTable periods;
    SurveyTable days;
    SurveyTable marks;
};

[[nodiscard]] ExportExtras ExportExtrasOf(const RecordRows& rows);

}  // namespace tessaro
