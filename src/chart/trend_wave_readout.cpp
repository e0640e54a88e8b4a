// CTrendWave: the readout band above the plot (cursor point's X and values).
#include <algorithm>

#include <QStringList>

#include "chart/trend_labels.h"
#include "chart/trend_wave.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

namespace {
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kCaptionFill = Rgb(220, 220, 250);

// The name shown in a curve's name box: its name, or its slot number counted from 1.
QString ReadoutName(const TrendCurveStyle& c, int slot) {
    return c.name.isEmpty() ? QString::number(slot + 1) : c.name;
}
}  // namespace

void CTrendWave::Impl::UpdateReadout(GdiCanvas& canvas, int index) {
    if (index < 0 || index >= series.PointCount())
        return;
    FormatReadout(index);
    LayoutReadout();
    DrawReadout(canvas);
    DescribeReadout(true);
}

void CTrendWave::Impl::DescribeReadout(bool shown) {
    // The readout is a picture of values: screen readers and tests read them here, as
    // "X text, name value, ...".
    QString text;
    if (shown) {
        QStringList parts;
        parts << (xAxis.caption.isEmpty() ? readout.xText : xAxis.caption + u' ' + readout.xText)
                     .trimmed();
        for (int i = 0; i < series.CurveCount(); ++i) {
            const TrendCurveStyle& c = curves[i];
            if (c.visible)
                parts << (ReadoutName(c, i) + u' ' + readout.texts[i]).trimmed();
        }
        text = parts.join(QStringLiteral(", "));
    }
    // Only a change is announced; the mouse redraws the readout on every step.
    if (text != owner.accessibleDescription())
        owner.setAccessibleDescription(text);
}

void CTrendWave::Impl::FormatReadout(int index) {
    if (xAxis.TimeMode()) {
        readout.xText = FormatTimeStamp(series.X(index), xAxis.timeFormat);
    } else {
        readout.xText = FormatReadoutValue(static_cast<double>(XPosition(index)),
                                           xAxis.readoutDecimals, xAxis.unit);
    }
    for (int i = 0; i < series.CurveCount(); ++i) {
        const TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        readout.texts[i] = FormatReadoutValue(series.Value(i, index), c.readoutDecimals, c.unit);
    }
}

void CTrendWave::Impl::LayoutReadout() {
    std::vector<ReadoutCurveWidths> widths;
    std::vector<int> shownSlots;
    for (int i = 0; i < series.CurveCount(); ++i) {
        const TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        const int chars =
            readout.fixedWidths ? readout.widths[i + 1] : static_cast<int>(readout.texts[i].size());
        widths.push_back({ReadoutExtent(i + 1, ReadoutName(c, i)), chars});
        shownSlots.push_back(i);
    }
    const int xChars =
        readout.fixedWidths ? readout.widths[0] : static_cast<int>(readout.xText.size());
    const ReadoutBoxes boxes =
        LayoutReadoutBoxes(plot.right, plot.top, kFrameWidth, charWidth, charHeight,
                           ReadoutExtent(0, xAxis.caption), xChars, widths);
    readout.captionBox = boxes.caption;
    readout.valueBox = boxes.value;
    for (std::size_t k = 0; k < shownSlots.size(); ++k) {
        readout.nameBoxes[shownSlots[k]] = boxes.names[k];
        readout.valueBoxes[shownSlots[k]] = boxes.values[k];
    }
}

int CTrendWave::Impl::ReadoutExtent(int position, const QString& text) {
    TrendReadout::Extent& e = readout.extents[static_cast<std::size_t>(position)];
    if (e.fontGeneration != labelFontGeneration || e.text != text) {
        e.fontGeneration = labelFontGeneration;
        e.text = text;
        e.pixels = labelFont->TextExtent(text);
    }
    return e.pixels;
}

void CTrendWave::Impl::DrawReadout(GdiCanvas& canvas) {
    // The band runs from the plot's left edge to its right edge. Outside the boxes it is
    // background already, so only the columns the last boxes and these cover need clearing:
    // a mouse step then clears a few boxes' width instead of the whole plot's.
    const int boxesLeft = readout.captionBox.left - 1;
    const int clearLeft = std::max(plot.left - kFrameWidth, std::min(readout.drawnLeft, boxesLeft));
    readout.drawnLeft = boxesLeft;
    canvas.FillRect({clearLeft, readout.captionBox.top - 1, plot.right + kFrameWidth,
                     readout.captionBox.bottom + 1},
                    background);
    const GdiFont& font = *labelFont;
    canvas.FillRect(readout.captionBox, kCaptionFill);
    canvas.DrawText(xAxis.caption, readout.captionBox, Qt::AlignCenter, font, kBlack);
    canvas.FrameRect(readout.captionBox.Inflated(1), kBlack);
    canvas.FillRect(readout.valueBox.Inflated(1), kWhite);
    canvas.FrameRect(readout.valueBox.Inflated(1), kBlack);
    for (int i = 0; i < series.CurveCount(); ++i) {
        const TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        const GdiRect& nameBox = readout.nameBoxes[i];
        const GdiRect& valueBox = readout.valueBoxes[i];
        canvas.FillRect(nameBox, kCaptionFill);
        canvas.DrawText(ReadoutName(c, i), nameBox, Qt::AlignCenter, font, c.color);
        canvas.FrameRect(nameBox.Inflated(1), kBlack);
        canvas.FillRect(valueBox.Inflated(1), kWhite);
        canvas.FrameRect(valueBox.Inflated(1), kBlack);
    }
    canvas.FillRect(readout.valueBox, kWhite);
    canvas.DrawText(readout.xText, readout.valueBox, Qt::AlignCenter, font, kBlack);
    for (int i = 0; i < series.CurveCount(); ++i) {
        if (!curves[i].visible)
            continue;
        const GdiRect& valueBox = readout.valueBoxes[i];
        canvas.FillRect(valueBox, kWhite);
        GdiRect textBox = valueBox;
        textBox.left += 2;
        canvas.DrawText(readout.texts[i], textBox, Qt::AlignLeft | Qt::AlignVCenter, font, kBlack);
    }
}

}  // namespace tessaro
