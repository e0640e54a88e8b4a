// CTrendWave: painting, resizing, mouse, keyboard and focus.
#include <limits>

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "chart/trend_wave.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

void CTrendWave::paintEvent(QPaintEvent* /*event*/) {
    // Moved to a screen of another pixel ratio: draw afresh at that ratio before showing it.
    const QImage& image = d_->Image();
    if (!image.isNull() && image.devicePixelRatio() != devicePixelRatioF())
        d_->Redraw();
    QPainter painter(this);
    if (d_->CanPaintBackBuffer()) {
        painter.drawImage(0, 0, d_->Image());
    } else {
        // Nothing of the chart is shown this small; the window's own background stands in.
        painter.fillRect(rect(), palette().window());
    }
}

void CTrendWave::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The new size goes through layout, scroll bar and visible run before the one redraw, so the
    // picture is drawn from settled values.
    d_->RecalcLayout();
    d_->UpdateScrollBar();
    d_->UpdateVisibleRange();
    d_->Redraw();
}

void CTrendWave::mouseMoveEvent(QMouseEvent* event) {
    Impl& d = *d_;
    if (d.Layout().PlotLargeEnough() && d.xAxis.viewWidth > 0 && d.series.PointCount() > 0) {
        const QPoint p = event->position().toPoint();
        d.TrackCursor(p.x(), p.y());
        // Dragging a range: its free end follows the point under the mouse.
        if (d.rangePick.Active() && d.rangePick.StartedBy() == TrendRangePick::By::Mouse &&
            (event->buttons() & Qt::LeftButton)) {
            const int point = PointUnder(p.x(), p.y());
            if (point >= 0) {
                ExtendRange(point);
                // ExtendRange may have redrawn the chart, so the crosshair is placed again on the
                // new picture.
                d.TrackCursor(p.x(), p.y());
            }
        }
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
        // Comes before TrackCursor because starting a range refreshes the chart. Shift over no
        // point gives -1, and BeginRange then starts nothing.
        if (event->modifiers() & Qt::ShiftModifier)
            BeginRange(PointUnder(p.x(), p.y()), false);
        d_->TrackCursor(p.x(), p.y());
    }
    event->accept();
}

void CTrendWave::mouseReleaseEvent(QMouseEvent* event) {
    // A range begun by keys is left alone, so clicking does not end it. The range ends at the
    // point last reached by dragging; the release position only says where the menu goes.
    if (event->button() == Qt::LeftButton && d_->rangePick.Active() &&
        d_->rangePick.StartedBy() == TrendRangePick::By::Mouse) {
        const QPoint p = event->position().toPoint();
        FinishRange(p.x(), p.y());
    }
    event->accept();
}

void CTrendWave::contextMenuEvent(QContextMenuEvent* event) {
    Impl& d = *d_;
    NMTRENDWAVE record;
    record.hdr.code = TWN_CONTEXTMENU;
    if (event->reason() == QContextMenuEvent::Mouse) {
        record.nIndex = PointUnder(event->pos().x(), event->pos().y());
        record.x = event->pos().x();
        record.y = event->pos().y();
    } else {
        // From the keyboard: the menu is about the cursor's point and opens there.
        const bool shown = d.series.PointCount() > 0 && d.xAxis.visible.count > 0;
        // With no visible point there is nothing to name: the index is -1 and the menu opens at
        // the middle of the widget.
        record.nIndex = shown ? d.Cursor().Point() : -1;
        const QPoint spot = shown ? CursorSpot() : rect().center();
        record.x = spot.x();
        record.y = spot.y();
    }
    d.Notify(record);
    event->accept();
}

