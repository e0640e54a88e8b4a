// CTrendWave: the readout band above the plot (cursor point's X and values).
#include "chart/trend_labels.h"
#include "chart/trend_wave.h"

namespace tessaro {

namespace {
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kCaptionFill = Rgb(220, 220, 250);

// The name shown in a curve's name box: its name, or its slot number counted from 1.
QString ReadoutName(const CTrendWave::Curve& c, int slot) {
    return c.name.isEmpty() ? QString::number(slot + 1) : c.name;
}
}  // namespace

void CTrendWave::UpdateReadout(QImage& image, int index) {
    GdiCanvas canvas(image);
    UpdateReadout(canvas, index);
}

void CTrendWave::UpdateReadout(GdiCanvas& canvas, int index) {
    if (index < 0 || index >= m_nPoints)
        return;
    FormatReadout(index);
    LayoutReadout();
    DrawReadout(canvas);
}

void CTrendWave::FormatReadout(int index) {
    if (TimeMode()) {
        m_strXReadout = FormatTimeStamp(m_xValues[index], m_strTimeFormat);
    } else {
        m_strXReadout = FormatReadoutValue(static_cast<double>(XPosition(index)),
                                           m_nXReadoutDecimals, m_strXUnit);
    }
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        m_strReadout[i] = FormatReadoutValue(ValueAt(i, index), c.readoutDecimals, c.unit);
    }
}

void CTrendWave::LayoutReadout() {
    std::vector<ReadoutCurveWidths> widths;
    std::vector<int> shownSlots;
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        const int chars = m_bFixedReadoutWidths ? m_readoutWidths[i + 1]
                                                : static_cast<int>(m_strReadout[i].size());
        widths.push_back({m_labelFont->TextExtent(ReadoutName(c, i)), chars});
        shownSlots.push_back(i);
    }
    const int xChars =
        m_bFixedReadoutWidths ? m_readoutWidths[0] : static_cast<int>(m_strXReadout.size());
    const ReadoutBoxes boxes =
        LayoutReadoutBoxes(m_rcPlot.right, m_rcPlot.top, kFrameWidth, m_nCharWidth, m_nCharHeight,
                           m_labelFont->TextExtent(m_strXCaption), xChars, widths);
    m_rcXCaption = boxes.caption;
    m_rcXValue = boxes.value;
    for (std::size_t k = 0; k < shownSlots.size(); ++k) {
        m_curves[shownSlots[k]].nameBox = boxes.names[k];
        m_curves[shownSlots[k]].valueBox = boxes.values[k];
    }
}

void CTrendWave::DrawReadout(GdiCanvas& canvas) {
    canvas.FillRect({m_rcPlot.left - kFrameWidth, m_rcXCaption.top - 1,
                     m_rcPlot.right + kFrameWidth, m_rcXCaption.bottom + 1},
                    m_crBackground);
    const GdiFont& font = *m_labelFont;
    canvas.FillRect(m_rcXCaption, kCaptionFill);
    canvas.DrawText(m_strXCaption, m_rcXCaption, Qt::AlignCenter, font, kBlack);
    canvas.FrameRect(m_rcXCaption.Inflated(1), kBlack);
    canvas.FillRect(m_rcXValue.Inflated(1), kWhite);
    canvas.FrameRect(m_rcXValue.Inflated(1), kBlack);
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        canvas.FillRect(c.nameBox, kCaptionFill);
        canvas.DrawText(ReadoutName(c, i), c.nameBox, Qt::AlignCenter, font, c.color);
        canvas.FrameRect(c.nameBox.Inflated(1), kBlack);
        canvas.FillRect(c.valueBox.Inflated(1), kWhite);
        canvas.FrameRect(c.valueBox.Inflated(1), kBlack);
    }
    canvas.FillRect(m_rcXValue, kWhite);
    canvas.DrawText(m_strXReadout, m_rcXValue, Qt::AlignCenter, font, kBlack);
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        canvas.FillRect(c.valueBox, kWhite);
        GdiRect textBox = c.valueBox;
        textBox.left += 2;
        canvas.DrawText(m_strReadout[i], textBox, Qt::AlignLeft | Qt::AlignVCenter, font, kBlack);
    }
}

}  // namespace tessaro
