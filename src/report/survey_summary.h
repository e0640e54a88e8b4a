#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/period_figures.h"

namespace tessaro {

struct Campaign;

// The figures of a whole campaign, from its first sample to the end of its last one's interval;
// with `kept`, of the samples flagged only (the others count as missing time).
[[nodiscard]] PeriodFigures WholeFigures(const Campaign& campaign,
                                         const std::vector<bool>* kept = nullptr);

// The calibrator check before and after a measurement: their difference, and how it stands
// against the usual tolerances (a drift past 0.5 dB warns, past 1.0 dB fails the measurement).
struct CalibrationCheck {
    enum class Verdict { NotGiven, Within, Warning, Exceeded };
    Verdict verdict = Verdict::NotGiven;
    std::optional<double> difference;  // after - before, dB
    std::string text;                  // "0.3 dB", "1.2 dB: more than 1.0 dB", "not given"
};
[[nodiscard]] CalibrationCheck CheckCalibration(std::optional<double> before,
                                                std::optional<double> after);

// Daily personal noise exposure of a workplace: LEX,8h = LAeq,Te + 10·lg(Te / 8 h) over the
// exposure time Te, against the action values of the workplace-noise rules (lower 80, upper
// 85 dB(A)) and the exposure limit (87 dB(A)).
struct WorkplaceExposure {
    double exposureHours = 0;
    double laeq = 0;
    double lex8h = 0;
    std::string verdict;  // in plain words, e.g. "above the upper exposure action value"
};
[[nodiscard]] std::optional<WorkplaceExposure> ExposureOf(std::optional<double> laeq,
                                                          double exposureHours);

}  // namespace tessaro
