// CTrendWave: layout, the horizontal window, the back buffer and painting.
#include <algorithm>

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "chart/trend_wave.h"

namespace tessaro {

GdiRect CTrendWave::ClientRect() const {
    return {0, 0, width(), height()};
}

GdiRect CTrendWave::CurveArea() const {
    return {m_rcPlot.left, m_rcPlot.top, m_rcPlot.right, m_rcPlot.top + m_nPlotHeight};
}

std::array<bool, kTrendMaxCurves> CTrendWave::ShownCurves() const {
    std::array<bool, kTrendMaxCurves> shown{};
    for (int i = 0; i < m_nCurves; ++i)
        shown[i] = m_curves[i].visible;
    return shown;
}

bool CTrendWave::ScrollBarShown() const {
    return !m_pScrollBar->isHidden();
}

bool CTrendWave::PlotLargeEnough() const {
    return m_nPlotWidth >= 32 && m_nPlotHeight >= 32;
}

bool CTrendWave::CanPaintBackBuffer() const {
    return PlotLargeEnough() &&
           static_cast<qint64>(m_image.width()) * static_cast<qint64>(m_image.height()) > 1;
}

void CTrendWave::RecalcLayout(const GdiRect* area) {
    GdiRect r = area != nullptr ? *area : ClientRect();
    r.left += m_nLeftMargin;
    r.top += m_nTopMargin;
    r.right -= m_nRightMargin;
    r.bottom -= m_nBottomMargin;
    r = r.Inflated(-kFrameWidth);
    m_rcPlot = r;
    m_nPlotWidth = r.Width();
    m_nPlotHeight = r.Height();

    const auto shown = ShownCurves();
    m_nVisibleCurves = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    if (ScrollNeeded(m_fXMin, m_fXMax, m_nViewWidth, m_nPoints)) {
        m_nPlotHeight -= m_pScrollBar->height();
    }
    const auto panes = StackPanes(CurveArea(), shown, m_bSeparatePanes);
    for (int i = 0; i < kTrendMaxCurves; ++i)
        m_curves[i].pane = panes[i];

    // Margins can change while rendering; keep a shown scroll bar on the plot's bottom edge.
    if (ScrollBarShown()) {
        m_pScrollBar->setGeometry(m_rcPlot.left, m_rcPlot.bottom - m_pScrollBar->height(),
                                  m_rcPlot.Width(), m_pScrollBar->height());
    }
}

void CTrendWave::UpdateVisibleRange() {
    m_nVisibleCount = 0;
    m_nFirstVisible = 0;
    const std::int64_t start = m_nViewStart;
    const std::int64_t end = start + m_nViewWidth;
    if (TimeMode()) {
        // The X position is the index itself, so the run is known without a walk.
        const std::int64_t first = std::max<std::int64_t>(start, 0);
        const std::int64_t last = std::min<std::int64_t>(end, m_nPoints - 1);
        if (first <= last) {
            m_nFirstVisible = static_cast<int>(first);
            m_nVisibleCount = static_cast<int>(last - first + 1);
        }
        return;
    }
    for (int i = 0; i < m_nPoints; ++i) {
        const std::int64_t x = XPosition(i);
        if (x < start)
            continue;
        if (x > end)
            break;
        if (m_nVisibleCount == 0)
            m_nFirstVisible = i;
        ++m_nVisibleCount;
    }
}

void CTrendWave::UpdateScrollBar() {
    const ScrollPlan plan =
        PlanScrollBar(m_fXMin, m_fXMax, m_nViewWidth, m_nPoints, m_pScrollBar->value());
    m_scroll = plan;
    m_fScrollScale = plan.scale;
    m_nLineStep = plan.lineStep;
    m_nViewStart = plan.viewStart;
    if (!plan.needed) {
        m_pScrollBar->hide();
        return;
    }
    {
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setRange(plan.rangeMin,
                               ScrollPositionLimit(plan.rangeMin, plan.rangeMax, plan.page));
        m_pScrollBar->setPageStep(std::max(plan.page, 1));
        m_pScrollBar->setSingleStep(std::max(1, TruncToXUnits(plan.lineStep / plan.scale)));
        m_pScrollBar->setValue(plan.position);
    }
    m_pScrollBar->setGeometry(m_rcPlot.left, m_rcPlot.bottom - m_pScrollBar->height(),
                              m_rcPlot.Width(), m_pScrollBar->height());
    m_pScrollBar->show();
}

void CTrendWave::SetScrollPosition(int position) {
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setValue(position);
    m_scroll.position = m_pScrollBar->value();
}

void CTrendWave::Refresh() {
    if (!m_bAutoRefresh)
        return;
    RecalcLayout();
    Redraw();
}

void CTrendWave::Redraw(const GdiRect* invalidate) {
    const int w = width();
    const int h = height();
    if (w == 0 && h == 0) {
        update();
        return;
    }
    if (m_image.width() != w || m_image.height() != h) {
        m_image = QImage(w, h, QImage::Format_RGB32);
        m_image.fill(ToQColor(m_crBackground));
    }
    Render(m_image);
    if (invalidate != nullptr) {
        update(invalidate->left, invalidate->top, invalidate->Width(), invalidate->Height());
    } else {
        update();
    }
}

void CTrendWave::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (CanPaintBackBuffer()) {
        painter.drawImage(0, 0, m_image);
    } else {
        // Nothing of the chart is shown this small; the window's own background stands in.
        painter.fillRect(rect(), palette().window());
    }
}

void CTrendWave::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
    UpdateScrollBar();
    UpdateVisibleRange();
    Redraw();
}

}  // namespace tessaro
