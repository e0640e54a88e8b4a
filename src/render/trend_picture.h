#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "chart/gdi_canvas.h"
#include "chart/trend_marks.h"

class QPainter;

namespace tessaro {

// An alarm line across the plot, with its legend text.
struct TrendLimit {
    QString text;
    float value = 0.0f;
    ColorRef color = 0;
    int penStyle = kPenSolid;
};

// What a trend picture shows: one curve of values over time stamps, its limit lines, the
// window of points and the value range, and the texts around it. Filled from a recording by
// record_pictures.h; the picture itself knows nothing of the meter.
struct TrendContent {
    QString title;     // first line above the plot (the test name)
    QString subtitle;  // second line (serial number and period)
    QString curveName;
    QString unit;
    ColorRef curveColor = Rgb(128, 128, 0);
    std::vector<std::int64_t> times;  // instant of each point, seconds since 1970 (UTC)
    std::vector<float> values;        // NaN: no value here, the curve breaks
    std::vector<TrendLimit> limits;
    // Shaded stretches and flags, by point index, as the chart draws them; a flag's text (a
    // short label such as the mark's number) stands beside it.
    std::vector<TrendMark> marks;
    QString timeFormat = QStringLiteral("%d/%m/%y %H:%M:%S");
    // The points shown: X positions viewStart .. viewStart + viewWidth (a point's X position is
    // its index), ticks every xTickStep points.
    int viewStart = 0;
    int viewWidth = 1;
    float xTickStep = 1.0f;
    float yMin = 0.0f;
    float yMax = 1.0f;
    float yTickStep = 1.0f;
};

// Print: white, with the title and a legend above the plot. Screen: the chart's own colours
// (grey around a black plot) and its vertical curve title, no title block.
enum class TrendLook { Print, Screen };

// The size a trend picture is laid out for, in layout pixels (96 to the inch): the width of an
// A4 page's text area.
inline constexpr QSize kTrendPictureSize{760, 460};

// Draws a trend with QPainter on any paint device: an image, an SVG generator, a PDF writer or
// a printer. Ticks, labels and the mapping of points to pixels are the chart's own rules,
// applied at the device's resolution.
class TrendPicture {
public:
    explicit TrendPicture(TrendContent content, TrendLook look = TrendLook::Print);

    [[nodiscard]] const TrendContent& Content() const { return content_; }
    [[nodiscard]] TrendLook Look() const { return look_; }

    // Draws the picture into `target` (device pixels of the painter's device) with `scale`
    // device pixels to a layout pixel. Texts and lines keep their layout size; the plot takes
    // what the texts leave of the target.
    void Paint(QPainter& painter, const QRect& target, double scale) const;

    // The picture `size` layout pixels large, `scale` device pixels to a layout pixel.
    [[nodiscard]] QImage ToImage(QSize size, double scale) const;

private:
    TrendContent content_;
    TrendLook look_;
};

}  // namespace tessaro
