// CTrendWave: layout, the horizontal window, the back buffer and painting.
#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "chart/trend_wave.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

GdiRect CTrendWave::Impl::ClientRect() const {
    return {0, 0, owner.width(), owner.height()};
}

// The height comes from plotHeight and not from plot.bottom, because the scroll bar is placed
// inside the plot, against its bottom edge.
GdiRect CTrendWave::Impl::CurveArea() const {
    return {plot.left, plot.top, plot.right, plot.top + plotHeight};
}

// isHidden() reports the bar's own hidden state. isVisible() would also be false while the chart's
// window is not on screen, and RecalcLayout() would then leave the bar at its old place.
bool CTrendWave::Impl::ScrollBarShown() const {
    return !scrollBar->isHidden();
}

bool CTrendWave::Impl::PlotLargeEnough() const {
    return plotWidth >= 32 && plotHeight >= 32;
}

// A null image has a size of 0 by 0, so this also fails before the first Redraw() has made a
// buffer.
bool CTrendWave::Impl::CanPaintBackBuffer() const {
    const QSizeF logical = image.deviceIndependentSize();
    return PlotLargeEnough() && logical.width() * logical.height() > 1.0;
}

// Rounds up exactly as Redraw() does when it allocates; a different rounding would make the buffer
// look unfit on each call. A width of 301 at ratio 1.25 is 376.25, hence 377 device pixels.
bool CTrendWave::Impl::BackBufferFits() const {
    const qreal ratio = owner.devicePixelRatioF();
    const QSize device(static_cast<int>(std::ceil(owner.width() * ratio)),
                       static_cast<int>(std::ceil(owner.height() * ratio)));
    return image.size() == device && image.devicePixelRatio() == ratio;
}

void CTrendWave::Impl::RecalcLayout() {
    const auto shown = ShownCurves();
    visibleCurves = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    // Worked out from the ranges, not from whether the bar is showing: resizeEvent() lays out
    // first and lets UpdateScrollBar() show or hide the bar afterwards.
    const bool scrolling =
        ScrollNeeded(xAxis.minimum, xAxis.maximum, xAxis.viewWidth, series.PointCount());
    const PlotLayout layout =
        LayoutPlot(ClientRect(), {leftMargin, topMargin, rightMargin, owner.m_nBottomMargin},
                   kFrameWidth, scrolling ? scrollBar->height() : 0, shown, separatePanes);
    plot = layout.plot;
    plotWidth = layout.plotWidth;
    plotHeight = layout.plotHeight;
    for (int i = 0; i < kTrendMaxCurves; ++i)
        curves[i].pane = layout.panes[i];

    // Margins can change while rendering; keep a shown scroll bar on the plot's bottom edge.
    if (ScrollBarShown()) {
        scrollBar->setGeometry(plot.left, plot.bottom - scrollBar->height(), plot.Width(),
                               scrollBar->height());
    }
}

// Reads viewStart, so it must follow UpdateScrollBar(), which may move it. In time mode a point's
// X is its index and the run follows from the count alone; otherwise the X values are consulted.
void CTrendWave::Impl::UpdateVisibleRange() {
    const int n = series.PointCount();
    xAxis.visible = xAxis.TimeMode()
                        ? IndexRun(n, xAxis.viewStart, xAxis.viewWidth)
                        : VisibleRun(series.XValues(), n, xAxis.viewStart, xAxis.viewWidth);
}

void CTrendWave::Impl::UpdateScrollBar() {
    const ScrollPlan plan = PlanScrollBar(xAxis.minimum, xAxis.maximum, xAxis.viewWidth,
                                          series.PointCount(), scrollBar->value());
    // Stored before the early return, so viewStart is also brought up to date when the whole range
    // fits and the bar is hidden.
    xAxis.scroll = plan;
    xAxis.scrollScale = plan.scale;
    xAxis.lineStep = plan.lineStep;
    xAxis.viewStart = plan.viewStart;
    if (!plan.needed) {
        scrollBar->hide();
        return;
    }
    {
        // setRange() and setValue() can emit valueChanged; blocked, no slot runs while the bar is
        // only half set up.
        const QSignalBlocker block(scrollBar);
        scrollBar->setRange(plan.rangeMin,
                            ScrollPositionLimit(plan.rangeMin, plan.rangeMax, plan.page));
        scrollBar->setPageStep(std::max(plan.page, 1));
        // Turns the line step from X units into bar positions, at least 1 so the arrows keep
        // working: a step of 3 at scale 10 falls below one and is raised to 1.
        scrollBar->setSingleStep(std::max(1, TruncToXUnits(plan.lineStep / plan.scale)));
        // Must come after setRange(), since the bar clamps a value to the range it has at that
        // moment.
        scrollBar->setValue(plan.position);
    }
    scrollBar->setGeometry(plot.left, plot.bottom - scrollBar->height(), plot.Width(),
                           scrollBar->height());
    scrollBar->show();
}

void CTrendWave::Impl::SetScrollPosition(int position) {
    const QSignalBlocker block(scrollBar);
    scrollBar->setValue(position);
    // Read back because the bar clamps: asked for 80 with a range ending at 50, it holds 50, and
    // that is what gets stored.
    xAxis.scroll.position = scrollBar->value();
}

void CTrendWave::Impl::Refresh() {
    if (!autoRefresh)
        return;
    RecalcLayout();
    Redraw();
}

// Renders the whole buffer whatever `invalidate` says; the rectangle, in logical pixels, only
// limits which part of the widget is repainted from it.
void CTrendWave::Impl::Redraw(const GdiRect* invalidate) {
    const int w = owner.width();
    const int h = owner.height();
    if (w == 0 && h == 0) {
        owner.update();
        return;
    }
    // The buffer has the screen's pixel ratio, so a high-density screen shows it pixel for
    // pixel instead of an enlarged, blurred copy; everything is still laid out in logical pixels.
    if (!BackBufferFits()) {
        const qreal ratio = owner.devicePixelRatioF();
        image = QImage(static_cast<int>(std::ceil(w * ratio)),
                       static_cast<int>(std::ceil(h * ratio)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, so it is filled before anything is drawn.
        image.fill(ToQColor(background));
    }
    Render();
    if (invalidate != nullptr) {
        owner.update(invalidate->left, invalidate->top, invalidate->Width(), invalidate->Height());
    } else {
        owner.update();
    }
}

void CTrendWave::paintEvent(QPaintEvent* /*event*/) {
    // Moved to a screen of another pixel ratio: draw afresh at that ratio before showing it.
    if (!d_->image.isNull() && d_->image.devicePixelRatio() != devicePixelRatioF())
        d_->Redraw();
    QPainter painter(this);
    if (d_->CanPaintBackBuffer()) {
        painter.drawImage(0, 0, d_->image);
    } else {
        // Nothing of the chart is shown this small; the window's own background stands in.
        painter.fillRect(rect(), palette().window());
    }
}

// Each step feeds the next: the layout gives the plot edge the bar sits on, the bar's plan sets
// viewStart, viewStart selects the visible points, and Redraw() draws those.
void CTrendWave::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->RecalcLayout();
    d_->UpdateScrollBar();
    d_->UpdateVisibleRange();
    d_->Redraw();
}

}  // namespace tessaro
