// CTrendWave::Impl: layout, the horizontal window and the back buffer, and what the mouse, the
// keyboard and the scroll bar do to the cursor and the window.
#include "chart/trend_wave_impl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tessaro {

namespace {

// Keeps the chart's state and turns input into a changed X window, cursor or mark, and that into a
// fresh back buffer. A window change sets viewStart or viewWidth, brings the scroll bar in line,
// has UpdateVisibleRange find the points inside, and ends in Redraw, which renders into image_ and
// requests a repaint. The crosshair and readout go straight onto the finished image without a full
// render. A signal to the owner may end with the chart destroyed, so code that goes on after one
// first checks that the chart still exists.
constexpr std::array<ColorRef, kTrendMaxCurves> kDefaultCurveColors{
    Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255), Rgb(128, 0, 0),
    Rgb(128, 128, 0), Rgb(255, 0, 255), Rgb(0, 128, 0), Rgb(0, 0, 128),
};

const QString kFontFace = QStringLiteral(u"宋体");
constexpr int kLabelFontWeight = 500;
constexpr int kTitleFontWeight = 600;
constexpr int kTitleEscapement = 900;

}  // namespace

// layout_ is built from charWidth and charHeight, whose defaults are set by then only because the
// header declares both ahead of it; members are initialised in declaration order.
CTrendWave::Impl::Impl(CTrendWave& chart) : owner_(chart), layout_(charWidth, charHeight) {
    for (int i = 0; i < kTrendMaxCurves; ++i)
        curves[i].color = kDefaultCurveColors[i];
    CreateLabelFont(charWidth, charHeight);
    // The title font is sized from the label height: the default charHeight of 14 gives a title
    // height of 18 and a width of 9.
    const int titleHeight = charHeight + 4;
    titleFont_ = std::make_unique<GdiFont>(kFontFace, titleHeight / 2, titleHeight,
                                           kTitleFontWeight, kTitleEscapement);
    xAxis.mode = 0;
    xAxis.timeFormat = QStringLiteral("%y-%m-%d %H:%M:%S");
}

// The scroll bar is a plain pointer and is not deleted here; as a child widget it is destroyed by
// its Qt parent.
CTrendWave::Impl::~Impl() = default;

// The generation number goes to the readout along with the font, so a remade font can be told from
// the one before even when its size is the same.
void CTrendWave::Impl::CreateLabelFont(int width, int height) {
    labelFont_ = std::make_unique<GdiFont>(kFontFace, width, height, kLabelFontWeight, 0);
    ++labelFontGeneration_;
}

// Entries from CurveCount() upwards stay false, so a style marked visible does not count as shown
// while its curve has no data.
std::array<bool, kTrendMaxCurves> CTrendWave::Impl::ShownCurves() const {
    std::array<bool, kTrendMaxCurves> shown{};
    for (int i = 0; i < series.CurveCount(); ++i)
        shown[i] = curves[i].visible;
    return shown;
}

GdiRect CTrendWave::Impl::ClientRect() const {
    return {0, 0, owner_.width(), owner_.height()};
}

TrendReadout::Scene CTrendWave::Impl::ReadoutScene() const {
    return {series,    curves,     xAxis,       layout_.Plot(), *labelFont_, labelFontGeneration_,
            charWidth, charHeight, background_, shownMarks_};
}

TrendCursor::Scene CTrendWave::Impl::CursorScene() const {
    return {series, curves, xAxis, layout_, separatePanes, ScrollBarShown()};
}

// Asks isHidden() and not isVisible(): the latter is also false while the chart or its window is
// not on screen, which would make the layout and scroll code act as if no bar were needed.
bool CTrendWave::Impl::ScrollBarShown() const {
    return !scrollBar->isHidden();
}

// A null image has an empty size and fails the area test, so paintEvent falls back to the plain
// background until a first buffer exists.
bool CTrendWave::Impl::CanPaintBackBuffer() const {
    const QSizeF logical = image_.deviceIndependentSize();
    return layout_.PlotLargeEnough() && logical.width() * logical.height() > 1.0;
}

