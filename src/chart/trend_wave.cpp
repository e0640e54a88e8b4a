// CTrendWave: construction, the data model, the setters and what the owner reads back.
#include "chart/trend_wave.h"

#include <algorithm>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QScrollBar>

#include "chart/trend_labels.h"
#include "chart/trend_wave_impl.h"

namespace tessaro {

namespace {

constexpr int kNameLimit = 10;
constexpr int kUnitLimit = 8;
constexpr int kTimeFormatLimit = 99;

// The chart's scroll bar. The chart has no reaction of its own to the mouse wheel, so the bar
// lets wheel events pass on to the chart's parent instead of panning with them.
class ChartScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            // An ignored event that also returns false is offered by Qt to the parent widget, here
            // the chart, which has no wheel handler and so lets it travel on.
            event->ignore();
            return false;
        }
        return QScrollBar::event(event);
    }
};

// Screen readers meet the chart as a chart, with the owner's name for it and the readout as its
// description.
QAccessibleInterface* ChartAccessible(const QString& key, QObject* object) {
    // Qt asks with the class names up the object's hierarchy; returning null for the others lets
    // it go on to its own interfaces.
    if (key == QLatin1String(CTrendWave::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}

QString Limited(const char16_t* text, int limit) {
    // Reads up to the terminating zero, so callers check for null first. The limit counts UTF-16
    // units: with 10, "Temperature" becomes "Temperatur".
    QString s = QString::fromUtf16(text);
    if (s.size() > limit)
        s.truncate(limit);
    return s;
}

}  // namespace

CTrendWave::CTrendWave(QWidget* parent) : QWidget(parent), d_(std::make_unique<Impl>(*this)) {
    // The static runs the installation once per process, with the first chart, however many charts
    // follow.
    static const bool accessibleFactory = (QAccessible::installFactory(ChartAccessible), true);
    (void)accessibleFactory;
    m_nBottomMargin = m_nXLabelLines * d_->charHeight + 4;

    setWindowTitle(QStringLiteral("TrendWave"));
    setAccessibleName(QStringLiteral("Trend chart"));  // owners name it by what it shows
    // Qt no longer clears the background, so paintEvent has to fill the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a button is held and the crosshair would not
    // follow the mouse.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);  // Tab reaches it: it has keys of its own

    auto* bar = new ChartScrollBar(Qt::Horizontal, this);
    bar->setObjectName(QStringLiteral("TrendWaveScrollBar"));
    bar->setGeometry(0, 0, 100, kTrendScrollBarHeight);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    d_->scrollBar = bar;
    // actionTriggered comes from the user's scrolling and not from setValue, so setting the bar's
    // value from code does not come back as a scroll.
    connect(bar, &QScrollBar::actionTriggered, this,
            [this](int action) { d_->OnScrollAction(action); });
    d_->RecalcLayout();
}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares it.
CTrendWave::~CTrendWave() = default;

int CTrendWave::SetDataSize(int curves, int points, std::span<const int> types) {
    Impl& d = *d_;
    // Resize checks its arguments before it changes anything, so on failure the marks, breaks and
    // view below stay as they were too.
    if (!d.series.Resize(curves, points, types))
        return 0;
    for (int i = 0; i < curves; ++i)
        d.curves[i].visible = true;
    d.ClearMark();
    // Breaks, marks and a range being chosen belonged to the old data.
    CancelRange();
    d.breaks.clear();
    d.marks.clear();
    d.MarksChanged();
    // The visible run is recomputed by the owner's next SetXRange; until then keep it inside
    // the new data so nothing reads past the buffers.
    const int n = d.series.PointCount();
    // The first point is fixed before the count, which depends on it. With 100 points left and a
    // run of 50 from 120, first becomes 99 and count 1; with no points both become 0, the max
    // keeping the clamp's upper bound from going below its lower one.
    d.xAxis.visible.first = std::clamp(d.xAxis.visible.first, 0, std::max(n - 1, 0));
    d.xAxis.visible.count = std::clamp(d.xAxis.visible.count, 0, n - d.xAxis.visible.first);
    d.RestartWindow();
    d.UpdateScrollBar();
    return 1;
}

int CTrendWave::SetPointLimit(int limit) {
    return d_->series.SetPointLimit(limit);
}

void CTrendWave::SetBreaks(std::vector<int> points) {
    // unique removes only neighbouring duplicates, so the sort must come first: {7, 3, 7} becomes
    // {3, 7}. It also lets the comparison below ignore the order the owner used.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points == d_->breaks)
        return;
    d_->breaks = std::move(points);
    d_->Refresh();
}

void CTrendWave::SetMarks(std::vector<TrendMark> marks) {
    if (marks == d_->marks)
        return;
    d_->marks = std::move(marks);
    d_->MarksChanged();
    d_->Refresh();
}

// The reference is to the live list: SetMarks and SetDataSize change what it shows, so copy it to
// keep the old marks.
const std::vector<TrendMark>& CTrendWave::Marks() const {
    return d_->marks;
}

int CTrendWave::SetCurrentCurve(int curve) {
    Impl& d = *d_;
    const int previous = d.currentCurve;
    // An unknown curve selects curve 0 rather than keeping the old choice. SetValue and
    // SetCurvePen write to the curve chosen here.
    d.currentCurve = d.series.ValidCurve(curve) ? curve : 0;
    return previous;
}

void CTrendWave::SetValue(int index, float value) {
    // Does not refresh, so filling many points costs no drawing; the new values show with a later
    // redraw.
    d_->series.SetValue(d_->currentCurve, index, value);
}

void CTrendWave::SetXValue(int index, std::int64_t x) {
    d_->series.SetX(index, x);
}

void CTrendWave::SetCurvePen(int width, int style) {
    Impl& d = *d_;
    if (!d.series.ValidCurve(d.currentCurve))
        return;
    d.curves[d.currentCurve].penWidth = width;
    d.curves[d.currentCurve].penStyle = style;
}

void CTrendWave::SetXRange(float min, float max) {
    // Written as a negation so that NaN, for which the comparison is false, is refused along with
    // empty and reversed ranges.
    if (!(max > min))
        return;
    d_->xAxis.minimum = min;
    d_->xAxis.maximum = max;
    d_->UpdateScrollBar();
    d_->UpdateVisibleRange();
    d_->Refresh();
}

void CTrendWave::SetViewWidth(int width) {
    d_->xAxis.viewWidth = std::max(width, 1);
    d_->UpdateScrollBar();
    d_->UpdateVisibleRange();
    d_->Refresh();
}

float CTrendWave::SetXTickStep(float step) {
    return d_->Set<float>(d_->xAxis.tickStep, step);
}

void CTrendWave::SetYRange(float min, float max) {
    if (!(max > min))
        return;
    d_->yAxis.minimum = min;
    d_->yAxis.maximum = max;
    d_->Refresh();
}

float CTrendWave::SetYTickStep(float step) {
    return d_->Set<float>(d_->yAxis.tickStep, step);
}

void CTrendWave::SetCurveRange(int curve, float min, float max) {
    if (!(max > min) || !d_->series.ValidCurve(curve))
        return;
    d_->curves[curve].minimum = min;
    d_->curves[curve].maximum = max;
    d_->Refresh();
}

float CTrendWave::SetCurveTickStep(int curve, float step) {
    if (!d_->series.ValidCurve(curve))
        return -1.0f;
    return d_->Set<float>(d_->curves[curve].tickStep, step);
}

ColorRef CTrendWave::SetCurveColor(int slot, ColorRef color) {
    // Checked against the fixed number of slots, not the curves in use, so colors can be set
    // before SetDataSize brings a curve into use.
    if (slot < 0 || slot >= kTrendMaxCurves)
        return 0;
    return d_->Changed<ColorRef>(d_->curves[slot].color, color);
}

ColorRef CTrendWave::SetCurveBkColor(int slot, ColorRef color) {
    if (slot < 0 || slot >= kTrendMaxCurves)
        return 0;
    return d_->Changed<ColorRef>(d_->curves[slot].bkColor, color);
}

ColorRef CTrendWave::SetPlotBkColor(ColorRef color) {
    return d_->Changed<ColorRef>(d_->plotBk, color);
}

bool CTrendWave::SetCurveVisible(int curve, bool visible) {
    if (!d_->series.ValidCurve(curve))
        return false;
    return d_->Set<bool>(d_->curves[curve].visible, visible);
}

void CTrendWave::SetCurveName(int curve, const char16_t* name, const char16_t* unit) {
    // The pointers pick the X axis or a curve once, so the limits and the null checks below serve
    // both.
    QString* nameField = nullptr;
    QString* unitField = nullptr;
    if (curve < 0) {
        nameField = &d_->xAxis.caption;
        unitField = &d_->xAxis.unit;
    } else if (d_->series.ValidCurve(curve)) {
        nameField = &d_->curves[curve].name;
        unitField = &d_->curves[curve].unit;
    } else {
        return;
    }
    if (name != nullptr)
        *nameField = Limited(name, kNameLimit);
    if (unit != nullptr)
        *unitField = Limited(unit, kUnitLimit);
    d_->Refresh();
}

void CTrendWave::SetReadoutDecimals(int curve, int decimals) {
    decimals = std::clamp(decimals, 0, 8);
    if (curve < 0) {
        d_->xAxis.readoutDecimals = decimals;
    } else if (d_->series.ValidCurve(curve)) {
        d_->curves[curve].readoutDecimals = decimals;
    }
    d_->Refresh();
}

void CTrendWave::SetAxisDecimals(int curve, int decimals) {
    decimals = std::clamp(decimals, 0, 5);
    if (curve < 0) {
        d_->xAxis.axisDecimals = decimals;
    } else if (d_->series.ValidCurve(curve)) {
        d_->curves[curve].axisDecimals = decimals;
    }
    d_->Refresh();
}

void CTrendWave::SetReadoutWidths(std::span<const int> widths) {
    d_->readout.SetWidths(widths);
    d_->Refresh();
}

bool CTrendWave::SetFixedReadoutWidths(bool on) {
    const bool previous = d_->readout.SetFixedWidths(on);
    d_->Refresh();
    return previous;
}

int CTrendWave::SetMarkerRadius(int radius) {
    return d_->Changed<int>(d_->markerRadius, std::clamp(radius, 0, 10));
}

bool CTrendWave::SetShowTitles(bool on) {
    return d_->Changed<bool>(d_->showTitles, on);
}

bool CTrendWave::SetDualAxis(bool on) {
    return d_->Changed<bool>(d_->dualAxis, on);
}

int CTrendWave::SetAxisCurve(int side, int curve) {
    // Side 5 becomes 1 and side -3 becomes 0; the curve is stored as given, without a check that
    // it is in use.
    side = std::clamp(side, 0, 1);
    return d_->Changed<int>(d_->axisCurves[side], curve);
}

bool CTrendWave::SetSeparatePanes(bool on) {
    return d_->Changed<bool>(d_->separatePanes, on);
}

void CTrendWave::EnableLimitLines(int curve, bool first, bool second) {
    if (!d_->series.ValidCurve(curve))
        return;
    d_->curves[curve].limits[0].enabled = first;
    d_->curves[curve].limits[1].enabled = second;
    d_->Refresh();
}

// Sets how the lines look and where they lie, but not whether they show: that stays with
// EnableLimitLines.
void CTrendWave::SetLimitLines(int curve, const std::array<float, 2>& values,
                               const std::array<ColorRef, 2>& colors,
                               const std::array<int, 2>& styles) {
    if (!d_->series.ValidCurve(curve))
        return;
    for (int i = 0; i < 2; ++i) {
        TrendLimitLine& line = d_->curves[curve].limits[i];
        line.value = values[i];
        line.color = colors[i];
        line.style = styles[i];
    }
    d_->Refresh();
}

bool CTrendWave::SetAutoRefresh(bool on) {
    return d_->Set<bool>(d_->autoRefresh, on);
}

void CTrendWave::SetTextFont(int width, int height) {
    d_->CreateLabelFont(width, height);
    d_->charWidth = width;
    d_->charHeight = height;
}

void CTrendWave::SetTimeFormat(int mode, const char16_t* format) {
    // The mode changes even when the format is null; the old format then stays.
    d_->xAxis.mode = mode;
    if (format != nullptr)
        d_->xAxis.timeFormat = Limited(format, kTimeFormatLimit);
}

int CTrendWave::SelectPoint(int index) {
    return d_->SelectPoint(index);
}

void CTrendWave::SetEmptyText(const QString& text) {
    if (text == d_->emptyText)
        return;
    d_->emptyText = text;
    d_->Refresh();
}

void CTrendWave::SetZoomWidths(std::span<const int> widths) {
    std::vector<int>& steps = d_->zoomWidths;
    steps.clear();
    // Widths below 1 are dropped and the rest sorted without repeats: {20, 0, 5, 20} leaves {5,
    // 20}. An empty span clears the steps.
    for (const int w : widths) {
        if (w >= 1)
            steps.push_back(w);
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
}

void CTrendWave::SetControlId(int id) {
    d_->controlId = id;
}

int CTrendWave::ControlId() const {
    return d_->controlId;
}

const QImage& CTrendWave::BackBuffer() const {
    // A reference to the live picture, which later drawing changes; copy the image to keep one
    // state.
    return d_->Image();
}

int CTrendWave::MarkedPoint() const {
    return d_->Cursor().Marked();
}

int CTrendWave::CursorPoint() const {
    return d_->Cursor().Point();
}

int CTrendWave::ViewStart() const {
    return d_->xAxis.viewStart;
}

int CTrendWave::ViewWidth() const {
    return d_->xAxis.viewWidth;
}

}  // namespace tessaro
