// CTrendWave::Impl: drawing the whole chart into the back buffer.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <QScrollBar>

#include "chart/curve_trace.h"
#include "chart/trend_labels.h"
#include "chart/trend_wave.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

namespace {

// Paints the whole chart from the background up, so that a later step may cover an earlier one:
// margins and frame, pane backgrounds, shaded marks, axes, curves, flags and last the readout.
// Render sets this order and settles the layout first, because the helpers read their rectangles
// from it. Ticks, limit lines and curves turn values into pixels through the same scale functions,
// which keeps them aligned. Helpers that set a clip clear it again before they return. The cursor
// is pulled into the visible range before the readout shows its point.
constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kTitleBackground = Rgb(220, 220, 220);

}  // namespace

// With no points it still draws the frame, backgrounds, axes and empty text, and skips marks,
// curves, flags and readout. The layout has to be recalculated before the first drawing call,
// since a changed margin moves the plot and its panes.
void CTrendWave::Impl::Render() {
    // Margins follow the fonts and whether titles stand at the left edge.
    if (layout_.FitSideMargins(showTitles, labelFont_->CharWidth(), titleFont_->LogHeight()))
        RecalcLayout();

    GdiCanvas canvas(image_);
    const GdiRect& plot = layout_.Plot();
    // The chart is repainted from the background up, so what the readout remembers of its last
    // drawing no longer matches the picture.
    readout.ForgetDrawn();
    layout_.DrawMargins(canvas, ClientRect(), owner_.m_nBottomMargin, background_);
    layout_.DrawFrame(canvas, frame_, owner_.hasFocus());

    // The plot background also covers the gaps between panes and a chart with no pane.
    canvas.FillRect(plot, plotBk);
    // Curves that share one area need no fill of their own; stacked panes each get their curve's
    // background over the plot's.
    if (separatePanes) {
        for (int i = 0; i < series.CurveCount(); ++i) {
            if (curves[i].visible)
                canvas.FillRect(curves[i].pane, curves[i].bkColor);
        }
    }

    // Shading goes under the axes, so grid dots, limit lines and curves stay visible on top of it.
    if (series.PointCount() > 0)
        DrawShadedMarks(canvas);
    DrawAxes(canvas);
    if (series.PointCount() == 0)
        DrawEmptyText(canvas);

    // Stays false when no curve is visible, there are no points, or none falls in the view. The
    // accessible text is then reset below instead of keeping the values of an earlier picture.
    bool readoutShown = false;
    if (layout_.VisibleCurves() > 0 && series.PointCount() > 0) {
        DrawCurves(canvas);
        DrawFlags(canvas);
        if (xAxis.visible.count > 0) {
            // Scrolling or zooming can leave the cursor outside the view. With first 100 and count
            // 50, a cursor at 20 moves to 100 and one at 400 to 149. The count must be above zero
            // here, or the upper bound would fall below the lower one, which std::clamp does not
            // allow.
            cursor_.SetPoint(std::clamp(cursor_.Point(), xAxis.visible.first,
                                        xAxis.visible.first + xAxis.visible.count - 1));
            UpdateReadout(canvas, cursor_.Point());
            readoutShown = true;
        }
    }
    if (!readoutShown)
        DescribeReadout(false);

    if (ScrollNeeded(xAxis.minimum, xAxis.maximum, xAxis.viewWidth, series.PointCount()))
        scrollBar->update();
    // Nothing in this pass draws a crosshair, so the cursor's record of one is dropped to match
    // the new picture.
    cursor_.ForgetCrosshair();
}

// An index outside the series leaves both the drawn readout and the accessible text as they were.
void CTrendWave::Impl::UpdateReadout(GdiCanvas& canvas, int index) {
    if (index < 0 || index >= series.PointCount())
        return;
    readout.Show(canvas, ReadoutScene(), index);
    DescribeReadout(true);
}

// Without a readout the text is the empty-chart message if there are no points, and blank if there
// are points but none is shown.
void CTrendWave::Impl::DescribeReadout(bool shown) {
    // The readout is a picture of values: screen readers and tests read them here, as
    // "X text, name value, ...".
    const QString text = shown                      ? readout.Description(ReadoutScene())
                         : series.PointCount() == 0 ? emptyText
                                                    : QString();
    // Only a change is announced; the mouse redraws the readout on every step.
    if (text != owner_.accessibleDescription())
        owner_.setAccessibleDescription(text);
}

