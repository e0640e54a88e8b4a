#include "render/trend_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/meter_profile.h"

namespace tessaro {

namespace {

constexpr std::array<ZoomChoice, 8> kXZoom{{
    {u"Zoom Out 10X", 10.0},
    {u"Zoom Out 5X", 5.0},
    {u"Zoom Out 2X", 2.0},
    {u"Restore(1x)", 1.0},
    {u"Zoom In 2X", 0.5},
    {u"Zoom In 5X", 0.2},
    {u"Zoom In 10X", 0.1},
    {u"Whole Recording", 0.0},
}};

constexpr std::array<ZoomChoice, 7> kYZoom{{
    {u"Restore(1x)", 1.0},
    {u"Zoom In 1.2X", 1.2},
    {u"Zoom In 1.5X", 1.5},
    {u"Zoom In 2X", 2.0},
    {u"Zoom In 4X", 4.0},
    {u"Zoom In 8X", 8.0},
    {u"Zoom In 16X", 16.0},
}};

// trunc(v + round) div unit * unit, in whole numbers.
double RoundUp(double v, double round, long long unit) {
    const auto whole = static_cast<long long>(std::trunc(v + round));
    return static_cast<double>(whole / unit * unit);
}

}  // namespace

XAxisPlan PlanXAxis(std::size_t rowsShown) {
    XAxisPlan plan;
    const long long last = std::max<long long>(static_cast<long long>(rowsShown) - 1, 6);
    plan.last = static_cast<int>(last);
    constexpr int kLongestTick = 100;
    plan.tickStep = static_cast<int>(std::clamp<long long>((last + 5) / 6, 2, kLongestTick));
    // Five ticks alone fall short of the range whenever six of them had to be rounded up (18
    // points would show 15): up to five of the longest ticks the window holds the whole range.
    plan.viewWidth = static_cast<int>(
        std::max<long long>(5 * plan.tickStep, std::min<long long>(last, 5 * kLongestTick)));
    return plan;
}

float TrendTop(std::int32_t deviceType, double maximum, double alarmHigh) {
    // Sound rounds up to tens, light to hundreds (any other type as sound); the rounding is done
    // again after the alarm raised the top, so the axis always ends on a round number.
    const MeterProfile& profile = MeterProfileOr(deviceType, kSoundMeter);
    const double round = profile.trendRoundUp;
    const long long unit = profile.trendTopUnit;
    double top = RoundUp(maximum, round, unit);
    if (top <= 10)
        top = 10;
    if (top < alarmHigh)
        top = alarmHigh;
    return static_cast<float>(RoundUp(top, round, unit));
}

float FitTickStep(float yMin, float yMax, int divisions) {
    float step = (yMax - yMin) / static_cast<float>(divisions);
    if (step > 20)
        step = std::trunc(step / static_cast<float>(divisions)) * static_cast<float>(divisions);
    return step;
}

float RoundTickStep(float yMin, float yMax, int divisions) {
    const double span = static_cast<double>(yMax) - yMin;
    if (!(span > 0) || divisions < 1)
        return FitTickStep(yMin, yMax, std::max(divisions, 1));
    const double wanted = static_cast<double>(divisions);
    double best = 0;
    double bestMiss = 0;
    bool bestEnds = false;
    const int decade = static_cast<int>(std::floor(std::log10(span / wanted)));
    for (int e = decade - 1; e <= decade + 1; ++e) {
        for (const double mantissa : {1.0, 2.0, 2.5, 5.0}) {
            const double step = mantissa * std::pow(10.0, e);
            const double count = span / step;
            if (count < wanted / 2 || count > wanted * 2)
                continue;
            const bool ends = std::abs(count - std::round(count)) < 1e-6;
            const double miss = std::abs(count - wanted);
            // Steps come in ascending order, so a tie keeps the wider one.
            if (best == 0 || (ends && !bestEnds) || (ends == bestEnds && miss <= bestMiss)) {
                best = step;
                bestMiss = miss;
                bestEnds = ends;
            }
        }
    }
    return static_cast<float>(best);
}

std::span<const ZoomChoice> XZoomChoices() {
    return kXZoom;
}

std::span<const ZoomChoice> YZoomChoices() {
    return kYZoom;
}

XZoomPlan PlanZoomX(float xSpan, double factor) {
    double width = static_cast<double>(xSpan) * factor;
    if (width < 1)
        width = 1;
    // Wider than any X range the chart can hold is as good as the widest.
    width = std::min(width, 2147483647.0);
    XZoomPlan plan;
    plan.viewWidth = static_cast<int>(std::trunc(width));
    plan.tickStep = std::max(1, static_cast<int>(std::trunc(width / 6 + 0.5)));
    return plan;
}

std::optional<XZoomPlan> PlanXZoomChoice(const XAxisPlan& fit, int choice) {
    if (choice < 0 || choice >= static_cast<int>(kXZoom.size()))
        return std::nullopt;
    if (choice == kXZoomWhole)
        return PlanZoomX(static_cast<float>(fit.last), 1.0);
    return PlanZoomX(static_cast<float>(fit.viewWidth),
                     kXZoom[static_cast<std::size_t>(choice)].factor);
}

YZoomPlan PlanZoomY(float yMin, float yMax, double divisor) {
    YZoomPlan plan;
    plan.top = static_cast<float>(yMax / divisor);
    plan.tickStep = (plan.top - yMin) / 10;
    return plan;
}

int SpinValue(long long current, int step, int low, int high) {
    return static_cast<int>(std::clamp<long long>(current + step, low, high));
}

}  // namespace tessaro
