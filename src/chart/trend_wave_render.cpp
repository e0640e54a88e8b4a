// CTrendWave: drawing the whole chart into the back buffer.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QScrollBar>

#include "chart/trend_labels.h"
#include "chart/trend_wave.h"

namespace tessaro {

namespace {

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kTitleBackground = Rgb(220, 220, 220);

// The frame colour with full blue marks the focused chart (pure blue for a black frame).
constexpr ColorRef FocusColor(ColorRef frame) {
    return (frame & 0x00ffffu) | 0xff0000u;
}

}  // namespace

void CTrendWave::Render(QImage& image) {
    m_drawnXLabels.clear();

    // Margins follow the fonts and whether titles stand at the left edge.
    const int cw = m_labelFont->CharWidth();
    const int th = m_titleFont->LogHeight();
    const int left = m_bShowTitles ? 8 * cw + th : 6 * cw;
    const int right = m_bShowTitles ? 5 * cw + th : 6 * cw;
    if (left != m_nLeftMargin || right != m_nRightMargin) {
        m_nLeftMargin = left;
        m_nRightMargin = right;
        RecalcLayout();
    }

    GdiCanvas canvas(image);
    const GdiRect client = ClientRect();
    canvas.FillRect({0, client.top + m_nTopMargin, m_nLeftMargin, client.bottom - m_nBottomMargin},
                    m_crBackground);
    canvas.FillRect({client.right - m_nRightMargin, client.top + m_nTopMargin, client.right,
                     client.bottom - m_nBottomMargin},
                    m_crBackground);
    canvas.FillRect({client.left, client.top, client.right, client.top + m_nTopMargin},
                    m_crBackground);
    canvas.FillRect({client.left, client.bottom - m_nBottomMargin, client.right, client.bottom},
                    m_crBackground);

    for (int i = 1; i <= kFrameWidth; ++i)
        canvas.FrameRect(m_rcPlot.Inflated(i), m_crFrame);
    if (hasFocus()) {
        canvas.FrameRect(m_rcPlot.Inflated(kFrameWidth), FocusColor(m_crFrame));
        canvas.FrameRect(m_rcPlot.Inflated(kFrameWidth + 1), FocusColor(m_crFrame));
    }

    if (!m_bSeparatePanes) {
        canvas.FillRect(m_rcPlot, m_crPlotBk);
    } else {
        // The plot background also covers the gaps between panes and a chart with no pane.
        canvas.FillRect(m_rcPlot, m_crPlotBk);
        for (int i = 0; i < m_nCurves; ++i) {
            if (m_curves[i].visible)
                canvas.FillRect(m_curves[i].pane, m_curves[i].bkColor);
        }
    }

    DrawAxes(canvas);

    if (m_nVisibleCurves > 0 && m_nPoints > 0) {
        DrawCurves(canvas);
        if (m_nVisibleCount > 0) {
            m_nCursorPoint =
                std::clamp(m_nCursorPoint, m_nFirstVisible, m_nFirstVisible + m_nVisibleCount - 1);
            UpdateReadout(canvas, m_nCursorPoint);
        }
    }

    if (ScrollNeeded(m_fXMin, m_fXMax, m_nViewWidth, m_nPoints))
        m_pScrollBar->update();
    m_ptCrosshair = QPoint(-1, -1);
}

void CTrendWave::DrawFocusRings(bool focused, GdiCanvas& canvas) {
    const GdiRect inner = m_rcPlot.Inflated(kFrameWidth);
    const GdiRect outer = m_rcPlot.Inflated(kFrameWidth + 1);
    canvas.FrameRect(inner, focused ? FocusColor(m_crFrame) : m_crFrame);
    canvas.FrameRect(outer, focused ? FocusColor(m_crFrame) : m_crBackground);
}

void CTrendWave::DrawAxes(GdiCanvas& canvas) {
    DrawXAxis(canvas);
    DrawValueAxes(canvas);
    DrawLimitLines(canvas);
    DrawTitles(canvas);
}

void CTrendWave::DrawXAxis(GdiCanvas& canvas) {
    if (!m_bShowXAxis)
        return;
    const int cw = m_labelFont->CharWidth();
    const float viewEnd = static_cast<float>(m_nViewStart) + static_cast<float>(m_nViewWidth);
    const float s = PixelScale(m_nPlotWidth, m_nViewWidth);
    const std::vector<float> ticks =
        TickValues(static_cast<float>(m_nViewStart), viewEnd, m_fXTickStep);
    const bool twoLines = m_nXLabelLines == 2;
    const int top = m_rcPlot.bottom + kFrameWidth + 1;
    const int bottom = top + m_nBottomMargin - 2;

    std::vector<QString> texts;
    std::vector<GdiRect> boxes;
    texts.reserve(ticks.size());
    boxes.reserve(ticks.size());
    int previousGridX = INT_MIN;
    for (const float v : ticks) {
        const int x = TickPixelX(v, m_nViewStart, s, m_rcPlot.left);
        if (m_bDottedGrid && x > m_rcPlot.left && x < m_rcPlot.right && x != previousGridX &&
            v != viewEnd) {
            for (int i = 0; 2 * i < m_nPlotHeight; ++i) {
                canvas.SetPixel(x, m_rcPlot.top + 2 * i, m_crGrid);
            }
            previousGridX = x;
        }
        QString text;
        if (!TimeMode()) {
            text = FormatXTickValue(v, m_nXAxisDecimals);
        } else {
            const int i = TruncToInt(v);
            if (i >= 0 && i < m_nPoints)
                text = FormatTimeStamp(m_xValues[i], m_strTimeFormat);
        }
        boxes.push_back(XLabelBox(x, text, twoLines, cw, top, bottom));
        texts.push_back(std::move(text));
    }

    const std::vector<bool> shown = XLabelsShown(texts, boxes);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (!shown[k])
            continue;
        const QString& text = texts[k];
        const GdiRect& box = boxes[k];
        if (twoLines && text.contains(u' ')) {
            const LabelLines lines = SplitLabel(text);
            canvas.DrawText(lines.upper, box, Qt::AlignHCenter | Qt::AlignTop, *m_labelFont,
                            kBlack);
            canvas.DrawText(lines.lower, box, Qt::AlignHCenter | Qt::AlignBottom, *m_labelFont,
                            kBlack);
        } else {
            canvas.DrawText(text, box, Qt::AlignHCenter | Qt::AlignTop, *m_labelFont, kBlack);
        }
        m_drawnXLabels.push_back({box, text});
    }