// Device sizes round up so that a fraction of a pixel is still covered: a width of 333 at ratio
// 1.5 is 499.5 and needs 500 pixels.
bool CTrendWave::Impl::BackBufferFits() const {
    const qreal ratio = owner_.devicePixelRatioF();
    const QSize device(static_cast<int>(std::ceil(owner_.width() * ratio)),
                       static_cast<int>(std::ceil(owner_.height() * ratio)));
    return image_.size() == device && image_.devicePixelRatio() == ratio;
}

// Room for the scroll bar is decided by ScrollNeeded from the axis, not by whether the bar is
// showing, so this can run before UpdateScrollBar has shown or hidden it, as resizeEvent does.
void CTrendWave::Impl::RecalcLayout() {
    const bool scrolling =
        ScrollNeeded(xAxis.minimum, xAxis.maximum, xAxis.viewWidth, series.PointCount());
    const auto panes =
        layout_.Recalc(ClientRect(), owner_.m_nBottomMargin, scrolling ? scrollBar->height() : 0,
                       ShownCurves(), separatePanes);
    for (int i = 0; i < kTrendMaxCurves; ++i)
        curves[i].pane = panes[i];

    // Margins can change while rendering; keep a shown scroll bar on the plot's bottom edge.
    if (ScrollBarShown()) {
        const GdiRect& plot = layout_.Plot();
        scrollBar->setGeometry(plot.left, plot.bottom - scrollBar->height(), plot.Width(),
                               scrollBar->height());
    }
}

// In time mode positions are point numbers, so the run follows from the window and the count
// alone; otherwise the X values have to be consulted. Call it after a change to viewStart or
// viewWidth and before Redraw or ShowCursorAt, which clamps to this run.
void CTrendWave::Impl::UpdateVisibleRange() {
    const int n = series.PointCount();
    xAxis.visible = xAxis.TimeMode()
                        ? IndexRun(n, xAxis.viewStart, xAxis.viewWidth)
                        : VisibleRun(series.XValues(), n, xAxis.viewStart, xAxis.viewWidth);
}

void CTrendWave::Impl::UpdateScrollBar() {
    // A position outside every range makes the plan start at the X minimum.
    const int position = restartWindow_ ? std::numeric_limits<int>::min() : scrollBar->value();
    const ScrollPlan plan =
        PlanScrollBar(xAxis.minimum, xAxis.maximum, xAxis.viewWidth, series.PointCount(), position);
    xAxis.scroll = plan;
    xAxis.scrollScale = plan.scale;
    xAxis.lineStep = plan.lineStep;
    xAxis.viewStart = plan.viewStart;
    if (!plan.needed) {
        scrollBar->hide();
        return;
    }
    restartWindow_ = false;
    {
        const QSignalBlocker block(scrollBar);
        scrollBar->setRange(plan.rangeMin,
                            ScrollPositionLimit(plan.rangeMin, plan.rangeMax, plan.page));
        scrollBar->setPageStep(std::max(plan.page, 1));
        scrollBar->setSingleStep(std::max(1, TruncToXUnits(plan.lineStep / plan.scale)));
        scrollBar->setValue(plan.position);
    }
    const GdiRect& plot = layout_.Plot();
    scrollBar->setGeometry(plot.left, plot.bottom - scrollBar->height(), plot.Width(),
                           scrollBar->height());
    scrollBar->show();
}

// The value is read back because QScrollBar clamps it to its range; storing the request itself
// could leave xAxis.scroll at a place the bar does not have.
void CTrendWave::Impl::SetScrollPosition(int position) {
    const QSignalBlocker block(scrollBar);
    scrollBar->setValue(position);
    xAxis.scroll.position = scrollBar->value();
}

// With autoRefresh off, neither the layout nor the image is touched; changes made meanwhile stay
// in the fields until a later refresh or redraw.
void CTrendWave::Impl::Refresh() {
    if (!autoRefresh)
        return;
    RecalcLayout();
    Redraw();
}

