// CTrendWave: mouse, focus and scroll bar handling, and programmatic point selection.
#include <algorithm>
#include <cmath>
#include <limits>

#include <QFocusEvent>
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

// Finds the visible point that owns pixel column x, or -1, in which case `snappedX` is left
// unwritten. Offsets are measured from the plot's left edge, and the owner comes back counted from
// the first visible point: with first at 8, an owner of 1 is point 9.
int CTrendWave::Impl::HitTestPoint(int x, int* snappedX) const {
    const int points = series.PointCount();
    // Keeps the run inside the series even if the data has shrunk since it was computed: for 10
    // points, a run of 5 from 8 is cut to 2.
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

// Answers -1 when the curves share one pane, since a position then does not single out a curve.
// Hidden curves are skipped, so a pane rectangle left on one cannot match.
int CTrendWave::Impl::PaneFromPoint(int x, int y) const {
    if (!separatePanes || visibleCurves < 1)
        return -1;
    for (int i = 0; i < series.CurveCount(); ++i) {
        if (curves[i].visible && curves[i].pane.Contains(x, y))
            return i;
    }
    return -1;
}

// Combines point and pane lookup. On a miss the default Hit goes back, which TrackCursor
// recognises by its index of -1.
CTrendWave::Impl::Hit CTrendWave::Impl::HitTest(int x, int y) const {
    GdiRect area = CurveArea();
    // The scroll bar covers the bottom of the curve area, so positions over it must not pick a
    // point.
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
        // A value outside the curve's range is held to the pane's edge rows: in a pane from 100 to
        // 200, a computed row of 230 becomes 199.
        hit.y = std::max(c.pane.top, std::min(vy, c.pane.bottom - 1));
    }
    return hit;
}

// Toggles the lines, so the same call draws and erases. A position of (-1, -1) draws nothing, and
// y alone at -1 leaves out the horizontal line. The stored position is the one just toggled even
// after an erase, so a caller that only erases must reset it.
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

// Stays correct only as long as `crosshair` matches what is on the image, because erasing means
// toggling the stored position again.
void CTrendWave::Impl::TrackCursor(int x, int y) {
    if (xAxis.viewWidth <= 0 || series.PointCount() == 0)
        return;
    const Hit hit = HitTest(x, y);
    if (hit.index == -1) {
        if (crosshair != QPoint(-1, -1)) {
            XorCrosshair(crosshair.x(), crosshair.y());
            owner.update();
        }
        // Without this reset the next hit would toggle the erased lines back onto the image.
        crosshair = QPoint(-1, -1);
        cursorCurve = -1;
        return;
    }
    if (QPoint(hit.x, hit.y) == crosshair)
        return;
    // The old lines go first, while their position is still stored; the second call replaces it.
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

// The point is looked up from x alone, so the height of the click decides just the pane. A repeat
// on the same pane and point is ignored and sends no second notification.
void CTrendWave::Impl::DoubleClickAt(int x, int y) {
    const int curve = PaneFromPoint(x, y);
    const int index = HitTestPoint(x);
    if (curve == lastDblClkCurve && index == lastDblClkPoint)
        return;
    // The fields are all written before the signal, because afterwards the chart may no longer
    // exist.
    lastDblClkCurve = curve;
    lastDblClkPoint = index;
    markedPoint = index;
    NMTRENDWAVE record;
    record.hdr.hwndFrom = &owner;
    record.hdr.idFrom = static_cast<std::uintptr_t>(controlId);
    record.hdr.code = TWN_POINTSELECTED;
    record.nCurve = curve;
    record.nIndex = index;
    // The owner may react by tearing the chart down; do not touch it afterwards if so.
    const QPointer<CTrendWave> alive(&owner);
    Q_EMIT owner.Notify(record);
    if (alive.isNull())
        return;
    // The redraw replaces the image; keeping the old position would make the next mouse move draw
    // lines there instead of erasing them.
    crosshair = QPoint(-1, -1);
    Redraw(&plot);
}

// Returns the mark that was set before the call. Moving the window and shifting a curve's range
// happen only where the point would otherwise be out of sight.
int CTrendWave::Impl::SelectPoint(int index) {
    if (index < 0)
        index = -1;
    // On an empty series this yields -1, so a request for point 0 ends in the branch that only
    // clears the mark.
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
    // The run must be current before Refresh draws from the moved window.
    if (xAxis.viewStart != oldStart)
        UpdateVisibleRange();
    Refresh();
    return previous;
}

// True tells the caller that the window moved and that the visible run and the image are now out
// of date.
bool CTrendWave::Impl::ScrollBy(int delta) {
    const int start =
        ScrolledStart(xAxis.viewStart, delta, xAxis.minimum, xAxis.maximum, xAxis.viewWidth);
    if (start == xAxis.viewStart)
        return false;
    xAxis.viewStart = start;
    // Converts X units to bar positions: a start of 500 at a scale of 2 is position 250.
    SetScrollPosition(TruncToXUnits(static_cast<float>(start) / xAxis.scrollScale));
    return true;
}

// Line and page requests go through ScrollBy and redraw only if the start changed; a thumb move
// sets the start directly and redraws each time.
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

// Translates Qt's slider actions to scroll codes. An action without a code stays -1, which moves
// nothing, yet the bar is still put back to the chart's position.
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

void CTrendWave::mouseMoveEvent(QMouseEvent* event) {
    Impl& d = *d_;
    // Checked here as well as in TrackCursor because the plot's size is tested only by the event
    // handler.
    if (d.PlotLargeEnough() && d.xAxis.viewWidth > 0 && d.series.PointCount() > 0) {
        const QPoint p = event->position().toPoint();
        d.TrackCursor(p.x(), p.y());
    }
    event->accept();
}

// Either button takes the focus, but only the left one moves the cursor. Focus is requested first,
// so the rings are drawn before the crosshair.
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

// Qt sends this in place of the second press, so mousePressEvent does not run for it and the focus
// is handled again here.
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

// The rings are drawn into the back buffer, not onto the widget, so update() is needed to bring
// them to the screen.
void CTrendWave::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    GdiCanvas canvas(d_->image);
    d_->DrawFocusRings(true, canvas);
    update();
}

// Draws the unfocused state over the same image, which spares a full render when the focus leaves.
void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    GdiCanvas canvas(d_->image);
    d_->DrawFocusRings(false, canvas);
    update();
}

}  // namespace tessaro
