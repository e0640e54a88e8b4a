/*
 * Draws a list of timed readings as one curve, scaled to the readings and the alarm limits. The
 * constructor sets up what stays the same; Show replaces points, axes and limit lines on each
 * call. Picking another window only emits WindowChanged: the curve changes when the owner answers
 * with Show, which reads the choice through ChosenWindow.
 */
#include "meter_view/live_trend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "chart/trend_wave.h"
#include "render/trend_scale.h"

namespace tessaro {

LiveTrend::LiveTrend(QWidget* parent) : QWidget(parent) {
    windowLabel_ = new QLabel(tr("Trend window:"), this);
    window_ = new QComboBox(this);
    // ChosenWindow goes by position in this list, so the order here and its cases must change
    // together.
    window_->addItems(
        {tr("Last 10 Minutes"), tr("Last Hour"), tr("Last 24 Hours"), tr("Whole Session")});
    window_->setAccessibleName(tr("Trend window"));
    windowLabel_->setBuddy(window_);
    chart_ = new CTrendWave(this);
    chart_->setAccessibleName(tr("Live trend"));
    chart_->setMinimumHeight(80);
    const int floatCurve[] = {kTrendFloat};
    const int readoutWidths[] = {18, 10};
    chart_->SetAutoRefresh(false);
    // A day of readings a second, or a whole session, is longer than the chart's default.
    chart_->SetPointLimit(static_cast<int>(LiveSeries::kMostPoints));
    chart_->SetDataSize(1, 0, floatCurve);
    chart_->SetFixedReadoutWidths(true);
    chart_->SetReadoutWidths(readoutWidths);
    chart_->SetTimeFormat(1, u"%H:%M:%S");
    chart_->SetPlotBkColor(Rgb(0, 0, 0));
    chart_->SetCurrentCurve(0);
    chart_->SetCurvePen(2, kPenSolid);
    chart_->SetCurveColor(0, Rgb(0, 255, 0));
    chart_->SetCurveBkColor(0, Rgb(0, 0, 0));
    chart_->SetMarkerRadius(0);
    chart_->SetShowTitles(false);
    chart_->SetDualAxis(false);
    chart_->SetAutoRefresh(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(windowLabel_);
    top->addWidget(window_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(chart_, 1);
    // Connected after the list is filled, because adding the first items moves the index from -1
    // to 0 and would already emit the signal.
    connect(window_, &QComboBox::currentIndexChanged, this, &LiveTrend::WindowChanged);
}

LiveTrend::~LiveTrend() = default;

LiveSeries::Window LiveTrend::ChosenWindow() const {
    switch (window_->currentIndex()) {
        case 0:
            return LiveSeries::Window::TenMinutes;
        case 1:
            return LiveSeries::Window::OneHour;
        case 2:
            return LiveSeries::Window::Day;
        default:
            return LiveSeries::Window::Session;
    }
}

void LiveTrend::Show(const LiveSeries& series, const QString& unit, const AlarmLimits& limits) {
    const std::vector<LiveSeries::Point> points = series.InWindow(ChosenWindow());
    const int n = static_cast<int>(points.size());
    shownPoints_ = n;
    CTrendWave& c = *chart_;
    c.SetAutoRefresh(false);
    const int floatCurve[] = {kTrendFloat};
    c.SetDataSize(1, n, floatCurve);
    c.SetCurrentCurve(0);
    const std::u16string unitText = unit.toStdU16String();
    const bool sound = unit == QStringLiteral("dB");
    c.SetCurveName(0, sound ? u"Noise" : u"Lux", unitText.c_str());
    c.SetReadoutDecimals(0, unit == QStringLiteral("Lux") ? 0 : 1);
    c.setAccessibleName(tr("Live trend (%1)").arg(unit));
    // Infinities the wrong way round, so the first value replaces both.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int i = 0; i < n; ++i) {
        const auto& p = points[static_cast<std::size_t>(i)];
        // A gap is a point without a value: the curve breaks there.
        c.SetValue(
            i, p.value ? static_cast<float>(*p.value) : std::numeric_limits<float>::quiet_NaN());
        c.SetXValue(i, p.time);
        if (p.value) {
            lo = std::min(lo, *p.value);
            hi = std::max(hi, *p.value);
        }
    }
    // The limits widen the range, so their lines fit on the axis even when no reading comes near
    // them.
    for (const auto& limit : {limits.low, limits.high}) {
        if (limit) {
            lo = std::min(lo, *limit);
            hi = std::max(hi, *limit);
        }
    }
    // With no value and no limit, lo is still above hi, and a fixed range is used: 0 to 100 for
    // dB, 0 to 1000 otherwise.
    if (!(lo <= hi)) {
        lo = 0;
        hi = sound ? 100 : 1000;
    }
    // The pictures' rule: 1, 2, 2.5 or 5 times a power of ten, about five steps.
    const double step =
        RoundTickStep(static_cast<float>(lo), static_cast<float>(std::max(hi, lo + 1.0)), 5);
    // Both ends move outward to a whole step: with a step of 5, 42 to 63 becomes 40 to 65. When
    // both equal 50 and the step is 0.25, yMin and yMax would meet at 50, so yMax is raised to
    // 50.25.
    const double yMin = std::floor(lo / step) * step;
    const double yMax = std::max(std::ceil(hi / step) * step, yMin + step);
    c.SetCurveRange(0, static_cast<float>(yMin), static_cast<float>(yMax));
    c.SetCurveTickStep(0, static_cast<float>(step));
    c.SetYRange(static_cast<float>(yMin), static_cast<float>(yMax));
    c.SetYTickStep(static_cast<float>(step));
    // The x axis counts points, not time. At least 1, so that zero or one point still spans a
    // width.
    const int last = std::max(n - 1, 1);
    c.SetXRange(0, static_cast<float>(last));
    c.SetViewWidth(last);
    // About six steps: 601 points give last = 600 and a tick step of 100, while 5 points give 4 /
    // 6 = 0, raised to 1.
    c.SetXTickStep(static_cast<float>(std::max(last / 6, 1)));
    // A missing limit still needs a number here; it gets the end of the axis, and its line is
    // switched off below.
    c.SetLimitLines(0,
                    {static_cast<float>(limits.low.value_or(yMin)),
                     static_cast<float>(limits.high.value_or(yMax))},
                    {Rgb(0, 128, 255), Rgb(255, 0, 0)}, {kPenDash, kPenDash});
    c.EnableLimitLines(0, limits.low.has_value(), limits.high.has_value());
    c.SetAutoRefresh(true);
}

}  // namespace tessaro