void CTrendWave::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so focus is taken here as well as in
    // mousePressEvent.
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
    if (!plain || !d.Layout().PlotLargeEnough() || d.series.PointCount() == 0 ||
        d.xAxis.viewWidth <= 0) {
        // The base class ignores the event, so a key not used here travels on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // While a range is chosen by keys its free end goes where the cursor goes.
    const bool keyPick =
        d.rangePick.Active() && d.rangePick.StartedBy() == TrendRangePick::By::Keys;
    // keyPick is read before the switch: the [ that begins a range leaves it false, so the code
    // after the switch does not extend a range just begun.
    switch (event->key()) {
        case Qt::Key_Left:
            d.MoveCursor(-1);
            break;
        case Qt::Key_Right:
            d.MoveCursor(1);
            break;
        case Qt::Key_BracketLeft:
            BeginRange(d.Cursor().Point(), true);
            d.ShowCursorAt(d.Cursor().Point());
            break;
        case Qt::Key_BracketRight:
            if (keyPick) {
                ExtendRange(d.Cursor().Point());
                const QPoint spot = CursorSpot();
                FinishRange(spot.x(), spot.y());
            }
            break;
        case Qt::Key_Escape:
            // With no range to give up, Escape goes to the parent, so it can still close a dialog.
            if (!CancelRange()) {
                QWidget::keyPressEvent(event);
                return;
            }
            d.ShowCursorAt(d.Cursor().Point());
            break;
        case Qt::Key_PageUp:
            d.PanBy(-d.xAxis.viewWidth);
            break;
        case Qt::Key_PageDown:
            d.PanBy(d.xAxis.viewWidth);
            break;
        case Qt::Key_Home:
            // The int extremes mean as far as possible. Adding the maximum to a view start of 5
            // would overflow an int, so PanBy must not use them in a plain int sum.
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
    // Finishing or giving up a range ends it inside the switch, so Active is asked again. Moving
    // keys leave the cursor on its new point, which becomes the free end; the crosshair is shown
    // again after the refresh.
    if (keyPick && d.rangePick.Active() && d.Cursor().Point() >= 0) {
        ExtendRange(d.Cursor().Point());
        d.ShowCursorAt(d.Cursor().Point());
    }
    event->accept();
}

void CTrendWave::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    d_->DrawFocusRings(true);
    // Drawing goes into the back buffer, so update() is needed to have the changed picture copied
    // to the screen.
    update();
}

void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    d_->DrawFocusRings(false);
    update();
}

int CTrendWave::PointUnder(int x, int y) const {
    const Impl& d = *d_;
    if (!d.Layout().PlotLargeEnough() || d.series.PointCount() == 0 || d.xAxis.viewWidth <= 0)
        return -1;
    return TrendCursor::HitTest(d.CursorScene(), x, y).index;
}

QPoint CTrendWave::CursorSpot() const {
    const Impl& d = *d_;
    const GdiRect area = d.Layout().CurveArea();
    // Halfway down the curve area: top 20 and bottom 220 give 120. Callers make sure there is a
    // point first.
    return {d.PointColumn(d.Cursor().Point()), (area.top + area.bottom) / 2};
}

void CTrendWave::BeginRange(int index, bool byKeys) {
    Impl& d = *d_;
    // Also turns away the -1 that PointUnder gives, so callers pass its result on unchecked.
    if (index < 0 || index >= d.series.PointCount())
        return;
    d.rangePick.Begin(index, byKeys ? TrendRangePick::By::Keys : TrendRangePick::By::Mouse);
    d.MarksChanged();
    d.Refresh();
}

void CTrendWave::ExtendRange(int index) {
    Impl& d = *d_;
    if (index < 0 || index >= d.series.PointCount() || !d.rangePick.Extend(index))
        return;
    d.MarksChanged();
    d.Refresh();
}

void CTrendWave::FinishRange(int x, int y) {
    Impl& d = *d_;
    const std::optional<MarkPoints> range = d.rangePick.Finish();
    if (!range)
        return;
    // The chart is refreshed before the owner hears of the range, because Notify runs its handler
    // at once and that may call back into the chart. The record is a local copy, so new data set
    // there cannot change it. For points 12 to 40 nIndex is 12 and nLast 40.
    d.MarksChanged();
    d.Refresh();
    NMTRENDWAVE record;
    record.hdr.code = TWN_RANGECHOSEN;
    record.nIndex = range->first;
    record.nLast = range->last;
    record.x = x;
    record.y = y;
    d.Notify(record);
}

bool CTrendWave::CancelRange() {
    Impl& d = *d_;
    // The result tells Escape whether it was used up; SetDataSize ignores it.
    if (!d.rangePick.Cancel())
        return false;
    d.MarksChanged();
    d.Refresh();
    return true;
}

}  // namespace tessaro
