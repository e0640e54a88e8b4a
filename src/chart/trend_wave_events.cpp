// CTrendWave: painting, resizing, mouse, keyboard and focus.
#include <limits>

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
    if (!plain || !d.Layout().PlotLargeEnough() || d.series.PointCount() == 0 ||
        d.xAxis.viewWidth <= 0) {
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
    d_->DrawFocusRings(true);
    update();
}

void CTrendWave::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    d_->DrawFocusRings(false);
    update();
}

}  // namespace tessaro