// The limit lines come after both grids and so lie over the dots. They depend on neither axis
// switch: hiding both axes still leaves them drawn.
void CTrendWave::Impl::DrawAxes(GdiCanvas& canvas) {
    DrawXAxis(canvas);
    DrawValueAxes(canvas);
    DrawLimitLines(canvas);
    DrawTitles(canvas);
}

// Works in two passes: the first draws the grid and collects a text and a box for each tick, the
// second draws the labels. Which labels fit can only be decided once all the boxes are known.
void CTrendWave::Impl::DrawXAxis(GdiCanvas& canvas) {
    if (!showXAxis_)
        return;
    const GdiRect& plot = layout_.Plot();
    const int cw = labelFont_->CharWidth();
    // Kept in float because ticks are compared with it for exact equality below; it is the same
    // value that TickValues gets as its end.
    const float viewEnd = static_cast<float>(xAxis.viewStart) + static_cast<float>(xAxis.viewWidth);
    const float s = PixelScale(layout_.PlotWidth(), xAxis.viewWidth);
    const std::vector<float> ticks =
        TickValues(static_cast<float>(xAxis.viewStart), viewEnd, xAxis.tickStep);
    const bool twoLines = owner_.m_nXLabelLines == 2;
    const int top = plot.bottom + TrendLayout::kFrameWidth + 1;
    const int bottom = top + owner_.m_nBottomMargin - 2;

    std::vector<QString> texts;
    std::vector<GdiRect> boxes;
    texts.reserve(ticks.size());
    boxes.reserve(ticks.size());
    // No tick can land on this column, so the first one is never taken for a repeat.
    int previousGridX = INT_MIN;
    for (const float v : ticks) {
        const int x = TickPixelX(v, xAxis.viewStart, s, plot.left);
        // No dots on the plot's own edges or at the end of the view, and none twice when close
        // ticks round to the same column.
        if (dottedGrid_ && x > plot.left && x < plot.right && x != previousGridX && v != viewEnd) {
            // Every second pixel gets a dot: a plot 5 pixels high has them in rows 0, 2 and 4.
            for (int i = 0; 2 * i < layout_.PlotHeight(); ++i) {
                canvas.SetPixel(x, plot.top + 2 * i, grid_);
            }
            previousGridX = x;
        }
        QString text;
        if (!xAxis.TimeMode()) {
            text = FormatXTickValue(v, xAxis.axisDecimals);
        } else {
            // In time mode a tick value is a point index. A tick beyond the last point keeps an
            // empty text, but still gets a box.
            const int i = TruncToInt(v);
            if (i >= 0 && i < series.PointCount())
                text = FormatTimeStamp(series.X(i), xAxis.timeFormat);
        }
        // One box and one text per tick, in step, because the second pass uses one index for both.
        // The box is worked out before the text is moved away.
        boxes.push_back(XLabelBox(x, text, twoLines, cw, top, bottom));
        texts.push_back(std::move(text));
    }

    const std::vector<bool> shown = XLabelsShown(texts, boxes);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (!shown[k])
            continue;
        const QString& text = texts[k];
        const GdiRect& box = boxes[k];
        // A label without a space stays on one line at the top, even in two-line mode.
        if (twoLines && text.contains(u' ')) {
            const LabelLines lines = SplitLabel(text);
            canvas.DrawText(lines.upper, box, Qt::AlignHCenter | Qt::AlignTop, *labelFont_, kBlack);
            canvas.DrawText(lines.lower, box, Qt::AlignHCenter | Qt::AlignBottom, *labelFont_,
                            kBlack);
        } else {
            canvas.DrawText(text, box, Qt::AlignHCenter | Qt::AlignTop, *labelFont_, kBlack);
        }
    }

    // The unit follows the last tick's box, whether or not that label was drawn, and may run into
    // the right margin.
    if (!xAxis.unit.isEmpty() && !boxes.empty()) {
        const GdiRect unitBox{boxes.back().right + 2, top, plot.right + layout_.RightMargin(),
                              bottom};
        canvas.DrawText(QStringLiteral("(%1)").arg(xAxis.unit), unitBox,
                        Qt::AlignLeft | Qt::AlignTop, *labelFont_, kBlack);
    }
}

