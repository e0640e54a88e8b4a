#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/device_time.h"
#include "report/record_list.h"

namespace tessaro {

// Figures of the rows a record list shows, in the unit shown (dB, lux or FC).
struct RecordSummary {
    std::int32_t deviceType = 0;
    bool footCandles = false;
    bool cWeighting = false;  // sound: C frequency weighting, else A
    int valueDecimals = 0;
    std::size_t count = 0;
    CivilTime firstTime{};  // wall-clock times of the first and last row (when count > 0)
    CivilTime lastTime{};
    double minimum = 0;
    double maximum = 0;
    double mean = 0;
    // Sound only: the energy-average level, 10 * log10 of the mean of 10^(L/10).
    std::optional<double> equivalentLevel;
};

[[nodiscard]] RecordSummary Summarize(const RecordRows& rows);

// The summary as label/value rows for printing: "Samples", "First Time", "Last Time",
// "Minimum", "Maximum", "Mean" and, for sound, the energy mean named after the weighting the
// levels were taken with ("LAeq" or "LCeq"), the value labels with their unit, for example
// "Maximum(dB)". Without rows only "Samples" carries a value.
struct SummaryRow {
    std::u16string label;
    std::u16string value;
};
[[nodiscard]] std::vector<SummaryRow> SummaryRows(const RecordSummary& summary);

// The unit of the values shown: "dB", "Lux" or "FC".
[[nodiscard]] std::u16string_view ValueUnit(std::int32_t deviceType, bool footCandles);

}  // namespace tessaro
