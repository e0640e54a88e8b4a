// Trend chart speed: full renders, one cursor step and filling the data through the setters.
// A campaign of 1,000,000 samples at 1600 x 500 must redraw within a frame (16 ms), as must a
// day of live readings (86,400, with gaps) on the Meter view's black trend.
#include <cmath>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include "chart/trend_geometry.h"
#include "chart/trend_wave.h"

namespace {

using tessaro::CTrendWave;

constexpr int kPoints = 65536;
constexpr int kWidth = 1600;
constexpr int kHeight = 500;

// A 1600 x 500 chart holding `curves` float curves of 65536 points, all of them in view.
std::unique_ptr<CTrendWave> MakeChart(int curves, bool separatePanes) {
    auto chart = std::make_unique<CTrendWave>();
    chart->resize(kWidth, kHeight);
    chart->SetAutoRefresh(false);
    const int types[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    chart->SetDataSize(curves, kPoints, std::span<const int>(types, curves));
    chart->SetSeparatePanes(separatePanes);
    for (int c = 0; c < curves; ++c) {
        chart->SetCurrentCurve(c);
        chart->SetCurveRange(c, -100, 100);
        for (int i = 0; i < kPoints; ++i) {
            chart->SetValue(i, static_cast<float>(80.0 * std::sin(i * 0.001 * (c + 1)) +
                                                  15.0 * std::sin(i * 0.7)));
        }
    }
    for (int i = 0; i < kPoints; ++i)
        chart->SetXValue(i, i);
    chart->SetXRange(0, kPoints - 1);
    chart->SetViewWidth(kPoints);
    chart->SetXTickStep(kPoints / 10.0f);
    chart->SetAutoRefresh(true);
    chart->show();
    QApplication::processEvents();
    return chart;
}

// Where the plot lies in the chart: label font 7 x 14, titles shown (18 pixels high), one line
// of X labels.
tessaro::GdiRect PlotOf(const CTrendWave& chart) {
    const tessaro::SideMargins side = tessaro::PlotSideMargins(true, 7, 18);
    return tessaro::LayoutPlot({0, 0, kWidth, kHeight},
                               {side.left, 26, side.right, chart.m_nBottomMargin}, 1, 0, {}, false)
        .plot;
}

// A full layout and render, as each end of an owner's batch causes.
void BM_RenderOneCurve(benchmark::State& state) {
    auto chart = MakeChart(1, false);
    for (auto _ : state)
        chart->SetAutoRefresh(true);
}
BENCHMARK(BM_RenderOneCurve)->Unit(benchmark::kMillisecond);

void BM_RenderEightPanes(benchmark::State& state) {
    auto chart = MakeChart(8, true);
    for (auto _ : state)
        chart->SetAutoRefresh(true);
}
BENCHMARK(BM_RenderEightPanes)->Unit(benchmark::kMillisecond);

// The mouse sweeping across the plot: each step moves the crosshair to a new point.
void BM_TrackCursorStep(benchmark::State& state) {
    auto chart = MakeChart(1, false);
    const tessaro::GdiRect plot = PlotOf(*chart);
    int x = plot.left;
    for (auto _ : state) {
        const QPointF p(x, plot.top + 50);
        QMouseEvent move(QEvent::MouseMove, p, chart->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart.get(), &move);
        if (++x >= plot.right)
            x = plot.left;
    }
}
BENCHMARK(BM_TrackCursorStep)->Unit(benchmark::kMicrosecond);

// A chart of `n` float points in time mode, as the Record view and the live trend fill theirs:
// pen 2 on black, the whole data in view. `gapEvery` > 0 leaves a point without a value (a
// missed reading) that often.
std::unique_ptr<CTrendWave> MakeLongChart(int n, int gapEvery, int height) {
    auto chart = std::make_unique<CTrendWave>();
    chart->resize(kWidth, height);
    chart->SetPointLimit(n);
    chart->SetAutoRefresh(false);
    const int types[] = {3};
    chart->SetDataSize(1, n, types);
    chart->SetTimeFormat(1, u"%H:%M:%S");
    chart->SetCurrentCurve(0);
    chart->SetCurvePen(2, tessaro::kPenSolid);
    chart->SetPlotBkColor(tessaro::Rgb(0, 0, 0));
    chart->SetCurveBkColor(0, tessaro::Rgb(0, 0, 0));
    chart->SetCurveRange(0, 20, 120);
    chart->SetYRange(20, 120);
    chart->SetYTickStep(10);
    for (int i = 0; i < n; ++i) {
        const bool gap = gapEvery > 0 && i % gapEvery == gapEvery - 1;
        chart->SetValue(i, gap ? NAN
                               : static_cast<float>(60.0 + 20.0 * std::sin(i * 0.0001) +
                                                    8.0 * std::sin(i * 0.37)));
        chart->SetXValue(i, 1700000000 + i);
    }
    chart->SetXRange(0, static_cast<float>(n - 1));
    chart->SetViewWidth(n - 1);
    chart->SetXTickStep(static_cast<float>(n / 8));
    chart->SetAutoRefresh(true);
    chart->show();
    QApplication::processEvents();
    return chart;
}

void BM_RenderCampaignMillion(benchmark::State& state) {
    auto chart = MakeLongChart(1000000, 0, kHeight);
    for (auto _ : state)
        chart->SetAutoRefresh(true);
}
BENCHMARK(BM_RenderCampaignMillion)->Unit(benchmark::kMillisecond);

// The same with an excluded stretch shaded and an event flagged.
void BM_RenderCampaignMillionMarked(benchmark::State& state) {
    auto chart = MakeLongChart(1000000, 0, kHeight);
    chart->SetMarks({{200000, 260000, tessaro::TrendMark::Look::Shade, QStringLiteral("Excluded"),
                      tessaro::Rgb(60, 60, 90)},
                     {700000, 700100, tessaro::TrendMark::Look::Flag, QStringLiteral("Event"),
                      tessaro::Rgb(255, 200, 0)}});
    for (auto _ : state)
        chart->SetAutoRefresh(true);
}
BENCHMARK(BM_RenderCampaignMillionMarked)->Unit(benchmark::kMillisecond);

// A day of readings a second with a missed one every ten minutes.
void BM_RenderLiveDay(benchmark::State& state) {
    auto chart = MakeLongChart(86400, 600, 300);
    for (auto _ : state)
        chart->SetAutoRefresh(true);
}
BENCHMARK(BM_RenderLiveDay)->Unit(benchmark::kMillisecond);

void BM_FillThroughSetters(benchmark::State& state) {
    CTrendWave chart;
    chart.SetAutoRefresh(false);
    const int types[] = {3};
    chart.SetDataSize(1, kPoints, types);
    chart.SetCurrentCurve(0);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            chart.SetValue(i, static_cast<float>(i));
            chart.SetXValue(i, i);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillThroughSetters)->Unit(benchmark::kMillisecond);

}  // namespace
