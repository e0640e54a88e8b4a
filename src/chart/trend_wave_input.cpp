// CTrendWave: mouse, focus and scroll bar handling, and programmatic point selection.
#include <algorithm>
#include <cmath>
#include <limits>

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include "chart/trend_wave.h"

namespace tessaro {

namespace {
// XORed onto the image; drawing the same crosshair twice leaves the image as it was.
constexpr ColorRef kCrosshairColor = Rgb(128, 128, 127);

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

int CTrendWave::HitTestPoint(int x, int* snappedX) const {
    const int first = std::clamp(m_nFirstVisible, 0, m_nPoints);
    const int count = std::clamp(m_nVisibleCount, 0, m_nPoints - first);
    const float s = PixelScale(m_nPlotWidth, m_nViewWidth);
    auto offsetOf = [&](int i) { return PointOffset(XPosition(first + i), m_nViewStart, s); };
    const int owner = OwnerOfOffset(count, offsetOf, x - m_rcPlot.left, m_nPlotWidth);
    if (owner < 0)
        return -1;
    if (snappedX != nullptr)
        *snappedX = m_rcPlot.left + offsetOf(owner);
    return first + owner;
}

int CTrendWave::PaneFromPoint(int x, int y) const {
    if (!m_bSeparatePanes || m_nVisibleCurves < 1)
        return -1;
    for (int i = 0; i < m_nCurves; ++i) {
        if (m_curves[i].visible && m_curves[i].pane.Contains(x, y))
            return i;
    }
    return -1;
}

CTrendWave::Hit CTrendWave::HitTest(int x, int y) const {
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
        const Curve& c = m_curves[hit.curve];
        const int vy = ValueToY(ValueAt(hit.curve, index), c.pane, c.minimum,
                                ValueScale(c.pane, c.minimum, c.maximum));
        hit.y = std::max(c.pane.top, std::min(vy, c.pane.bottom - 1));
    }
    return hit;
}

QPoint CTrendWave::XorCrosshair(int x, int y) {
    const QPoint previous = m_ptCrosshair;
    if (x == -1 && y == -1)
        return previous;
    GdiCanvas canvas(m_image);
    if (y != -1)
        canvas.XorLine(m_rcPlot.left, y, m_rcPlot.right, y, kCrosshairColor);
    canvas.XorLine(x, m_rcPlot.top, x, m_rcPlot.top + m_nPlotHeight, kCrosshairColor);
    m_ptCrosshair = QPoint(x, y);
    return previous;
}

void CTrendWave::TrackCursor(int x, int y) {
    if (m_nViewWidth <= 0 || m_nPoints == 0)
        return;
    const Hit hit = HitTest(x, y);
    if (hit.index == -1) {
        if (m_ptCrosshair != QPoint(-1, -1)) {
            XorCrosshair(m_ptCrosshair.x(), m_ptCrosshair.y());
            update();
        }
        m_ptCrosshair = QPoint(-1, -1);
        m_nCursorCurve = -1;
        return;
    }
    if (QPoint(hit.x, hit.y) == m_ptCrosshair)
        return;
    XorCrosshair(m_ptCrosshair.x(), m_ptCrosshair.y());
    XorCrosshair(hit.x, hit.y);
    UpdateReadout(m_image, hit.index);
    update();
    m_nCursorPoint = hit.index;
    m_nCursorCurve = hit.curve;
}

void CTrendWave::DoubleClickAt(int x, int y) {
    const int curve = PaneFromPoint(x, y);
    const int index = HitTestPoint(x);
    if (curve == m_nLastDblClkCurve && index == m_nLastDblClkPoint)
        return;
    m_nLastDblClkCurve = curve;
    m_nLastDblClkPoint = index;
    m_nMarkedPoint = index;
    NMTRENDWAVE record;
    record.hdr.hwndFrom = this;
    record.hdr.idFrom = static_cast<std::uintptr_t>(m_nCtrlId);
    record.hdr.code = TWN_POINTSELECTED;
    record.nCurve = curve;
    record.nIndex = index;
    // The owner may react by tearing the chart down; do not touch it afterwards if so.
    const QPointer<CTrendWave> alive(this);
    Q_EMIT Notify(record);
    if (alive.isNull())
        return;
    m_ptCrosshair = QPoint(-1, -1);
    Redraw(&m_rcPlot);
}

int CTrendWave::SelectPoint(int index) {
    if (index < 0)
        index = -1;
    if (index >= m_nPoints)
        index = m_nPoints - 1;
    const int previous = m_nMarkedPoint;
    m_nMarkedPoint = index;
    if (index == -1) {
        Refresh();
        return previous;
    }

    const std::int64_t x = XPosition(index);
    const int oldStart = m_nViewStart;
    std::int64_t start = oldStart;
    if (x < start) {
        start = x - m_nViewWidth / 10;
    } else if (x >= start + m_nViewWidth) {
        start = x - m_nViewWidth + m_nViewWidth / 10;
    }
    if (start != oldStart) {
        if (static_cast<float>(start) < m_fXMin)
            start = TruncToXUnits(m_fXMin);
        m_nViewStart = ClampToInt(start);
        if (ScrollBarShown()) {
            SetScrollPosition(TruncToXUnits(static_cast<float>(m_nViewStart) / m_fScrollScale));
        }
    }

    // Bring values that lie outside their pane to the pane's middle row, keeping the span.
    for (int i = 0; i < m_nCurves; ++i) {
        Curve& c = m_curves[i];
        if (!c.visible)
            continue;
        const float v = ValueAt(i, index);
        const float q = ValueScale(c.pane, c.minimum, c.maximum);
        const int y = ValueToY(v, c.pane, c.minimum, q);
        if ((y < c.pane.top || y >= c.pane.bottom) && q != 0.0f && std::isfinite(v)) {
            const int half = c.pane.bottom - (c.pane.top + c.pane.bottom) / 2 - 1;
            const float minimum = v - static_cast<float>(half) / q;
            c.maximum = c.maximum - c.minimum + minimum;
            c.minimum = minimum;
        }
    }

    m_nCursorPoint = index;
    if (m_nViewStart != oldStart)
        UpdateVisibleRange();
    Refresh();
    return previous;
}

bool CTrendWave::ScrollBy(int delta) {
    std::int64_t start = std::int64_t{m_nViewStart} + delta;
    const std::int64_t lowest = TruncToXUnits(m_fXMin);
    const std::int64_t highest = std::int64_t{TruncToXUnits(m_fXMax)} - m_nViewWidth;
    if (start <= lowest)
        start = lowest;
    if (start >= highest)
        start = highest;  // the right limit wins
    if (start == m_nViewStart)
        return false;
    m_nViewStart = ClampToInt(start);
    SetScrollPosition(TruncToXUnits(static_cast<float>(m_nViewStart) / m_fScrollScale));
    return true;
}

void CTrendWave::OnHScroll(int code, unsigned position) {
    OnScroll(code, position);
}

void CTrendWave::OnScroll(int code, std::int64_t position) {
    const int oldStart = m_nViewStart;
    const int oldWidth = m_nViewWidth;
    bool changed = false;
    switch (code) {
        case kLineLeft:
            changed = ScrollBy(-m_nLineStep);
            break;
        case kLineRight:
            changed = ScrollBy(m_nLineStep);
            break;
        case kPageLeft:
            changed = ScrollBy(-m_nViewWidth);
            break;
        case kPageRight:
            changed = ScrollBy(m_nViewWidth);
            break;
        case kThumbTrack:
            m_nViewStart =
                TruncToXUnits(static_cast<double>(m_fScrollScale * static_cast<float>(position)));
            SetScrollPosition(ClampToInt(position));
            changed = true;
            break;
        default:
            break;
    }
    if (!changed)
        return;
    if (m_nViewStart != oldStart || m_nViewWidth != oldWidth)
        UpdateVisibleRange();
    Redraw();
}

void CTrendWave::OnScrollAction(int action) {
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
    OnScroll(code, m_pScrollBar->sliderPosition());
    // The scroll bar moves only where the chart put it, not by its own step.
    if (code != kThumbTrack)
        SetScrollPosition(m_scroll.position);
}

void CTrendWave::mouseMoveEvent(QMouseEvent* event) {
    if (PlotLargeEnough() && m_nViewWidth > 0 && m_nPoints > 0) {
        const QPoint p = event->position().toPoint();
        TrackCursor(p.x(), p.y());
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
        TrackCursor(p.x(), p.y());
    }
    event->accept();
}

void CTrendWave::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (m_bNotifyDblClk) {
            const QPoint p = event->position().toPoint();
            DoubleClickAt(p.x(), p.y());
        }
    } else if (event->button() == Qt::RightButton) {
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void CTrendWave::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    GdiCanvas canvas(m_image);
    DrawFocusRings(true, canvas);
    update();
}

void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    GdiCanvas canvas(m_image);
    DrawFocusRings(false, canvas);
    update();
}

}  // namespace tessaro
