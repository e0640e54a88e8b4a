/*
 * Turns one point of the series into the row of boxes above the plot. Show runs three steps in a
 * fixed order: the point's texts are formatted, boxes are sized from those texts or from preset
 * widths, and both are painted. Texts and boxes stay in members indexed by curve slot, so
 * Description can repeat the last shown texts without a canvas. The left edge of the painted row
 * is kept between calls too, so that a shorter row clears what a longer one left behind.
 */
#include "chart/trend_readout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QStringList>

#include "chart/trend_labels.h"
#include "chart/trend_layout.h"

namespace tessaro {

namespace {

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kCaptionFill = Rgb(220, 220, 250);
constexpr ColorRef kMarkFill = Rgb(255, 240, 200);
constexpr int kFrameWidth = TrendLayout::kFrameWidth;

// The name shown in a curve's name box: its name, or its slot number counted from 1.
QString ReadoutName(const TrendCurveStyle& c, int slot) {
    return c.name.isEmpty() ? QString::number(slot + 1) : c.name;
}

}  // namespace

// A span shorter than the array leaves the remaining widths as they were, and surplus entries are
// ignored. A width of 0 is kept here, but the layout still gives that box room for one character.
void TrendReadout::SetWidths(std::span<const int> widths) {
    const std::size_t n = std::min(widths.size(), widths_.size());
    for (std::size_t k = 0; k < n; ++k)
        widths_[k] = std::clamp(widths[k], 0, kTrendReadoutMaxChars);
}

bool TrendReadout::SetFixedWidths(bool on) {
    return std::exchange(fixedWidths_, on);
}

void TrendReadout::Show(GdiCanvas& canvas, const Scene& scene, int index) {
    Format(scene, index);
    Layout(scene);
    Draw(canvas, scene);
}

QString TrendReadout::Description(const Scene& scene) const {
    QStringList parts;
    const QString& caption = scene.xAxis.caption;
    // Trimming drops the space left at the end when the unit or the X text is empty.
    parts << (caption.isEmpty() ? xText_ : caption + u' ' + xText_).trimmed();
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        const TrendCurveStyle& c = scene.curves[i];
        if (c.visible)
            parts << (ReadoutName(c, i) + u' ' + texts_[i]).trimmed();
    }
    if (!markText_.isEmpty())
        parts << markText_;
    return parts.join(QStringLiteral(", "));
}

void TrendReadout::Format(const Scene& scene, int index) {
    const TrendXAxis& xAxis = scene.xAxis;
    if (xAxis.TimeMode()) {
        xText_ = FormatTimeStamp(scene.series.X(index), xAxis.timeFormat);
    } else {
        xText_ = FormatReadoutValue(static_cast<double>(scene.series.X(index)),
                                    xAxis.readoutDecimals, xAxis.unit);
    }
    // A hidden slot keeps its old text and boxes. Layout, Draw and Description skip it by the same
    // visibility test, so a curve just made visible has a current text only after the next Show.
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        const TrendCurveStyle& c = scene.curves[i];
        if (!c.visible)
            continue;
        const float v = scene.series.Value(i, index);
        // A point without a value is where a curve breaks (a missed reading, a gap).
        texts_[i] = std::isnan(v) ? QStringLiteral("no value")
                                  : FormatReadoutValue(v, c.readoutDecimals, c.unit);
    }
    markText_ = MarkTextAt(scene.marks, index);
}

void TrendReadout::Layout(const Scene& scene) {
    std::vector<ReadoutCurveWidths> widths;
    std::vector<int> shownSlots;
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        const TrendCurveStyle& c = scene.curves[i];
        if (!c.visible)
            continue;
        // Entry 0 belongs to the X value, hence i + 1 for slot i. With fixed widths the boxes keep
        // their size while the values change; otherwise they follow the text's length.
        const int chars = fixedWidths_ ? widths_[i + 1] : static_cast<int>(texts_[i].size());
        widths.push_back({Extent(scene, i + 1, ReadoutName(c, i)), chars});
        shownSlots.push_back(i);
    }
    const int xChars = fixedWidths_ ? widths_[0] : static_cast<int>(xText_.size());
    const ReadoutBoxes boxes =
        LayoutReadoutBoxes(scene.plot.right, scene.plot.top, kFrameWidth, scene.charWidth,
                           scene.charHeight, Extent(scene, 0, scene.xAxis.caption), xChars, widths);
    captionBox_ = boxes.caption;
    valueBox_ = boxes.value;
    for (std::size_t k = 0; k < shownSlots.size(); ++k) {
        // The layout returns boxes for visible curves only, packed together. With slots 0 and 3
        // visible, boxes.names[1] goes to nameBoxes_[3].
        nameBoxes_[shownSlots[k]] = boxes.names[k];
        valueBoxes_[shownSlots[k]] = boxes.values[k];
    }
}

