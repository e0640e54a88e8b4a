// CTrendWave: mouse, keyboard, focus and scroll bar handling, and programmatic point selection.
#include <algorithm>
#include <cmath>
#include <limits>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include "chart/trend_wave.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

namespace {
// XORed onto the image; drawing the same crosshair twice leaves the image as it was.
constexpr ColorRef kCrosshairColor = Rgb(128, 128, 127);
}  // namespace

int CTrendWave::Impl::HitTestPoint(int x, int* snappedX) const {
    const int points = series.PointCount();
    const int first = std::clamp(xAxis.visible.first, 0, points);
    const int count = std::clamp(xAxis.visible.count, 0, points - first);
    const float s = PixelScale(plotWidth, xAxis.viewWidth);
    auto offsetOf = [&](int i) { return PointOffset(XPosition(first + i), xAxis.viewStart, s); };
    const int owned = OwnerOfOffset(count, offsetOf, x - plot.left, plotWidth);
    if (owned < 0)
        return -1;
    if (snappedX != nullptr)
        *snappedX = plot.left + offsetOf(owned);
    return first + owned;
}

int CTrendWave::Impl::PaneFromPoint(int x, int y) const {
    if (!separatePanes || visibleCurves < 1)
        return -1;
    for (int i = 0; i < series.CurveCount(); ++i) {
        if (curves[i].visible && curves[i].pane.Contains(x, y))
            return i;
    }
    return -1;
}

CTrendWave::Impl::Hit CTrendWave::Impl::HitTest(int x, int y) const {
    GdiRect area = CurveArea();
    if (ScrollBarShown())
        area.bottom -= kTrendScrollBarHeight;
    Hit hit;
    if (!area.Contains(x, y))
        return hit;
    int snappedX = -1;
    const int index = HitTestPoint(x, &snappedX);
    if (index < 0)
        return hit;
    hit.index = index;
    hit.x = snappedX;
    hit.curve = PaneFromPoint(x, y);
    if (hit.curve >= 0) {
        const TrendCurveStyle& c = curves[hit.curve];
        const int vy = ValueToY(series.Value(hit.curve, index), c.pane, c.minimum,
                                ValueScale(c.pane, c.minimum, c.maximum));
        hit.y = std::max(c.pane.top, std::min(vy, c.pane.bottom - 1));
    }
    return hit;
}

QPoint CTrendWave::Impl::XorCrosshair(int x, int y) {
    const QPoint previous = crosshair;
    if (x == -1 && y == -1)
        return previous;
    GdiCanvas canvas(image);
    if (y != -1)
        canvas.XorLine(plot.left, y, plot.right, y, kCrosshairColor);
    canvas.XorLine(x, plot.top, x, plot.top + plotHeight, kCrosshairColor);
    crosshair = QPoint(x, y);
    return previous;
}

void CTrendWave::Impl::TrackCursor(int x, int y) {
    if (xAxis.viewWidth <= 0 || series.PointCount() == 0)
        return;
    const Hit hit = HitTest(x, y);
    if (hit.index == -1) {
        if (crosshair != QPoint(-1, -1)) {
            XorCrosshair(crosshair.x(), crosshair.y());
            owner.update();
        }
        crosshair = QPoint(-1, -1);
        cursorCurve = -1;
        return;
    }
    if (QPoint(hit.x, hit.y) == crosshair)
        return;
    XorCrosshair(crosshair.x(), crosshair.y());
    XorCrosshair(hit.x, hit.y);
    {
        GdiCanvas canvas(image);
        UpdateReadout(canvas, hit.index);
    }
    owner.update();
    cursorPoint = hit.index;
    cursorCurve = hit.curve;
}

void CTrendWave::Impl::DoubleClickAt(int x, int y) {
    ChoosePoint(PaneFromPoint(x, y), HitTestPoint(x));
}

void CTrendWave::Impl::ChoosePoint(int curve, int index) {
    if (curve == lastDblClkCurve && index == lastDblClkPoint)
        return;
    lastDblClkCurve = curve;
    lastDblClkPoint = index;
    markedPoint = index;
    if (!Notify(TWN_POINTSELECTED, curve, index))
        return;
    crosshair = QPoint(-1, -1);
    Redraw(&plot);
}

bool CTrendWave::Impl::Notify(std::uint32_t code, int curve, int index) {
    NMTRENDWAVE record;
    record.hdr.hwndFrom = &owner;
    record.hdr.idFrom = static_cast<std::uintptr_t>(controlId);
    record.hdr.code = code;
    record.nCurve = curve;
    record.nIndex = index;
    // The owner may react by tearing the chart down; do not touch it afterwards if so.
    const QPointer<CTrendWave> alive(&owner);
    Q_EMIT owner.Notify(record);
    return !alive.isNull();
}