// Picks one of three forms, in this order: an axis per stacked pane, two coloured axes borrowed
// from two curves, or one shared axis.
void CTrendWave::Impl::DrawValueAxes(GdiCanvas& canvas) {
    if (!showValueAxes_)
        return;
    if (separatePanes && layout_.VisibleCurves() > 0) {
        int drawn = 0;
        for (int i = 0; i < series.CurveCount(); ++i) {
            const TrendCurveStyle& c = curves[i];
            if (!c.visible)
                continue;
            DrawValueAxis(canvas, c.pane, c.minimum, c.maximum, c.tickStep, c.axisDecimals, true,
                          kBlack);
            // Counts visible panes rather than slots, so that the last visible pane gets no
            // separator even when hidden curves follow it. Three visible panes get two.
            if (++drawn < layout_.VisibleCurves()) {
                const GdiPen pen{separator_, 1, kPenSolid};
                canvas.Line(c.pane.left, c.pane.bottom, c.pane.right, c.pane.bottom, pen);
                canvas.Line(c.pane.left, c.pane.bottom + 1, c.pane.right + 1, c.pane.bottom + 1,
                            pen);
            }
        }
        return;
    }
    // If either slot is out of range, the shared axis below is drawn instead: slots 0 and -1 with
    // dualAxis on give one axis, not half a pair.
    const int leftCurve = axisCurves[0];
    const int rightCurve = axisCurves[1];
    // Only slots that exist can lend their range to an axis.
    if (dualAxis && leftCurve >= 0 && rightCurve >= 0 && leftCurve < kTrendMaxCurves &&
        rightCurve < kTrendMaxCurves) {
        // The labels take their curve's colour, which tells the reader which axis belongs to which
        // curve.
        const TrendCurveStyle& l = curves[leftCurve];
        const TrendCurveStyle& r = curves[rightCurve];
        DrawValueAxis(canvas, l.pane, l.minimum, l.maximum, l.tickStep, l.axisDecimals, true,
                      l.color);
        DrawValueAxis(canvas, r.pane, r.minimum, r.maximum, r.tickStep, r.axisDecimals, false,
                      r.color);
        return;
    }
    DrawValueAxis(canvas, layout_.CurveArea(), yAxis.minimum, yAxis.maximum, yAxis.tickStep, -1,
                  true, kBlack);
}

// Only a left axis draws grid dots, so two axes over one area do not lay two grids over each
// other.
void CTrendWave::Impl::DrawValueAxis(GdiCanvas& canvas, const GdiRect& pane, float minimum,
                                     float maximum, float step, int decimals, bool left,
                                     ColorRef textColor) {
    const float q = ValueScale(pane, minimum, maximum);
    const int cw = labelFont_->CharWidth();
    const int ch = labelFont_->LogHeight();
    int previousGridY = INT_MIN;
    for (const float v : TickValues(minimum, maximum, step)) {
        const int y = ValueToY(v, pane, minimum, q);
        if (left && dottedGrid_ && y > pane.top && y < pane.bottom - 1 && y != previousGridY &&
            v != maximum) {
            for (int i = 0; 2 * i < pane.Width(); ++i) {
                canvas.SetPixel(pane.left + 2 * i, y, grid_);
            }
            previousGridY = y;
        }
        const QString text = FormatAxisValue(v, decimals);
        const int n = static_cast<int>(text.size());
        GdiRect box;
        int align = Qt::AlignVCenter;
        if (left) {
            // The width is an estimate of one average character per letter: "12.5" at 7 pixels
            // each gives a box 28 wide, ending 3 pixels plus the frame's width left of the pane.
            box.right = pane.left - cw / 2 - TrendLayout::kFrameWidth;
            box.left = box.right - n * cw;
            align |= Qt::AlignRight;
        } else {
            box.left = pane.right + TrendLayout::kFrameWidth + cw / 2;
            box.right = box.left + n * cw;
            align |= Qt::AlignLeft;
        }
        box.top = y - ch / 2;
        box.bottom = box.top + ch;
        // Stacked panes: keep the outermost labels from spilling onto the neighbouring pane.
        if (layout_.VisibleCurves() > 1) {
            // With pane.top 50, a label 14 high at y 52 would start at 45; at a character width of
            // 7 it starts at 47 instead. The vertical flag is replaced, not added, so that the
            // text hangs from the new top edge.
            if (box.top < pane.top) {
                box.top = pane.top - cw / 2;
                align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
            }
            // Runs after the top check and overrides it if both apply. With pane.bottom 200 and y
            // 199, the box 192 to 206 becomes 189 to 203.
            if (box.bottom >= pane.bottom) {
                box.bottom = pane.bottom + cw / 2;
                box.top = box.bottom - ch;
                align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignBottom;
            }
        }
        canvas.DrawText(text, box, align, *labelFont_, textColor);
    }
}

