#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QImage>
#include <QPoint>

#include "chart/gdi_canvas.h"

namespace tessaro {

// The legend under the Trend group: one row for the curve and one for each alarm line, in the
// colours and pens the trend draws them with.
struct LegendRow {
    std::u16string_view text;
    ColorRef color;
    int penStyle;
    ColorRef fill;  // background of the row
};

inline constexpr int kLegendRows = 3;
// The legend set of a DeviceType: 1 for the illuminance meter, else 0.
[[nodiscard]] int LegendSetOf(std::int32_t deviceType);
// The three rows of a legend set (0 sound, 1 light).
[[nodiscard]] const std::array<LegendRow, kLegendRows>& LegendRows(int legendSet);

// Where the legend goes, in view coordinates.
struct LegendGeometry {
    GdiRect area;        // the legend frame's client rectangle grown by one pixel
    GdiRect firstCheck;  // the first curve check box, which row 0 leaves free
    int pitch = 0;       // row height
};

// Draws the legend rows into `image`, whose top-left pixel lies at `origin` in view
// coordinates. Row r spans firstCheck.top + r * pitch to one pitch further; its text is written
// in its colour on its fill, and a line in its colour and pen runs from just past the widest
// text to the right edge. Pixels outside the rows are left as they are.
void RenderLegend(QImage& image, QPoint origin, const LegendGeometry& geometry, int legendSet,
                  const GdiFont& font);

}  // namespace tessaro
