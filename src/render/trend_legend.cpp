/*
 * Holds the legend's texts, colours and pens for sound and light meters and paints one set into an
 * image. A device type leads to a set number, the number to a table of three rows, and
 * RenderLegend stacks those rows downward from the first check box.
 */
#include "render/trend_legend.h"

#include <QString>

#include "model/meter_profile.h"
#include "render/qt_text.h"

namespace tessaro {

namespace {

constexpr ColorRef kCurveColor = Rgb(128, 128, 0);
constexpr ColorRef kRowFill = Rgb(220, 220, 220);
constexpr ColorRef kMiddleRowFill = Rgb(200, 200, 200);

// The curve has to stay first, since RenderLegend keeps the check box's place free in row 0.
constexpr std::array<LegendRow, kLegendRows> kSoundRows{{
    {u"Noise", kCurveColor, kPenSolid, kRowFill},
    {u"Low Alarm(dB)", Rgb(110, 20, 100), kPenDash, kMiddleRowFill},
    {u"High Alarm(dB)", Rgb(220, 20, 100), kPenDashDotDot, kRowFill},
}};

constexpr std::array<LegendRow, kLegendRows> kLightRows{{
    {u"Lux", kCurveColor, kPenSolid, kRowFill},
    {u"Low Alarm(LUX)", Rgb(128, 20, 120), kPenDash, kMiddleRowFill},
    {u"High Alarm(LUX)", Rgb(200, 20, 120), kPenDashDotDot, kRowFill},
}};

}  // namespace

int LegendSetOf(std::int32_t deviceType) {
    return MeterProfileOr(deviceType, kSoundMeter).legendSet;
}

// A set number other than 1 gives the sound rows. The tables are static, so the reference stays
// valid.
const std::array<LegendRow, kLegendRows>& LegendRows(int legendSet) {
    return legendSet == 1 ? kLightRows : kSoundRows;
}

void RenderLegend(QImage& image, QPoint origin, const LegendGeometry& geometry, int legendSet,
                  const GdiFont& font) {
    const auto& rows = LegendRows(legendSet);
    // The lines start after the longest text (by characters; the first of equal length wins).
    std::u16string_view longest = rows[0].text;
    for (const LegendRow& row : rows) {
        if (row.text.size() > longest.size())
            longest = row.text;
    }
    const int textWidth = font.TextExtent(ToQString(longest));

    const GdiRect& area = geometry.area;
    const GdiRect& check = geometry.firstCheck;
    // Moves view coordinates into the image: with the origin at x = 100, view x 104 becomes pixel
    // 4.
    const int dx = -origin.x();
    const int dy = -origin.y();
    GdiCanvas canvas(image);
    int top = check.top;
    for (int r = 0; r < kLegendRows; ++r) {
        const LegendRow& row = rows[static_cast<std::size_t>(r)];
        // `top` and `bottom` stay in view coordinates, and dy is added only when drawing. From a
        // check box top of 50 with pitch 16, the rows start at 50, 66 and 82.
        const int bottom = top + geometry.pitch;
        GdiRect box{area.left + 4 + dx, top + dy, area.right - 4 + dx, bottom + dy};
        if (r == 0)
            box.left += check.Width() + 2;  // the curve's check box sits there
        canvas.FillRect(box, row.fill);
        canvas.DrawText(ToQString(row.text), box, Qt::AlignLeft | Qt::AlignVCenter, font,
                        row.color);
        const int y = (top + bottom) / 2 + dy;
        // Starts at the same x in each row, without row 0's check box shift, so the samples line
        // up.
        canvas.Line(area.left + 4 + textWidth + 4 + dx, y, area.right - 6 + dx, y,
                    GdiPen{row.color, 1, row.penStyle});
        top = bottom;
    }
}

}  // namespace tessaro