// Renders the whole chart each time; `invalidate` only narrows the part of the widget that is
// repainted from the new image.
void CTrendWave::Impl::Redraw(const GdiRect* invalidate) {
    const int w = owner_.width();
    const int h = owner_.height();
    if (w == 0 && h == 0) {
        owner_.update();
        return;
    }
    // The buffer has the screen's pixel ratio, so a high-density screen shows it pixel for
    // pixel instead of an enlarged, blurred copy; everything is still laid out in logical pixels.
    if (!BackBufferFits()) {
        const qreal ratio = owner_.devicePixelRatioF();
        // The sizes must round exactly as in BackBufferFits; otherwise the new buffer would fail
        // that test and be allocated again on the next redraw.
        image_ = QImage(static_cast<int>(std::ceil(w * ratio)),
                        static_cast<int>(std::ceil(h * ratio)), QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        image_.fill(ToQColor(background_));
    }
    Render();
    if (invalidate != nullptr) {
        owner_.update(invalidate->left, invalidate->top, invalidate->Width(), invalidate->Height());
    } else {
        owner_.update();
    }
}

// Draws into the existing image without rendering, so the caller has to request the repaint
// itself.
void CTrendWave::Impl::DrawFocusRings(bool focused) {
    GdiCanvas canvas(image_);
    layout_.DrawFocusRings(canvas, frame_, background_, focused);
}

// A miss takes the crosshair away but leaves the cursor's point alone, so the keyboard can carry
// on from the last point the mouse found.
void CTrendWave::Impl::TrackCursor(int x, int y) {
    if (xAxis.viewWidth <= 0 || series.PointCount() == 0)
        return;
    const TrendCursor::Hit hit = TrendCursor::HitTest(CursorScene(), x, y);
    if (hit.index == -1) {
        if (cursor_.Crosshair() != QPoint(-1, -1)) {
            cursor_.MoveCrosshair(image_, layout_, QPoint(-1, -1));
            owner_.update();
        }
        cursor_.ForgetCrosshair();
        cursor_.SetCurve(-1);
        return;
    }
    // Small mouse moves often snap to the same place; stopping here saves redrawing the readout
    // and repainting.
    if (QPoint(hit.x, hit.y) == cursor_.Crosshair())
        return;
    cursor_.MoveCrosshair(image_, layout_, QPoint(hit.x, hit.y));
    {
        GdiCanvas canvas(image_);
        UpdateReadout(canvas, hit.index);
    }
    owner_.update();
    cursor_.SetPoint(hit.index);
    cursor_.SetCurve(hit.curve);
}

// One scene serves both lookups, so pane and point are judged against the same layout and window.
void CTrendWave::Impl::DoubleClickAt(int x, int y) {
    const TrendCursor::Scene scene = CursorScene();
    ChoosePoint(TrendCursor::PaneAt(scene, x, y), TrendCursor::PointAt(scene, x));
}

// Shared by the double click and the keyboard. When Choose declines, nothing is reported or
// redrawn.
void CTrendWave::Impl::ChoosePoint(int curve, int index) {
    if (!cursor_.Choose(curve, index))
        return;
    // False means that this object went with the chart, so not even a member may be read after it.
    if (!Notify(TWN_POINTSELECTED, curve, index))
        return;
    cursor_.ForgetCrosshair();
    Redraw(&layout_.Plot());
}

bool CTrendWave::Impl::Notify(std::uint32_t code, int curve, int index) {
    NMTRENDWAVE record;
    record.hdr.code = code;
    record.nCurve = curve;
    record.nIndex = index;
    return Notify(record);
}

bool CTrendWave::Impl::Notify(const NMTRENDWAVE& given) {
    NMTRENDWAVE record = given;
    record.hdr.hwndFrom = &owner_;
    record.hdr.idFrom = static_cast<std::uintptr_t>(controlId);
    // The owner may react by tearing the chart down; do not touch it afterwards if so.
    const QPointer<CTrendWave> alive(&owner_);
    Q_EMIT owner_.Notify(record);
    return !alive.isNull();
}

int CTrendWave::Impl::SelectPoint(int index) {
    if (index < 0)
        index = -1;
    if (index >= series.PointCount())
        index = series.PointCount() - 1;
    const int previous = cursor_.Marked();
    cursor_.SetMarked(index);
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

    // Bring values that lie outside their pane to the pane's middle row, keeping the span. In
    // one plot without a dual axis the labels are the shared axis's: when it showed the range
    // of a curve that moves, it moves along, so the labels keep reading the curve.
    const bool sharedLabels =
        !separatePanes && !(dualAxis && axisCurves[0] >= 0 && axisCurves[1] >= 0 &&
                            axisCurves[0] < kTrendMaxCurves && axisCurves[1] < kTrendMaxCurves);
    bool sharedMoved = false;
    for (int i = 0; i < series.CurveCount(); ++i) {
        TrendCurveStyle& c = curves[i];
        if (!c.visible)
            continue;
        if (const auto range = CentredRange(series.Value(i, index), c.pane, c.minimum, c.maximum)) {
            if (sharedLabels && !sharedMoved && yAxis.minimum == c.minimum &&
                yAxis.maximum == c.maximum) {
                yAxis.minimum = range->minimum;
                yAxis.maximum = range->maximum;
                sharedMoved = true;
            }
            c.minimum = range->minimum;
            c.maximum = range->maximum;
        }
    }

    cursor_.SetPoint(index);
    if (xAxis.viewStart != oldStart)
        UpdateVisibleRange();
    Refresh();
    return previous;
}

// Moves viewStart and the bar together and reports whether anything changed; the visible run and
// the image are left to the caller. The delta is 64 bits wide because Home and End pass the limits
// of int: a start of -10 plus the lowest int would not fit in an int.
bool CTrendWave::Impl::ScrollBy(std::int64_t delta) {
    const int start =
        ScrolledStart(xAxis.viewStart, delta, xAxis.minimum, xAxis.maximum, xAxis.viewWidth);
    if (start == xAxis.viewStart)
        return false;
    xAxis.viewStart = start;
    SetScrollPosition(TruncToXUnits(static_cast<float>(start) / xAxis.scrollScale));
    return true;
}

// Codes without a case, including -1, leave the window as it is and skip the redraw.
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
            // The reverse of the division in ScrollBy: with a scale of 2, position 250 starts the
            // window at 500.
            xAxis.viewStart = TruncToXUnits(
                static_cast<double>(xAxis.scrollScale * static_cast<float>(position)));
            // Clamped while still 64 bits wide, since narrowing first could turn a large position
            // into an unrelated one.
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

// Qt moves sliderPosition before it reports an action and takes the value from it afterwards.
// Putting the chart's own position back at the end therefore cancels Qt's step; a thumb move is
// exempt because OnScroll has already set the position.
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

// Relies on xAxis.visible being current, and does nothing when no point is in the window.
void CTrendWave::Impl::ShowCursorAt(int index) {
    const PointRun run = xAxis.visible;
    if (run.count <= 0 || series.PointCount() == 0)
        return;
    // A run starting at 40 with 20 points ends at 59, so index 75 becomes 59.
    index = std::clamp(index, run.first, run.first + run.count - 1);
    const TrendCursor::Scene scene = CursorScene();
    const int curve = cursor_.KeyboardCurve(scene);
    // The index is compared as well as the place, because close points can share a pixel and the
    // cursor must still step from one to the next.
    const QPoint at = TrendCursor::PointPosition(scene, index, curve);
    // As with the mouse, a cursor already shown there is left alone.
    if (at == cursor_.Crosshair() && index == cursor_.Point())
        return;
    cursor_.MoveCrosshair(image_, layout_, at);
    {
        GdiCanvas canvas(image_);
        UpdateReadout(canvas, index);
    }
    owner_.update();
    cursor_.SetPoint(index);
    cursor_.SetCurve(curve);
}

// Scrolls first and places the crosshair second, as a redraw would wipe it. At either end the
// point stays the same, so the crosshair appears but no notification is sent.
void CTrendWave::Impl::MoveCursor(int delta) {
    const int n = series.PointCount();
    if (n == 0 || xAxis.viewWidth <= 0)
        return;
    const int from = cursor_.Point();
    const int to = std::clamp(from + delta, 0, n - 1);
    // A point beside the window brings the window along, as SelectPoint does, but never past
    // either end of the X range (where the scroll bar could not follow).
    if (ScrollBarShown()) {
        if (const auto start =
                StartShowing(XPosition(to), xAxis.viewStart, xAxis.viewWidth, xAxis.minimum)) {
            // The wanted start is passed as a distance so that ScrollBy applies its limits; the
            // subtraction is done in 64 bits because two ints can lie further apart than an int
            // holds.
            if (ScrollBy(std::int64_t{*start} - xAxis.viewStart)) {
                UpdateVisibleRange();
                Redraw();
            }
        }
    }
    ShowCursorAt(to);
    if (cursor_.Point() != from)
        Notify(TWN_CURSORMOVED, cursor_.Curve(), cursor_.Point());
}

// The point is noted before the redraw, since rendering may already move the cursor into the new
// window.
void CTrendWave::Impl::PanBy(std::int64_t delta) {
    // Without the scroll bar the window already shows the whole range. Either way the key
    // shows where the cursor is.
    const int before = cursor_.Point();
    if (ScrollBarShown() && ScrollBy(delta)) {
        UpdateVisibleRange();
        Redraw();
    }
    CursorAfterViewChange(before);
}

void CTrendWave::Impl::ZoomX(bool in) {
    const int oldWidth = xAxis.viewWidth;
    std::int64_t width = 0;
    if (!zoomWidths.empty()) {
        // The owner's widths: the next narrower or wider one, or none beyond the last.
        if (in) {
            const auto next = std::lower_bound(zoomWidths.begin(), zoomWidths.end(), oldWidth);
            width = next == zoomWidths.begin() ? oldWidth : *std::prev(next);
        } else {
            const auto next = std::upper_bound(zoomWidths.begin(), zoomWidths.end(), oldWidth);
            width = next == zoomWidths.end() ? oldWidth : *next;
        }
    } else {
        width = in ? std::max(1, oldWidth / 2) : std::int64_t{oldWidth} * 2;
    }
    if (!in) {
        // No wider than it takes to show the whole range.
        const double range = static_cast<double>(xAxis.maximum) - xAxis.minimum;
        const auto whole = static_cast<std::int64_t>(
            std::clamp(std::ceil(range), 1.0, double{std::numeric_limits<int>::max()}));
        width = std::min(width, std::max<std::int64_t>(whole, oldWidth));
    }
    if (width == oldWidth) {
        ShowCursorAt(cursor_.Point());
        return;
    }

    // The cursor's point keeps its place across the plot; the ticks keep their spacing in
    // pixels (whole points at least in time mode, where positions are point numbers).
    const int before = cursor_.Point();
    const std::int64_t anchor = series.PointCount() > 0 ? XPosition(before) : xAxis.viewStart;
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
    // The owner may set the ticks its zoom controls give this width; the cursor comes after.
    if (!Notify(TWN_ZOOMED, cursor_.Curve(), cursor_.Point()))
        return;
    CursorAfterViewChange(before);
}

// `before` has to be read ahead of the redraw. Notify comes last, so its result can be ignored:
// nothing here touches the chart after it.
void CTrendWave::Impl::CursorAfterViewChange(int before) {
    // The render kept the cursor inside the window; show where it is now.
    ShowCursorAt(cursor_.Point());
    if (cursor_.Point() != before)
        Notify(TWN_CURSORMOVED, cursor_.Curve(), cursor_.Point());
}

void CTrendWave::Impl::MarkCursorPoint() {
    if (!owner_.m_bNotifyDblClk || xAxis.visible.count <= 0)
        return;
    // Taken before ChoosePoint, which may emit the signal that leads to the chart's deletion.
    const QPointer<CTrendWave> alive(&owner_);
    ChoosePoint(cursor_.KeyboardCurve(CursorScene()), cursor_.Point());
    // The mark redraws the plot without a crosshair; the keyboard's comes back.
    if (!alive.isNull())
        ShowCursorAt(cursor_.Point());
}

}  // namespace tessaro
