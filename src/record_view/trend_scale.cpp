#include "record_view/trend_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/meter_profile.h"

namespace tessaro {

namespace {

constexpr std::array<ZoomChoice, 7> kXZoom{{
    {u"Zoom Out 10X", 10.0},
    {u"Zoom Out 5X", 5.0},
    {u"Zoom Out 2X", 2.0},
    {u"Restore(1x)", 1.0},
    {u"Zoom In 2X", 0.5},
    {u"Zoom In 5X", 0.2},
    {u"Zoom In 10X", 0.1},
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
    plan.tickStep = static_cast<int>(std::clamp<long long>((last + 5) / 6, 2, 100));
    plan.viewWidth = 5 * plan.tickStep;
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
