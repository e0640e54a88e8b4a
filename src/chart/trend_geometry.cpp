#include "chart/trend_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessaro {

namespace {
// Far outside any image, yet small enough that differences of two never overflow an int.
constexpr double kCoordinateLimit = 1 << 28;
}  // namespace

int TruncToInt(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -kCoordinateLimit, kCoordinateLimit));
}

int TruncToXUnits(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v),
                                       static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

float PixelScale(int plotWidth, int viewWidth) {
    if (viewWidth == 0)
        return 0.0f;
    return static_cast<float>(plotWidth - 1) / static_cast<float>(viewWidth);
}

int PointOffset(std::int64_t x, int viewStart, float scale) {
    return TruncToInt(static_cast<float>(x - viewStart) * scale);
}

int TickPixelX(float tick, int viewStart, float scale, int plotLeft) {
    return TruncToInt((tick - static_cast<float>(viewStart)) * scale +
                      static_cast<float>(plotLeft));
}

float ValueScale(const GdiRect& pane, float minimum, float maximum) {
    return static_cast<float>(pane.bottom - pane.top - 1) / (maximum - minimum);
}

int ValueToY(float value, const GdiRect& pane, float minimum, float scale) {
    return TruncToInt(static_cast<float>(pane.bottom - 1) - (value - minimum) * scale);
}

std::array<GdiRect, kTrendMaxCurves> StackPanes(const GdiRect& curveArea,
                                                const std::array<bool, kTrendMaxCurves>& shown,
                                                bool separate) {
    std::array<GdiRect, kTrendMaxCurves> panes;
    panes.fill(curveArea);
    const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    if (!separate || n == 0)
        return panes;
    const float p = static_cast<float>(curveArea.Height() - 2 * n + 2) / static_cast<float>(n);
    int k = 0;
    int previousBottom = 0;
    for (int slot = 0; slot < kTrendMaxCurves; ++slot) {
        if (!shown[slot])
            continue;
        ++k;
        GdiRect& pane = panes[slot];
        pane.top = k == 1 ? curveArea.top : previousBottom + 2;
        if (k < n) {
            pane.bottom = TruncToInt(static_cast<float>(k) * p + static_cast<float>(curveArea.top) +
                                     static_cast<float>(2 * (k - 1)));
        }
        previousBottom = pane.bottom;
    }
    return panes;
}

bool ScrollNeeded(float xMinimum, float xMaximum, int viewWidth, int pointCount) {
    return viewWidth > 0 && pointCount != 0 && static_cast<float>(viewWidth) < xMaximum - xMinimum;
}

int ScrollPositionLimit(int rangeMin, int rangeMax, int page) {
    const std::int64_t limit = std::int64_t{rangeMax} - std::max(page - 1, 0);
    return static_cast<int>(std::max<std::int64_t>(rangeMin, limit));
}

ScrollPlan PlanScrollBar(float xMinimum, float xMaximum, int viewWidth, int pointCount,
                         int position) {
    ScrollPlan plan;
    if (!ScrollNeeded(xMinimum, xMaximum, viewWidth, pointCount)) {
        plan.viewStart = TruncToXUnits(xMinimum);
        return plan;
    }
    plan.needed = true;
    if (xMaximum > static_cast<float>(kTrendScrollLimit)) {
        plan.scale = xMaximum / static_cast<float>(kTrendScrollLimit);
    }
    plan.rangeMin = TruncToXUnits(xMinimum / plan.scale);
    plan.rangeMax = static_cast<int>(std::max<std::int64_t>(
        std::int64_t{TruncToXUnits(xMaximum / plan.scale)} - 1, std::numeric_limits<int>::min()));
    plan.page = TruncToXUnits(static_cast<float>(viewWidth) / plan.scale);
    if (position < plan.rangeMin || position > plan.rangeMax)
        position = plan.rangeMin;
    // The scroll bar itself keeps the thumb inside the range, so the page always fits.
    plan.position = std::clamp(position, plan.rangeMin,
                               ScrollPositionLimit(plan.rangeMin, plan.rangeMax, plan.page));
    plan.lineStep = std::max(1, viewWidth / 20);
    plan.viewStart = TruncToXUnits(static_cast<float>(plan.position) * plan.scale);
    return plan;
}

}  // namespace tessaro
