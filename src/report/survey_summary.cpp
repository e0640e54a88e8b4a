/*
 * Works out the closing figures of a report: the whole campaign as one period, the calibrator's
 * drift, and the eight-hour exposure level with its verdict. The three calculations are
 * independent of each other. Both verdicts are chosen from values rounded to a tenth.
 */
#include "report/survey_summary.h"

#include <cmath>
#include <cstdio>

#include "model/number_format.h"
#include "report/survey_campaign.h"

namespace tessaro {

PeriodFigures WholeFigures(const Campaign& campaign, const std::vector<bool>* kept) {
    std::vector<double> high;
    for (const CampaignRecording& r : campaign.recordings)
        high.push_back(r.alarmHigh);
    FigureAccumulator acc(campaign.Sound(), high);
    std::int64_t start = 0;
    std::int64_t end = 0;
    for (std::size_t i = 0; i < campaign.samples.size(); ++i) {
        const SurveySample& s = campaign.samples[i];
        // Start and end are taken before the flag is tested, so leaving samples out does not
        // shorten the period.
        if (i == 0)
            start = s.instant;
        // The last sample need not end last: one at 100 with an interval of 60 reaches 160, past
        // one at 130 lasting 1.
        end = std::max(end, s.instant + static_cast<std::int64_t>(s.interval));
        if (kept == nullptr || (i < kept->size() && (*kept)[i]))
            acc.Add(s);
    }
    return acc.Finish(start, end);
}

namespace {

// A decimal point whatever LC_NUMERIC the windows run under.
std::string Decibels(double v) {
    return FormatFixed(v, 1) + " dB";
}

}  // namespace

CalibrationCheck CheckCalibration(std::optional<double> before, std::optional<double> after) {
    CalibrationCheck check;
    if (!before || !after || !std::isfinite(*before) || !std::isfinite(*after)) {
        check.text = "not given";
        return check;
    }
    const double d = *after - *before;
    check.difference = d;
    // Compared after rounding to the tenth printed, so the verdict agrees with the figure.
    const double shown = std::round(std::fabs(d) * 10) / 10;
    // The larger limit must be tested first. A drift of 0.54 shows as 0.5 and is within, 1.04
    // shows as 1.0 and is a warning, and 1.06 shows as 1.1 and is exceeded. The printed text keeps
    // the sign.
    if (shown > 1.0) {
        check.verdict = CalibrationCheck::Verdict::Exceeded;
        check.text = Decibels(d) + ": more than 1.0 dB, the measurement is not valid";
    } else if (shown > 0.5) {
        check.verdict = CalibrationCheck::Verdict::Warning;
        check.text = Decibels(d) + ": more than 0.5 dB";
    } else {
        check.verdict = CalibrationCheck::Verdict::Within;
        check.text = Decibels(d);
    }
    return check;
}

std::optional<WorkplaceExposure> ExposureOf(std::optional<double> laeq, double exposureHours) {
    // Written as !(x > 0) so that NaN is refused too; zero hours would have no logarithm.
    if (!laeq || !std::isfinite(*laeq) || !(exposureHours > 0) || !std::isfinite(exposureHours))
        return std::nullopt;
    WorkplaceExposure e;
    e.exposureHours = exposureHours;
    e.laeq = *laeq;
    // Spreads the energy over eight hours: 85 dB for 4 hours gives 85 - 3.01, about 82.0.
    e.lex8h = *laeq + 10 * std::log10(exposureHours / 8.0);
    const double shown = std::round(e.lex8h * 10) / 10;
    // The limit value itself is not above the limit, while the action values include their own
    // figure: 87.04 rounds to 87.0 and falls to the upper action value, and 84.96 rounds to 85.0
    // and reaches it.
    if (shown > 87)
        e.verdict = "above the exposure limit value (87 dB(A))";
    else if (shown >= 85)
        e.verdict = "at or above the upper exposure action value (85 dB(A))";
    else if (shown >= 80)
        e.verdict = "at or above the lower exposure action value (80 dB(A))";
    else
        e.verdict = "below the lower exposure action value (80 dB(A))";
    return e;
}

}  // namespace tessaro
