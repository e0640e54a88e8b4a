#pragma once

#include <QImage>
#include <QPoint>

#include "chart/trend_curve_style.h"
#include "chart/trend_layout.h"
#include "chart/trend_series.h"

namespace tessaro {

// The chart's cursor: the point the readout shows, the marked point, the crosshair XORed onto
// the back buffer (it draws itself), and which point and pane a pixel belongs to.
class TrendCursor {
public:
    // What the cursor points into.
    struct Scene {
        const TrendSeries& series;
        const TrendCurveStyles& curves;
        const TrendXAxis& xAxis;
        const TrendLayout& layout;
        bool separatePanes = false;
        bool scrollBarShown = false;
    };
    struct Hit {
        int index = -1;
        int x = -1;
        int y = -1;
        int curve = -1;
    };

    // The point owning column x of the plot, -1 for none; `snappedX` gets the point's column.
    [[nodiscard]] static int PointAt(const Scene& scene, int x, int* snappedX = nullptr);
    // The visible curve whose pane holds (x, y) when panes are separate, else -1.
    [[nodiscard]] static int PaneAt(const Scene& scene, int x, int y);
    // Point, column, pane and (in a pane) the row of the curve's value under the mouse.
    [[nodiscard]] static Hit HitTest(const Scene& scene, int x, int y);
    // Where the crosshair stands for point `index`: its column and, with a curve, the row of
    // the curve's value kept inside its pane (else -1).
    [[nodiscard]] static QPoint PointPosition(const Scene& scene, int index, int curve);
    // The curve the keyboard's crosshair follows: the pane the mouse was last in, else the
    // first visible curve; -1 in a single pane.
    [[nodiscard]] int KeyboardCurve(const Scene& scene) const;

    // Takes the crosshair off the buffer and draws it at `to` ((-1, -1): nowhere).
    void MoveCrosshair(QImage& image, const TrendLayout& layout, QPoint to);
    // A full render left no crosshair on the buffer.
    void ForgetCrosshair() { crosshair_ = QPoint(-1, -1); }
    [[nodiscard]] QPoint Crosshair() const { return crosshair_; }

    [[nodiscard]] int Point() const { return point_; }
    void SetPoint(int index) { point_ = index; }
    [[nodiscard]] int Curve() const { return curve_; }
    void SetCurve(int curve) { curve_ = curve; }
    [[nodiscard]] int Marked() const { return marked_; }
    void SetMarked(int index) { marked_ = index; }
    // A double click's choice: false when it repeats the last one, else marks the point.
    bool Choose(int curve, int index);

private:
    void Xor(QImage& image, const TrendLayout& layout, QPoint at);

    int marked_ = -1;
    int point_ = 0;
    int curve_ = -1;
    QPoint crosshair_{-1, -1};
    int lastChosenCurve_ = -1;
    int lastChosenPoint_ = -1;
};

}  // namespace tessaro
