#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro::archive {

// A calibration check before or after a survey, in decibels, in the shape the archive's callers
// take it; the rule itself is the report layer's (ParseCalibrationLevel in report/survey_form),
// the one the Survey Fields dialog and tessaro-cli report use.
inline constexpr double kCalibrationLowest = 0;
inline constexpr double kCalibrationHighest = 200;

struct CalibrationParse {
    bool ok = false;
    std::optional<double> value;  // empty text: no value (clears it)
    std::string error;            // why not, when !ok: "expects decibels from 0 to 200"
};

// Reads a calibration value as a person types it: an empty text is none; otherwise a number
// (a decimal point, no locale) from 0 to 200, with nothing after it but spaces.
[[nodiscard]] CalibrationParse ParseCalibration(std::string_view text);

}  // namespace tessaro::archive
