/*
 * Turns the chart's sizes, ranges and positions into rectangles, scales, index runs and window
 * starts. Each function works from its arguments alone, so there is no call order beyond passing
 * one result to the next: LayoutPlot insets the client area and has StackPanes split it, and a
 * pane then gives ValueScale its rows per unit. Window starts and scroll positions are summed in
 * 64 bits and brought back to int at the end, so extreme X values saturate instead of overflowing.
 */
#include "chart/trend_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessaro {

int TruncToXUnits(double v) {
    // NaN has to go first: std::clamp would pass it through, and converting it to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v),
                                       static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

float PixelScale(int plotWidth, int viewWidth) {
    if (viewWidth == 0)
        return 0.0f;
    // The minus one puts the window's far end on the last column: 501 pixels over 100 units give 5
    // per unit, so unit 100 lands at offset 500.
    return static_cast<float>(plotWidth - 1) / static_cast<float>(viewWidth);
}

int TickPixelX(float tick, int viewStart, float scale, int plotLeft) {
    return TruncToInt((tick - static_cast<float>(viewStart)) * scale +
                      static_cast<float>(plotLeft));
}

float ValueScale(const GdiRect& pane, float minimum, float maximum) {
    return static_cast<float>(pane.bottom - pane.top - 1) / (maximum - minimum);
}

std::array<GdiRect, kTrendMaxCurves> StackPanes(const GdiRect& curveArea,
                                                const std::array<bool, kTrendMaxCurves>& shown,
                                                bool separate) {
    std::array<GdiRect, kTrendMaxCurves> panes;
    panes.fill(curveArea);
    const int n = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    if (!separate || n == 0)
        return panes;
    // Height of one pane once the n - 1 gaps of two pixels are taken out. A height of 100 with
    // three panes gives 32: from top 0 they run 0-32, 34-66 and 68-100.
    const float p = static_cast<float>(curveArea.Height() - 2 * n + 2) / static_cast<float>(n);
    int k = 0;
    int previousBottom = 0;
    for (int slot = 0; slot < kTrendMaxCurves; ++slot) {
        if (!shown[slot])
            continue;
        ++k;
        GdiRect& pane = panes[slot];
        pane.top = k == 1 ? curveArea.top : previousBottom + 2;
        // The last pane keeps the bottom it got from the fill, so it absorbs whatever truncation
        // left over.
        if (k < n) {
            pane.bottom = TruncToInt(static_cast<float>(k) * p + static_cast<float>(curveArea.top) +
                                     static_cast<float>(2 * (k - 1)));
        }
        previousBottom = pane.bottom;
    }
    return panes;
}

SideMargins PlotSideMargins(bool showTitles, int charWidth, int titleHeight) {
    if (showTitles)
        return {8 * charWidth + titleHeight, 5 * charWidth + titleHeight};
    return {6 * charWidth, 6 * charWidth};
}

PlotLayout LayoutPlot(const GdiRect& client, const PlotMargins& margins, int frameWidth,
                      int scrollBarHeight, const std::array<bool, kTrendMaxCurves>& shown,
                      bool separate) {
    GdiRect r = client;
    r.left += margins.left;
    r.top += margins.top;
    r.right -= margins.right;
    r.bottom -= margins.bottom;
    r = r.Inflated(-frameWidth);
    PlotLayout layout;
    layout.plot = r;
    layout.plotWidth = r.Width();
    // Only the curve area gives up the scroll bar's strip; the plot rectangle still includes it.
    layout.plotHeight = r.Height() - scrollBarHeight;
    layout.curveArea = {r.left, r.top, r.right, r.top + layout.plotHeight};
    layout.panes = StackPanes(layout.curveArea, shown, separate);
    return layout;
}

PointRun VisibleRun(std::span<const std::int64_t> xs, int pointCount, std::int64_t start,
                    int width) {
    PointRun run;
    const std::int64_t end = start + width;
    const int n = std::clamp(pointCount, 0, static_cast<int>(xs.size()));
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = xs[static_cast<std::size_t>(i)];
        if (x < start)
            continue;
        // Both window ends count: positions 0, 5, 10, 15 with start 5 and width 5 give first 1,
        // count 2.
        if (x > end)
            break;
        if (run.count == 0)
            run.first = i;
        ++run.count;
    }
    return run;
}