void CTrendWave::Impl::DrawLimitLines(GdiCanvas& canvas) {
    for (int i = 0; i < series.CurveCount(); ++i) {
        const TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        const float q = ValueScale(c.pane, c.minimum, c.maximum);
        for (const TrendLimitLine& line : c.limits) {
            // Written as a negated range test so that a NaN limit, which fails both comparisons,
            // is skipped as well.
            if (!line.enabled || !(line.value >= c.minimum && line.value <= c.maximum))
                continue;
            const int y = ValueToY(line.value, c.pane, c.minimum, q);
            canvas.Line(c.pane.left, y, c.pane.right, y, {line.color, 1, line.style});
        }
    }
}

// Curves that share one area get no titles, unless just one of them is visible.
void CTrendWave::Impl::DrawTitles(GdiCanvas& canvas) {
    if (layout_.VisibleCurves() < 1 || (layout_.VisibleCurves() != 1 && !separatePanes) ||
        !showTitles) {
        return;
    }
    const int tw = titleFont_->CharWidth();
    for (int i = 0; i < series.CurveCount(); ++i) {
        const TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        const QString text = QStringLiteral("%1(%2)").arg(c.name, c.unit);
        const int n = static_cast<int>(text.size());
        // Starts half the text's estimated length below the pane's middle, which centres text that
        // runs upwards. In a pane from 100 to 300, ten characters of 8 pixels start at 240 and end
        // at 160.
        const int y = (c.pane.top + c.pane.bottom) / 2 + n * tw / 2;
        canvas.TextOut(2, y, text, *titleFont_, c.color, kTitleBackground);
    }
}

void CTrendWave::Impl::DrawEmptyText(GdiCanvas& canvas) {
    if (emptyText.isEmpty())
        return;
    // Black or white, whichever stands out from the plot's background.
    const int r = plotBk & 0xFF;
    const int g = (plotBk >> 8) & 0xFF;
    const int b = (plotBk >> 16) & 0xFF;
    // The weights add up to 1000, so the limit of 128000 stands for a brightness of 128. Grey 100
    // gives 100000 and white ink; full yellow gives 225930 and black ink.
    const ColorRef ink = 299 * r + 587 * g + 114 * b < 128000 ? Rgb(255, 255, 255) : kBlack;
    canvas.DrawText(emptyText, layout_.CurveArea(), Qt::AlignCenter, *labelFont_, ink);
}

// The column can lie outside the plot when the point is out of view, so callers clip or test it.
// DrawCurves repeats this formula inline; change both together, or flags and shading drift away
// from the curve.
int CTrendWave::Impl::PointColumn(int index) const {
    const float s = PixelScale(layout_.PlotWidth(), xAxis.viewWidth);
    return layout_.Plot().left + PointOffset(XPosition(index), xAxis.viewStart, s);
}

void CTrendWave::Impl::DrawShadedMarks(GdiCanvas& canvas) {
    const GdiRect area = layout_.CurveArea();
    const int n = series.PointCount();
    canvas.SetClip(area);
    for (const TrendMark& m : shownMarks_) {
        // Drops reversed marks and those wholly before or after the data. With 100 points, a mark
        // from 90 to 120 is kept.
        if (m.look != TrendMark::Look::Shade || m.last < m.first || m.last < 0 || m.first >= n)
            continue;
        const MarkColumns span = ColumnsOfMark(m, n, [&](int i) { return PointColumn(i); });
        canvas.FillRect({std::max(span.left, area.left), area.top, std::min(span.right, area.right),
                         area.bottom},
                        m.color);
    }
    // The axis labels drawn next lie outside this area and would be cut off by a clip left in
    // place.
    canvas.ClearClip();
}

