#include "archive/survey_rules.h"

#include <charconv>
#include <cmath>

namespace tessaro::archive {

CalibrationParse ParseCalibration(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    CalibrationParse parse;
    if (text.empty()) {
        parse.ok = true;
        return parse;
    }
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (ec != std::errc{} || ptr != end || !std::isfinite(v) || v < kCalibrationLowest ||
        v > kCalibrationHighest) {
        parse.error = "expects decibels from 0 to 200";
        return parse;
    }
    parse.ok = true;
    parse.value = v;
    return parse;
}

}  // namespace tessaro::archive
