/*
 * Maps mouse positions to data points and panes, and keeps a crosshair on the chart image by XOR.
 * HitTest finds the point owning a column, then the pane and the row of its curve's value. The
 * lookups work from a Scene passed in on each call; the object itself holds only the current,
 * marked and last chosen point, the curve and the crosshair's place. That place has to match what
 * is on the image, since the crosshair is removed by drawing it again.
 */
#include "chart/trend_cursor.h"

#include <algorithm>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"

namespace tessaro {

namespace {

// XORed onto the image; drawing the same crosshair twice leaves the image as it was.
constexpr ColorRef kCrosshairColor = Rgb(128, 128, 127);

// A point's X position: its index in time mode, its X value otherwise.
std::int64_t XPosition(const TrendCursor::Scene& scene, int index) {
    return scene.xAxis.TimeMode() ? index : scene.series.X(index);
}

// Row of curve `curve`'s value at `index`, kept inside its pane.
int ValueRow(const TrendCursor::Scene& scene, int curve, int index) {
    const TrendCurveStyle& c = scene.curves[curve];
    const int vy = ValueToY(scene.series.Value(curve, index), c.pane, c.minimum,
                            ValueScale(c.pane, c.minimum, c.maximum));
    // The bottom edge is outside the pane, so bottom - 1 is the last row. In a pane without height
    // the top wins.
    return std::max(c.pane.top, std::min(vy, c.pane.bottom - 1));
}

}  // namespace

int TrendCursor::PointAt(const Scene& scene, int x, int* snappedX) {
    const int points = scene.series.PointCount();
    // The visible run is cut to the points the series has now: with 50 points, a run of 30 from 40
    // becomes 10.
    const int first = std::clamp(scene.xAxis.visible.first, 0, points);
    const int count = std::clamp(scene.xAxis.visible.count, 0, points - first);
    const int plotWidth = scene.layout.PlotWidth();
    const int plotLeft = scene.layout.Plot().left;
    const float s = PixelScale(plotWidth, scene.xAxis.viewWidth);
    auto offsetOf = [&](int i) {
        return PointOffset(XPosition(scene, first + i), scene.xAxis.viewStart, s);
    };
    const int owned = OwnerOfOffset(count, offsetOf, x - plotLeft, plotWidth);
    if (owned < 0)
        return -1;
    if (snappedX != nullptr)
        *snappedX = plotLeft + offsetOf(owned);
    // `owned` counts from the first visible point, so `first` is added to get the index in the
    // series.
    return first + owned;
}

int TrendCursor::PaneAt(const Scene& scene, int x, int y) {
    if (!scene.separatePanes || scene.layout.VisibleCurves() < 1)
        return -1;
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        if (scene.curves[i].visible && scene.curves[i].pane.Contains(x, y))
            return i;
    }
    return -1;
}

TrendCursor::Hit TrendCursor::HitTest(const Scene& scene, int x, int y) {
    GdiRect area = scene.layout.CurveArea();
    if (scene.scrollBarShown)
        area.bottom -= kTrendScrollBarHeight;
    Hit hit;
    if (!area.Contains(x, y))
        return hit;
    int snappedX = -1;
    const int index = PointAt(scene, x, &snappedX);
    if (index < 0)
        return hit;
    hit.index = index;
    hit.x = snappedX;
    hit.curve = PaneAt(scene, x, y);
    if (hit.curve >= 0)
        hit.y = ValueRow(scene, hit.curve, index);
    return hit;
}

QPoint TrendCursor::PointPosition(const Scene& scene, int index, int curve) {
    const int x = scene.layout.Plot().left +
                  PointOffset(XPosition(scene, index), scene.xAxis.viewStart,
                              PixelScale(scene.layout.PlotWidth(), scene.xAxis.viewWidth));
    return {x, curve >= 0 ? ValueRow(scene, curve, index) : -1};
}

int TrendCursor::KeyboardCurve(const Scene& scene) const {
    if (!scene.separatePanes || scene.layout.VisibleCurves() < 1)
        return -1;
    // The remembered curve may have been hidden or be out of range since it was set, so it is
    // checked on each call.
    if (scene.series.ValidCurve(curve_) && scene.curves[curve_].visible)
        return curve_;
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        if (scene.curves[i].visible)
            return i;
    }
    return -1;
}

void TrendCursor::MoveCrosshair(QImage& image, const TrendLayout& layout, QPoint to) {
    // Erasing works only on the image and layout the crosshair was drawn with. After a full render
    // call ForgetCrosshair first, or this step would draw a stray one.
    Xor(image, layout, crosshair_);
    Xor(image, layout, to);
    crosshair_ = to;
}

void TrendCursor::Xor(QImage& image, const TrendLayout& layout, QPoint at) {
    if (at == QPoint(-1, -1))
        return;
    GdiCanvas canvas(image);
    const GdiRect& plot = layout.Plot();
    // A y of -1 means no value row, and only the vertical line is drawn. Where both lines cross,
    // the pixel is XORed twice and keeps its colour.
    if (at.y() != -1)
        canvas.XorLine(plot.left, at.y(), plot.right, at.y(), kCrosshairColor);
    canvas.XorLine(at.x(), plot.top, at.x(), plot.top + layout.PlotHeight(), kCrosshairColor);
}

bool TrendCursor::Choose(int curve, int index) {
    // Compared with the last choice, not with `marked_`, so SetMarked has no influence on what
    // counts as a repeat.
    if (curve == lastChosenCurve_ && index == lastChosenPoint_)
        return false;
    lastChosenCurve_ = curve;
    lastChosenPoint_ = index;
    marked_ = index;
    return true;
}

}  // namespace tessaro