int CTrendWave::Impl::SelectPoint(int index) {
    if (index < 0)
        index = -1;
    if (index >= series.PointCount())
        index = series.PointCount() - 1;
    const int previous = markedPoint;
    markedPoint = index;
    if (index == -1) {
        Refresh();
        return previous;
    }

    const int oldStart = xAxis.viewStart;
    if (const auto start =
            StartShowing(XPosition(index), oldStart, xAxis.viewWidth, xAxis.minimum)) {
        xAxis.viewStart = *start;
        if (ScrollBarShown()) {
            SetScrollPosition(
                TruncToXUnits(static_cast<float>(xAxis.viewStart) / xAxis.scrollScale));
        }
    }

    // Bring values that lie outside their pane to the pane's middle row, keeping the span.
    for (int i = 0; i < series.CurveCount(); ++i) {
        TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        if (const auto range = CentredRange(series.Value(i, index), c.pane, c.minimum, c.maximum)) {
            c.minimum = range->minimum;
            c.maximum = range->maximum;
        }
    }

    cursorPoint = index;
    if (xAxis.viewStart != oldStart)
        UpdateVisibleRange();
    Refresh();
    return previous;
}

bool CTrendWave::Impl::ScrollBy(std::int64_t delta) {
    const int start =
        ScrolledStart(xAxis.viewStart, delta, xAxis.minimum, xAxis.maximum, xAxis.viewWidth);
    if (start == xAxis.viewStart)
        return false;
    xAxis.viewStart = start;
    SetScrollPosition(TruncToXUnits(static_cast<float>(start) / xAxis.scrollScale));
    return true;
}

void CTrendWave::Impl::OnScroll(int code, std::int64_t position) {
    const int oldStart = xAxis.viewStart;
    const int oldWidth = xAxis.viewWidth;
    bool changed = false;
    switch (code) {
        case kLineLeft:
            changed = ScrollBy(-xAxis.lineStep);
            break;
        case kLineRight:
            changed = ScrollBy(xAxis.lineStep);
            break;
        case kPageLeft:
            changed = ScrollBy(-xAxis.viewWidth);
            break;
        case kPageRight:
            changed = ScrollBy(xAxis.viewWidth);
            break;
        case kThumbTrack: {
            xAxis.viewStart = TruncToXUnits(
                static_cast<double>(xAxis.scrollScale * static_cast<float>(position)));
            const int clamped = static_cast<int>(std::clamp<std::int64_t>(
                position, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            SetScrollPosition(clamped);
            changed = true;
            break;
        }
        default:
            break;
    }
    if (!changed)
        return;
    if (xAxis.viewStart != oldStart || xAxis.viewWidth != oldWidth)
        UpdateVisibleRange();
    Redraw();
}

void CTrendWave::Impl::OnScrollAction(int action) {
    int code = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = kLineLeft;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = kLineRight;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = kPageLeft;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = kPageRight;
            break;
        case QAbstractSlider::SliderMove:
            code = kThumbTrack;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = kLeft;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = kRight;
            break;
        default:
            break;
    }
    // The thumb's own position, signed: a range that starts below zero has negative positions.
    OnScroll(code, scrollBar->sliderPosition());
    // The scroll bar moves only where the chart put it, not by its own step.
    if (code != kThumbTrack)
        SetScrollPosition(xAxis.scroll.position);
}

int CTrendWave::Impl::KeyboardCurve() const {
    if (!separatePanes || visibleCurves < 1)
        return -1;
    if (series.ValidCurve(cursorCurve) && curves[cursorCurve].visible)
        return cursorCurve;
    for (int i = 0; i < series.CurveCount(); ++i) {
        if (curves[i].visible)
            return i;
    }
    return -1;
}

void CTrendWave::Impl::ShowCursorAt(int index) {
    const PointRun run = xAxis.visible;
    if (run.count <= 0 || series.PointCount() == 0)
        return;
    index = std::clamp(index, run.first, run.first + run.count - 1);
    const int x = plot.left + PointOffset(XPosition(index), xAxis.viewStart,
                                          PixelScale(plotWidth, xAxis.viewWidth));
    const int curve = KeyboardCurve();
    int y = -1;
    if (curve >= 0) {
        const TrendCurveStyle& c = curves[curve];
        const int vy = ValueToY(series.Value(curve, index), c.pane, c.minimum,
                                ValueScale(c.pane, c.minimum, c.maximum));
        y = std::max(c.pane.top, std::min(vy, c.pane.bottom - 1));
    }
    // As with the mouse, a cursor already shown there is left alone.
    if (QPoint(x, y) == crosshair && index == cursorPoint)
        return;
    XorCrosshair(crosshair.x(), crosshair.y());
    XorCrosshair(x, y);
    {
        GdiCanvas canvas(image);
        UpdateReadout(canvas, index);
    }
    owner.update();
    cursorPoint = index;
    cursorCurve = curve;
}

void CTrendWave::Impl::MoveCursor(int delta) {
    const int n = series.PointCount();
    if (n == 0 || xAxis.viewWidth <= 0)
        return;
    const int from = cursorPoint;
    const int to = std::clamp(from + delta, 0, n - 1);
    // A point beside the window brings the window along, as SelectPoint does, but never past
    // either end of the X range (where the scroll bar could not follow).
    if (ScrollBarShown()) {
        if (const auto start =
                StartShowing(XPosition(to), xAxis.viewStart, xAxis.viewWidth, xAxis.minimum)) {
            if (ScrollBy(std::int64_t{*start} - xAxis.viewStart)) {
                UpdateVisibleRange();
                Redraw();
            }
        }
    }
    ShowCursorAt(to);
    if (cursorPoint != from)
        Notify(TWN_CURSORMOVED, cursorCurve, cursorPoint);
}

void CTrendWave::Impl::PanBy(std::int64_t delta) {
    // Without the scroll bar the window already shows the whole range. Either way the key
    // shows where the cursor is.
    const int before = cursorPoint;
    if (ScrollBarShown() && ScrollBy(delta)) {
        UpdateVisibleRange();
        Redraw();
    }
    CursorAfterViewChange(before);
}

void CTrendWave::Impl::ZoomX(bool in) {
    const int oldWidth = xAxis.viewWidth;
    std::int64_t width = 0;
    if (in) {
        width = std::max(1, oldWidth / 2);
    } else {
        // No wider than it takes to show the whole range.
        const double range = static_cast<double>(xAxis.maximum) - xAxis.minimum;
        const auto whole = static_cast<std::int64_t>(
            std::clamp(std::ceil(range), 1.0, double{std::numeric_limits<int>::max()}));
        width = std::min(std::int64_t{oldWidth} * 2, std::max<std::int64_t>(whole, oldWidth));
    }
    if (width == oldWidth) {
        ShowCursorAt(cursorPoint);
        return;
    }

    // The cursor's point keeps its place across the plot; the ticks keep their spacing in
    // pixels (whole points at least in time mode, where positions are point numbers).
    const int before = cursorPoint;
    const std::int64_t anchor = series.PointCount() > 0 ? XPosition(cursorPoint) : xAxis.viewStart;
    const std::int64_t start = anchor - (anchor - xAxis.viewStart) * width / oldWidth;
    if (xAxis.tickStep > 0.0f) {
        xAxis.tickStep *= static_cast<float>(width) / static_cast<float>(oldWidth);
        if (xAxis.TimeMode())
            xAxis.tickStep = std::max(xAxis.tickStep, 1.0f);
    }
    xAxis.viewWidth = static_cast<int>(width);
    UpdateScrollBar();
    if (ScrollBarShown())
        ScrollBy(start - xAxis.viewStart);
    UpdateVisibleRange();
    RecalcLayout();
    Redraw();
    CursorAfterViewChange(before);
}

void CTrendWave::Impl::CursorAfterViewChange(int before) {
    // The render kept the cursor inside the window; show where it is now.
    ShowCursorAt(cursorPoint);
    if (cursorPoint != before)
        Notify(TWN_CURSORMOVED, cursorCurve, cursorPoint);
}

void CTrendWave::Impl::MarkCursorPoint() {
    if (!owner.m_bNotifyDblClk || xAxis.visible.count <= 0)
        return;
    const QPointer<CTrendWave> alive(&owner);
    ChoosePoint(KeyboardCurve(), cursorPoint);
    // The mark redraws the plot without a crosshair; the keyboard's comes back.
    if (!alive.isNull())
        ShowCursorAt(cursorPoint);
}

void CTrendWave::mouseMoveEvent(QMouseEvent* event) {
    Impl& d = *d_;
    if (d.PlotLargeEnough() && d.xAxis.viewWidth > 0 && d.series.PointCount() > 0) {
        const QPoint p = event->position().toPoint();
        d.TrackCursor(p.x(), p.y());
    }
    event->accept();
}

void CTrendWave::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        d_->TrackCursor(p.x(), p.y());
    }
    event->accept();
}