    if (!m_strXUnit.isEmpty() && !boxes.empty()) {
        const GdiRect unitBox{boxes.back().right + 2, top, m_rcPlot.right + m_nRightMargin, bottom};
        canvas.DrawText(QStringLiteral("(%1)").arg(m_strXUnit), unitBox,
                        Qt::AlignLeft | Qt::AlignTop, *m_labelFont, kBlack);
    }
}

void CTrendWave::DrawValueAxes(GdiCanvas& canvas) {
    if (!m_bShowValueAxes)
        return;
    if (m_bSeparatePanes && m_nVisibleCurves > 0) {
        int drawn = 0;
        for (int i = 0; i < m_nCurves; ++i) {
            const Curve& c = m_curves[i];
            if (!c.visible)
                continue;
            DrawValueAxis(canvas, c.pane, c.minimum, c.maximum, c.tickStep, c.axisDecimals, true,
                          kBlack);
            if (++drawn < m_nVisibleCurves) {
                const GdiPen pen{m_crSeparator, 1, kPenSolid};
                canvas.Line(c.pane.left, c.pane.bottom, c.pane.right, c.pane.bottom, pen);
                canvas.Line(c.pane.left, c.pane.bottom + 1, c.pane.right + 1, c.pane.bottom + 1,
                            pen);
            }
        }
        return;
    }
    const int leftCurve = m_axisCurves[0];
    const int rightCurve = m_axisCurves[1];
    // Only slots that exist can lend their range to an axis.
    if (m_bDualAxis && leftCurve >= 0 && rightCurve >= 0 && leftCurve < kTrendMaxCurves &&
        rightCurve < kTrendMaxCurves) {
        const Curve& l = m_curves[leftCurve];
        const Curve& r = m_curves[rightCurve];
        DrawValueAxis(canvas, l.pane, l.minimum, l.maximum, l.tickStep, l.axisDecimals, true,
                      l.color);
        DrawValueAxis(canvas, r.pane, r.minimum, r.maximum, r.tickStep, r.axisDecimals, false,
                      r.color);
        return;
    }
    DrawValueAxis(canvas, CurveArea(), m_fYMin, m_fYMax, m_fYTickStep, -1, true, kBlack);
}