int TrendReadout::Extent(const Scene& scene, int position, const QString& text) {
    ExtentCache& e = extents_[static_cast<std::size_t>(position)];
    // A new font can change the width of the same text, so both are compared. The generation
    // starts at -1 to make the first call measure.
    if (e.fontGeneration != scene.fontGeneration || e.text != text) {
        e.fontGeneration = scene.fontGeneration;
        e.text = text;
        e.pixels = scene.font.TextExtent(text);
    }
    return e.pixels;
}

void TrendReadout::Draw(GdiCanvas& canvas, const Scene& scene) {
    // The band runs from the plot's left edge to its right edge. Outside the boxes it is
    // background already, so only the columns the last boxes and these cover need clearing:
    // a mouse step then clears a few boxes' width instead of the whole plot's.
    const GdiRect& plot = scene.plot;
    // The marks' texts take what the boxes leave of the band, cut to fit.
    GdiRect markBox{plot.left, captionBox_.top, captionBox_.left - 4, captionBox_.bottom};
    QString markText;
    // With room for four characters or less the text stays empty, and no mark box is drawn.
    if (!markText_.isEmpty() && markBox.Width() > 4 * scene.charWidth) {
        markText = scene.font.Metrics().elidedText(markText_, Qt::ElideRight, markBox.Width() - 4);
        // The 4 pixels are the same padding the other boxes have; a short text shrinks the box to
        // fit, still starting at the plot's left edge.
        markBox.right = std::min(markBox.right, markBox.left + scene.font.TextExtent(markText) + 4);
    }
    // One column further left, because the outline is drawn around the box, outside it.
    const int boxesLeft = markText.isEmpty() ? captionBox_.left - 1 : markBox.left - 1;
    // The smaller of the old and new left edges covers both rows: after a row starting at 300, one
    // starting at 340 clears from 300. After ForgetDrawn the old edge is INT_MAX, so the new one
    // decides.
    const int clearLeft = std::max(plot.left - kFrameWidth, std::min(drawnLeft_, boxesLeft));
    drawnLeft_ = boxesLeft;
    canvas.FillRect(
        {clearLeft, captionBox_.top - 1, plot.right + kFrameWidth, captionBox_.bottom + 1},
        scene.background);
    const GdiFont& font = scene.font;
    if (!markText.isEmpty()) {
        canvas.FillRect(markBox, kMarkFill);
        canvas.DrawText(markText, markBox, Qt::AlignCenter, font, kBlack);
        canvas.FrameRect(markBox.Inflated(1), kBlack);
    }
    canvas.FillRect(captionBox_, kCaptionFill);
    canvas.DrawText(scene.xAxis.caption, captionBox_, Qt::AlignCenter, font, kBlack);
    canvas.FrameRect(captionBox_.Inflated(1), kBlack);
    // Boxes stand one pixel apart, so neighbours share an outline column. The white fill reaches
    // into it, so the frame has to be drawn after the fill.
    canvas.FillRect(valueBox_.Inflated(1), kWhite);
    canvas.FrameRect(valueBox_.Inflated(1), kBlack);
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        const TrendCurveStyle& c = scene.curves[i];
        if (!c.visible)
            continue;
        const GdiRect& nameBox = nameBoxes_[i];
        const GdiRect& valueBox = valueBoxes_[i];
        canvas.FillRect(nameBox, kCaptionFill);
        canvas.DrawText(ReadoutName(c, i), nameBox, Qt::AlignCenter, font, c.color);
        canvas.FrameRect(nameBox.Inflated(1), kBlack);
        canvas.FillRect(valueBox.Inflated(1), kWhite);
        canvas.FrameRect(valueBox.Inflated(1), kBlack);
    }
    canvas.FillRect(valueBox_, kWhite);
    canvas.DrawText(xText_, valueBox_, Qt::AlignCenter, font, kBlack);
    for (int i = 0; i < scene.series.CurveCount(); ++i) {
        if (!scene.curves[i].visible)
            continue;
        const GdiRect& valueBox = valueBoxes_[i];
        canvas.FillRect(valueBox, kWhite);
        GdiRect textBox = valueBox;
        // Half of the box's 4 spare pixels go before the text, keeping it off the outline.
        textBox.left += 2;
        canvas.DrawText(texts_[i], textBox, Qt::AlignLeft | Qt::AlignVCenter, font, kBlack);
    }
}

}  // namespace tessaro