void CTrendWave::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (m_bNotifyDblClk) {
            const QPoint p = event->position().toPoint();
            d_->DoubleClickAt(p.x(), p.y());
        }
    } else if (event->button() == Qt::RightButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void CTrendWave::keyPressEvent(QKeyEvent* event) {
    Impl& d = *d_;
    // Keys with Ctrl, Alt or Meta belong to the window's shortcuts; like the mouse, the keys do
    // nothing while the plot is too small to show anything or there is nothing to point at.
    const bool plain =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    if (!plain || !d.PlotLargeEnough() || d.series.PointCount() == 0 || d.xAxis.viewWidth <= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
            d.MoveCursor(-1);
            break;
        case Qt::Key_Right:
            d.MoveCursor(1);
            break;
        case Qt::Key_PageUp:
            d.PanBy(-d.xAxis.viewWidth);
            break;
        case Qt::Key_PageDown:
            d.PanBy(d.xAxis.viewWidth);
            break;
        case Qt::Key_Home:
            d.PanBy(std::numeric_limits<int>::min());
            break;
        case Qt::Key_End:
            d.PanBy(std::numeric_limits<int>::max());
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:  // the + key without Shift
            d.ZoomX(true);
            break;
        case Qt::Key_Minus:
            d.ZoomX(false);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            d.MarkCursorPoint();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CTrendWave::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    GdiCanvas canvas(d_->image);
    d_->DrawFocusRings(true, canvas);
    update();
}

void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    GdiCanvas canvas(d_->image);
    d_->DrawFocusRings(false, canvas);
    update();
}

}  // namespace tessaro