void CTrendWave::Impl::DrawFlags(GdiCanvas& canvas) {
    const GdiRect area = layout_.CurveArea();
    const int n = series.PointCount();
    canvas.SetClip(area);
    for (const TrendMark& m : shownMarks_) {
        if (m.look != TrendMark::Look::Flag || m.last < m.first || m.last < 0 || m.first >= n)
            continue;
        const MarkColumns span = ColumnsOfMark(m, n, [&](int i) { return PointColumn(i); });
        // A mark that begins before the data gets its flag at the first point.
        const int x = PointColumn(std::max(m.first, 0));
        // The pennant reaches 7 pixels to the right of its line, so a flag just left of the view
        // can still show in part.
        if (x < area.left - 8 || x >= area.right)
            continue;
        canvas.Line(x, area.top, x, area.bottom, {m.color, 1, kPenSolid});
        // A pennant pointing right at the top: 1, 3, 5, 7, 5, 3, 1 pixels wide.
        for (int t = 0; t < 7; ++t) {
            const int w = 7 - 2 * std::abs(t - 3);
            canvas.FillRect({x + 1, area.top + t, x + 1 + w, area.top + t + 1}, m.color);
        }
        // A mark over more than one point also shows how far it reaches.
        if (m.last > m.first)
            canvas.FillRect({span.left, area.top, span.right, area.top + 2}, m.color);
    }
    canvas.ClearClip();
}

void CTrendWave::Impl::DrawCurves(GdiCanvas& canvas) {
    const GdiRect& plot = layout_.Plot();
    const int marked = cursor_.Marked();
    const float s = PixelScale(layout_.PlotWidth(), xAxis.viewWidth);
    // Keeps the range inside the data even if the view reaches past it: 100 points with first 90
    // and count 50 give an end of 100.
    const int first = std::clamp(xAxis.visible.first, 0, series.PointCount());
    const int end = first + std::clamp(xAxis.visible.count, 0, series.PointCount() - first);
    // Rings around points packed denser than the columns would only smear the curve.
    const int r = end - first <= layout_.PlotWidth() ? markerRadius : 0;
    // Decided once here rather than per point: in time mode a point's X position is its index.
    const bool timeMode = xAxis.TimeMode();
    const std::int64_t* xs = series.XValues().data();
    for (int slot = 0; slot < series.CurveCount(); ++slot) {
        const TrendCurveStyle& c = curves[slot];
        if (!c.visible)
            continue;
        // Values beyond the curve's range map to rows outside its pane; the clip keeps them off
        // the neighbouring panes and the margins.
        canvas.SetClip(c.pane);
        const GdiPen pen{c.color, c.penWidth, c.penStyle};
        const float q = ValueScale(c.pane, c.minimum, c.maximum);
        const CurveValues& values = series.Values(slot);
        // Every curve in use holds capacity + 2 values, so each visible point has one.
        values.Visit([&](auto read) {
            CurveTrace trace(canvas, pen, r);
            bool markedShown = false;
            int mx = 0;
            int my = 0;
            // A break at j parts point j from j - 1, so one at the first visible point has nothing
            // to part and the search starts one later. The breaks must be in ascending order
            // without duplicates, since the walk below moves on only when it meets an entry
            // exactly.
            auto nextBreak = std::lower_bound(breaks.begin(), breaks.end(), first + 1);
            for (int j = first; j < end; ++j) {
                if (nextBreak != breaks.end() && *nextBreak == j) {
                    trace.Break();
                    ++nextBreak;
                }
                const float v = read(static_cast<std::size_t>(j));
                if (std::isnan(v)) {
                    // No reading here: the curve breaks instead of joining its neighbours.
                    trace.Break();
                    // This also passes over the marker check, so a cursor point without a reading
                    // gets no triangle.
                    continue;
                }
                const std::int64_t position = timeMode ? j : xs[j];
                const int x = plot.left + PointOffset(position, xAxis.viewStart, s);
                const int y = ValueToY(v, c.pane, c.minimum, q);
                trace.Add(x, y);
                if (j == marked) {
                    markedShown = true;
                    mx = x;
                    my = y;
                }
            }
            trace.Break();
            // Drawn after the whole curve, so that no later segment of it crosses the triangle.
            if (markedShown) {
                // Shifts the packed colour as a whole for a darker shade: 0x0000FF becomes
                // 0x00007F.
                const GdiPen tri{c.color >> 1, 1, kPenSolid};
                // Four outlines, each inside the last, fill a triangle that points down at the
                // marked point. The outer one has its tip at my and its top edge at my - 8, 8
                // pixels across; the inner one's top edge is at my - 5, 2 across.
                for (int t = 0; t <= 3; ++t) {
                    canvas.Line(mx, my - t, mx - 4 + t, my - 8 + t, tri);
                    canvas.Line(mx - 4 + t, my - 8 + t, mx + 4 - t, my - 8 + t, tri);
                    canvas.Line(mx + 4 - t, my - 8 + t, mx, my - t, tri);
                }
            }
        });
    }
    canvas.ClearClip();
}

}  // namespace tessaro