PointRun IndexRun(int pointCount, std::int64_t start, int width) {
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    // Start -3 and width 10 give points 0 to 7, a count of 8: the part before point 0 is cut off,
    // not shifted.
    const std::int64_t last = std::min<std::int64_t>(start + width, std::int64_t{pointCount} - 1);
    if (first > last)
        return {};
    return {static_cast<int>(first), static_cast<int>(last - first + 1)};
}

namespace {
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

int ScrolledStart(int start, std::int64_t delta, float xMinimum, float xMaximum, int viewWidth) {
    std::int64_t next = std::int64_t{start} + delta;
    const std::int64_t lowest = TruncToXUnits(xMinimum);
    const std::int64_t highest = std::int64_t{TruncToXUnits(xMaximum)} - viewWidth;
    if (next <= lowest)
        next = lowest;
    // Tested last so the right limit wins: range 0 to 50 with a width of 100 yields -50.
    if (next >= highest)
        next = highest;
    return ClampToInt(next);
}

std::optional<int> StartShowing(std::int64_t x, int start, int viewWidth, float xMinimum) {
    std::int64_t next = start;
    if (x < start) {
        next = x - viewWidth / 10;
    } else if (x >= std::int64_t{start} + viewWidth) {
        // With start 0 and width 100, position 150 moves the start to 60, leaving it 10 units from
        // the right edge.
        next = x - viewWidth + viewWidth / 10;
    }
    if (next == start)
        return std::nullopt;
    if (static_cast<float>(next) < xMinimum)
        next = TruncToXUnits(xMinimum);
    return ClampToInt(next);
}

std::optional<ValueRange> CentredRange(float value, const GdiRect& pane, float minimum,
                                       float maximum) {
    const float q = ValueScale(pane, minimum, maximum);
    const int y = ValueToY(value, pane, minimum, q);
    // A one-row pane has scale 0, which must not reach the division below.
    if ((y >= pane.top && y < pane.bottom) || q == 0.0f || !std::isfinite(value))
        return std::nullopt;
    const int half = pane.bottom - (pane.top + pane.bottom) / 2 - 1;
    // Pane rows 0 to 100 showing 0 to 100 have scale 1 and half 50, so value 150 gives the range
    // 100 to 200 and sits on row 50.
    const float newMinimum = value - static_cast<float>(half) / q;
    return ValueRange{newMinimum, maximum - minimum + newMinimum};
}

bool ScrollNeeded(float xMinimum, float xMaximum, int viewWidth, int pointCount) {
    return viewWidth > 0 && pointCount != 0 && static_cast<float>(viewWidth) < xMaximum - xMinimum;
}

int ScrollPositionLimit(int rangeMin, int rangeMax, int page) {
    const std::int64_t limit = std::int64_t{rangeMax} - std::max(page - 1, 0);
    // A page longer than the range yields rangeMin, which keeps the bounds of the clamp in
    // PlanScrollBar in order.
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
    // One less than the scaled maximum, because the thumb stops at rangeMax - page + 1. For X 0 to
    // 65534 and width 1000 the scale is 2, rangeMax 32766 and page 500; the highest position 32267
    // maps back to start 64534, exactly one width before the end.
    plan.rangeMax = static_cast<int>(std::max<std::int64_t>(
        std::int64_t{TruncToXUnits(xMaximum / plan.scale)} - 1, std::numeric_limits<int>::min()));
    plan.page = TruncToXUnits(static_cast<float>(viewWidth) / plan.scale);
    // A position outside the new range restarts at its beginning; one inside it but past the
    // thumb's reach is only pulled back by the clamp.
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
