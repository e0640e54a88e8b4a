#pragma once

#include <array>
#include <limits>
#include <span>

#include <QString>

#include "chart/gdi_canvas.h"
#include "chart/trend_curve_style.h"
#include "chart/trend_marks.h"
#include "chart/trend_series.h"

namespace tessaro {

// The readout band above the plot: the cursor point's X and each visible curve's value, in
// boxes that end at the plot's right edge. It formats, lays out and draws itself.
class TrendReadout {
public:
    // What the band shows and where: the chart's data, the plot and the label font.
    struct Scene {
        const TrendSeries& series;
        const TrendCurveStyles& curves;
        const TrendXAxis& xAxis;
        GdiRect plot;
        const GdiFont& font;
        int fontGeneration = 0;  // changes whenever the label font is made anew
        int charWidth = 0;
        int charHeight = 0;
        ColorRef background = 0;
        std::span<const TrendMark> marks = {};
    };

    // Character widths of the value boxes: the X value box, then curve slots 0..7.
    void SetWidths(std::span<const int> widths);
    // Returns the previous setting.
    bool SetFixedWidths(bool on);

    // Formats, lays out and draws the band for point `index` (a valid point).
    void Show(GdiCanvas& canvas, const Scene& scene, int index);
    // The texts last shown, as "X text, name value, ...", then the texts of the marks holding
    // the point.
    [[nodiscard]] QString Description(const Scene& scene) const;
    // A full render painted the whole band with the background.
    void ForgetDrawn() { drawnLeft_ = std::numeric_limits<int>::max(); }

private:
    void Format(const Scene& scene, int index);
    void Layout(const Scene& scene);
    int Extent(const Scene& scene, int position, const QString& text);
    void Draw(GdiCanvas& canvas, const Scene& scene);

    bool fixedWidths_ = false;
    std::array<int, 9> widths_{10, 10, 10, 10, 10, 10, 10, 10, 10};
    GdiRect captionBox_;
    GdiRect valueBox_;
    std::array<GdiRect, kTrendMaxCurves> nameBoxes_;
    std::array<GdiRect, kTrendMaxCurves> valueBoxes_;
    QString xText_;
    QString markText_;  // the marks holding the point, shown left of the boxes
    std::array<QString, kTrendMaxCurves> texts_;
    // Leftmost column the boxes covered since the last full render (which paints the whole
    // band with the background); INT_MAX when none did.
    int drawnLeft_ = std::numeric_limits<int>::max();

    // Pixel widths of the caption (0) and the curve names (1..8) in the label font, kept
    // because shaping text on every mouse step costs more than the rest of the step.
    struct ExtentCache {
        int fontGeneration = -1;
        QString text;
        int pixels = 0;
    };
    std::array<ExtentCache, kTrendMaxCurves + 1> extents_;
};

}  // namespace tessaro