void CTrendWave::DrawValueAxis(GdiCanvas& canvas, const GdiRect& pane, float minimum, float maximum,
                               float step, int decimals, bool left, ColorRef textColor) {
    const float q = ValueScale(pane, minimum, maximum);
    const int cw = m_labelFont->CharWidth();
    const int ch = m_labelFont->LogHeight();
    int previousGridY = INT_MIN;
    for (const float v : TickValues(minimum, maximum, step)) {
        const int y = ValueToY(v, pane, minimum, q);
        if (left && m_bDottedGrid && y > pane.top && y < pane.bottom - 1 && y != previousGridY &&
            v != maximum) {
            for (int i = 0; 2 * i < pane.Width(); ++i) {
                canvas.SetPixel(pane.left + 2 * i, y, m_crGrid);
            }
            previousGridY = y;
        }
        const QString text = FormatAxisValue(v, decimals);
        const int n = static_cast<int>(text.size());
        GdiRect box;
        int align = Qt::AlignVCenter;
        if (left) {
            box.right = pane.left - cw / 2 - kFrameWidth;
            box.left = box.right - n * cw;
            align |= Qt::AlignRight;
        } else {
            box.left = pane.right + kFrameWidth + cw / 2;
            box.right = box.left + n * cw;
            align |= Qt::AlignLeft;
        }
        box.top = y - ch / 2;
        box.bottom = box.top + ch;
        // Stacked panes: keep the outermost labels from spilling onto the neighbouring pane.
        if (m_nVisibleCurves > 1) {
            if (box.top < pane.top) {
                box.top = pane.top - cw / 2;
                align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
            }
            if (box.bottom >= pane.bottom) {
                box.bottom = pane.bottom + cw / 2;
                box.top = box.bottom - ch;
                align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignBottom;
            }
        }
        canvas.DrawText(text, box, align, *m_labelFont, textColor);
    }
}

void CTrendWave::DrawLimitLines(GdiCanvas& canvas) {
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        const float q = ValueScale(c.pane, c.minimum, c.maximum);
        for (const LimitLine& line : c.limits) {
            if (!line.enabled || !(line.value >= c.minimum && line.value <= c.maximum))
                continue;
            const int y = ValueToY(line.value, c.pane, c.minimum, q);
            canvas.Line(c.pane.left, y, c.pane.right, y, {line.color, 1, line.style});
        }
    }
}

void CTrendWave::DrawTitles(GdiCanvas& canvas) {
    if (m_nVisibleCurves < 1 || (m_nVisibleCurves != 1 && !m_bSeparatePanes) || !m_bShowTitles) {
        return;
    }
    const int tw = m_titleFont->CharWidth();
    for (int i = 0; i < m_nCurves; ++i) {
        const Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        const QString text = QStringLiteral("%1(%2)").arg(c.name, c.unit);
        const int n = static_cast<int>(text.size());
        const int y = (c.pane.top + c.pane.bottom) / 2 + n * tw / 2;
        canvas.TextOut(2, y, text, *m_titleFont, c.color, kTitleBackground);
    }
}

void CTrendWave::DrawCurves(GdiCanvas& canvas) {
    const float s = PixelScale(m_nPlotWidth, m_nViewWidth);
    const int first = std::clamp(m_nFirstVisible, 0, m_nPoints);
    const int end = first + std::clamp(m_nVisibleCount, 0, m_nPoints - first);
    const int r = m_nMarkerRadius;
    for (int slot = 0; slot < m_nCurves; ++slot) {
        const Curve& c = m_curves[slot];
        if (!c.visible)
            continue;
        canvas.SetClip(c.pane);
        const GdiPen pen{c.color, c.penWidth, c.penStyle};
        const float q = ValueScale(c.pane, c.minimum, c.maximum);
        int px = 0;
        int py = 0;
        bool markedShown = false;
        int mx = 0;
        int my = 0;
        for (int j = first; j < end; ++j) {
            const int x = m_rcPlot.left + PointOffset(XPosition(j), m_nViewStart, s);
            const int y = ValueToY(ValueAt(slot, j), c.pane, c.minimum, q);
            if (j != first) {
                // Points that share a column add nothing but cost a line each; the marked
                // point is kept so its triangle finds it.
                if (x == px && j != m_nMarkedPoint)
                    continue;
                canvas.Line(px, py, x, y, pen);
                if (r > 0 && (std::abs(x - px) > r || (x == px && std::abs(y - py) > r))) {
                    canvas.Ellipse({x - r, y - r, x + r, y + r}, pen);
                }
            }
            if (j == m_nMarkedPoint) {
                markedShown = true;
                mx = x;
                my = y;
            }
            px = x;
            py = y;
        }
        if (markedShown) {
            const GdiPen tri{c.color >> 1, 1, kPenSolid};
            for (int t = 0; t <= 3; ++t) {
                canvas.Line(mx, my - t, mx - 4 + t, my - 8 + t, tri);
                canvas.Line(mx - 4 + t, my - 8 + t, mx + 4 - t, my - 8 + t, tri);
                canvas.Line(mx + 4 - t, my - 8 + t, mx, my - t, tri);
            }
        }
    }
    canvas.ClearClip();
}

}  // namespace tessaro
