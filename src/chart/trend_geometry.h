#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chart/gdi_canvas.h"

namespace tessaro {

// Pure geometry of the trend chart: pixel mapping, panes, the scroll bar's range and the point
// that owns a pixel column. Kept free of the widget so each rule can be checked on its own.

inline constexpr int kTrendMaxCurves = 8;
inline constexpr int kTrendMaxPoints = 65536;
// How far an owner may raise the point limit: a campaign of several million samples.
inline constexpr int kTrendLargestPointLimit = 1 << 23;
// The scroll bar works in 16-bit positions; wider X ranges are scaled down to this.
inline constexpr int kTrendScrollLimit = 32767;
inline constexpr int kTrendScrollBarHeight = 16;

// trunc(v) as an int, saturated far outside any image (NaN gives 0): a float coordinate that
// overflowed must still land somewhere a line walk can clip cheaply. Inline: the curves map
// every one of up to millions of points through it. The limit lies far outside any image, yet
// small enough that differences of two never overflow an int.
inline constexpr double kTrendCoordinateLimit = 1 << 28;
[[nodiscard]] inline int TruncToInt(double v) {
    if (v > -kTrendCoordinateLimit && v < kTrendCoordinateLimit)
        return static_cast<int>(v);  // truncates toward zero
    if (v != v)
        return 0;
    return v < 0 ? -static_cast<int>(kTrendCoordinateLimit)
                 : static_cast<int>(kTrendCoordinateLimit);
}
// trunc(v) saturated to the int range (NaN gives 0), for quantities in X units or scroll units:
// X positions may lie far beyond any pixel coordinate.
[[nodiscard]] int TruncToXUnits(double v);

// Pixels per X unit across the plot: (plot width - 1) / view width.
[[nodiscard]] float PixelScale(int plotWidth, int viewWidth);
// Offset from the plot's left edge of a point at X position `x`.
[[nodiscard]] inline int PointOffset(std::int64_t x, int viewStart, float scale) {
    return TruncToInt(static_cast<float>(x - viewStart) * scale);
}
// Pixel column of an X tick value.
[[nodiscard]] int TickPixelX(float tick, int viewStart, float scale, int plotLeft);

// Rows per value unit of a pane: (bottom - top - 1) / (maximum - minimum).
[[nodiscard]] float ValueScale(const GdiRect& pane, float minimum, float maximum);
// Row of a value: the minimum on the pane's last row, the maximum on its first. Not clamped.
[[nodiscard]] inline int ValueToY(float value, const GdiRect& pane, float minimum, float scale) {
    return TruncToInt(static_cast<float>(pane.bottom - 1) - (value - minimum) * scale);
}

// Panes of the curves: every slot gets the curve area; with `separate` on, the slots flagged in
// `shown` are stacked top to bottom with a two-pixel gap, the last one reaching the bottom.
[[nodiscard]] std::array<GdiRect, kTrendMaxCurves> StackPanes(
    const GdiRect& curveArea, const std::array<bool, kTrendMaxCurves>& shown, bool separate);

// Margins left and right of the plot: room for the value labels and, with titles shown, for the
// vertical curve titles at the control's left edge.
struct SideMargins {
    int left = 0;
    int right = 0;
    friend bool operator==(const SideMargins&, const SideMargins&) = default;
};
[[nodiscard]] SideMargins PlotSideMargins(bool showTitles, int charWidth, int titleHeight);

struct PlotMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// Where the plot and the curves go in the client rectangle. The plot lies inside the margins and
// the frame; a shown scroll bar takes its height off the bottom of the curve area.
struct PlotLayout {
    GdiRect plot;
    int plotWidth = 0;
    int plotHeight = 0;  // without the scroll bar's strip
    GdiRect curveArea;   // plot left, top, right and top + plot height
    std::array<GdiRect, kTrendMaxCurves> panes;
};
// `scrollBarHeight` is 0 while the scroll bar is not needed.
[[nodiscard]] PlotLayout LayoutPlot(const GdiRect& client, const PlotMargins& margins,
                                    int frameWidth, int scrollBarHeight,
                                    const std::array<bool, kTrendMaxCurves>& shown, bool separate);

// The points inside the horizontal window [start, start + width].
struct PointRun {
    int first = 0;
    int count = 0;
    friend bool operator==(const PointRun&, const PointRun&) = default;
};
// Numeric X: walks the X positions, skipping those before the window and stopping at the first
// one past it (positions are taken to be non-decreasing).
[[nodiscard]] PointRun VisibleRun(std::span<const std::int64_t> xs, int pointCount,
                                  std::int64_t start, int width);
// Time X: a point's X position is its index.
[[nodiscard]] PointRun IndexRun(int pointCount, std::int64_t start, int width);

// Start of the window moved by `delta`: not before trunc(xMinimum) and not past
// trunc(xMaximum) - width; where the two limits cross, the right one wins.
[[nodiscard]] int ScrolledStart(int start, std::int64_t delta, float xMinimum, float xMaximum,
                                int viewWidth);
// New start of the window so it shows X position `x`: a position left of the window ends up a
// tenth of the width from its left edge, one right of it a tenth from its right edge. A moved
// window starts no earlier than trunc(xMinimum). None when the window stays where it is.
[[nodiscard]] std::optional<int> StartShowing(std::int64_t x, int start, int viewWidth,
                                              float xMinimum);

// A curve's value range moved so `value` sits on the pane's middle row, keeping the span; none
// when the value already lies inside the pane (or cannot be placed).
struct ValueRange {
    float minimum = 0.0f;
    float maximum = 0.0f;
};
[[nodiscard]] std::optional<ValueRange> CentredRange(float value, const GdiRect& pane,
                                                     float minimum, float maximum);

// Range, page and position of the scroll bar, in scroll units (X units / scale). `rangeMax` is
// the last unit of the range; the thumb can reach rangeMax - page + 1.
struct ScrollPlan {
    bool needed = false;
    float scale = 1.0f;
    int rangeMin = 0;
    int rangeMax = 0;
    int page = 0;
    int position = 0;
    int lineStep = 1;
    int viewStart = 0;
};
[[nodiscard]] bool ScrollNeeded(float xMinimum, float xMaximum, int viewWidth, int pointCount);
// `position` is the scroll bar's position before the update.
[[nodiscard]] ScrollPlan PlanScrollBar(float xMinimum, float xMaximum, int viewWidth,
                                       int pointCount, int position);
// Highest position the thumb can take for a range and page.
[[nodiscard]] int ScrollPositionLimit(int rangeMin, int rangeMax, int page);

// The visible point that owns pixel offset `px` of a plot `plotWidth` wide, where offsetOf(i)
// gives visible point i's offset (non-decreasing in i). Each point owns the offsets from its own
// up to the next point's, the first one also everything left of it, the last one everything up
// to the plot's width. -1 when no point owns it. A binary search: the mouse may sweep over tens
// of thousands of visible points.
template <class OffsetOf>
[[nodiscard]] int OwnerOfOffset(int count, OffsetOf&& offsetOf, int px, int plotWidth) {
    if (count <= 0 || px < 0 || px >= plotWidth)
        return -1;
    // Largest i >= 1 with offsetOf(i) <= px, else 0.
    int lo = 0;  // invariant: lo == 0 or offsetOf(lo) <= px
    int hi = count - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (offsetOf(mid) <= px) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

}  // namespace tessaro
