// The Meter view's costs: one RefreshDisp (status to texts, the panel redrawn into its buffer
// and copied to the window) should stay under 1 ms, a resize of the view under 5 ms.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <QApplication>
#include <QComboBox>
#include <QImage>

#include <benchmark/benchmark.h>

#include "../tests/meter_view/meter_view_host.h"
#include "chart/gdi_canvas.h"
#include "meter_view/live_trend.h"
#include "meter_view/meter_panel.h"
#include "meter_view/meter_pictures.h"
#include "meter_view/panel_drawing.h"
#include "meter_view/panel_geometry.h"
#include "meter_view/vireo_view.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_texts.h"

namespace {

using namespace tessaro;

constexpr std::uint32_t kNoon = 1718971200;  // a device time at midday

struct ShownView {
    explicit ShownView(std::int32_t deviceType) {
        host.SetDeviceType(deviceType);
        host.ConnectMeter();
        // The chosen meter then goes while another stays attached: the link is up and each
        // poll fails at once, so what is timed is the display's work (as it always was here),
        // not a simulated exchange.
        host.library.AddMeter(sim::DefaultMeterConfig(deviceType, 1));
        host.library.Unplug(0);
        view = std::make_unique<CVireoView>(host);
        view->resize(1000, 600);
        view->show();
        QCoreApplication::processEvents();
    }
    meter_test::MeterViewHost host;
    std::unique_ptr<CVireoView> view;
};

// The live trend over its last 24 hours: 86,400 readings a second apart with a missed one
// every ten minutes, redrawn as one poll redraws it (the window's points taken and drawn).
void BM_LiveTrendDay(benchmark::State& state) {
    LiveSeries series;
    const std::time_t start = 1700000000;
    for (int i = 0; i < 86400; ++i) {
        if (i % 600 == 599) {
            series.Gap(start + i);
        } else {
            series.Add(start + i, 60.0 + 20.0 * std::sin(i * 0.0001) + 8.0 * std::sin(i * 0.37));
        }
    }
    LiveTrend trend;
    trend.resize(1600, 300);
    trend.WindowList().setCurrentIndex(2);  // "Last 24 Hours"
    trend.show();
    QCoreApplication::processEvents();
    const AlarmLimits limits{.high = 85.0, .low = 40.0};
    for (auto _ : state)
        trend.Show(series, QStringLiteral("dB"), limits);
    state.counters["points"] = trend.ShownPoints();
}
BENCHMARK(BM_LiveTrendDay)->Unit(benchmark::kMillisecond);

// A poll's display work: a new status each time, so nothing is drawn from a cache.
void BM_RefreshDisp(benchmark::State& state) {
    const std::int32_t type = static_cast<std::int32_t>(state.range(0));
    ShownView shown(type);
    std::uint32_t tick = 0;
    for (auto _ : state) {
        ++tick;
        shown.host.TakeStatus(
            meter_test::MakeStatus({.deviceType = type,
                                    .deviceTime = kNoon + tick,
                                    .recordCount = static_cast<std::uint16_t>(tick),
                                    .lux = 100 + tick % 1900,
                                    .noiseTenths = static_cast<std::uint16_t>(300 + tick % 1000)}));
        shown.view->RefreshDisp();
    }
}
BENCHMARK(BM_RefreshDisp)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMicrosecond);

// The drawing alone, without the window.
void BM_DrawMeterPanel(benchmark::State& state) {
    const CTestCtrl ctrl;
    const MeterPictures pictures;
    const FontDesc& f = ctrl.Fonts[4];
    const GdiFont font(QString::fromStdString(f.face), f.width, f.height, f.weight, 0);
    QImage buffer(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    MeterDisplay display;
    const MeterStatus status = meter_test::MakeStatus({.deviceType = kDeviceTypeSound,
                                                       .deviceTime = kNoon,
                                                       .recordCount = 999,
                                                       .noiseTenths = 1045});
    StatusToDisplay(&status, &display, kDeviceTypeSound);
    for (auto _ : state) {
        DrawMeterPanel(buffer, display, kDeviceTypeSound, pictures, font);
        benchmark::DoNotOptimize(buffer.constBits());
    }
}
BENCHMARK(BM_DrawMeterPanel)->Unit(benchmark::kMicrosecond);

// A resize as the user drags the frame: the layout runs and the view is painted again.
void BM_ResizeView(benchmark::State& state) {
    ShownView shown(kDeviceTypeLight);
    shown.host.TakeStatus(meter_test::MakeStatus({.deviceType = kDeviceTypeLight, .lux = 456}));
    shown.view->UpdataControl();
    int step = 0;
    for (auto _ : state) {
        ++step;
        shown.view->resize(900 + (step % 2) * 240, 560 + (step % 3) * 90);
        QCoreApplication::sendPostedEvents();
        shown.view->repaint();
    }
}
BENCHMARK(BM_ResizeView)->Unit(benchmark::kMicrosecond);

}  // namespace
