// The instrument side of the main frame against the in-process simulated meters, offscreen, on a
// manual clock (the pacing waits cost nothing).
//
// BM_AutoRefreshPoll: one Auto Refresh poll as timer 1 runs it: the status exchange, the Meter
// view's panel redrawn and its controls updated, then the link pane.
// BM_LampTick: one tick of timer 2 while the lamp blinks.
// BM_DownloadLargest: the Data Download command on the largest recording of each type, from the
// posted transfer through the progress window's steps, the saved record file and the Record view.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "../tests/ui_support/fake_frame.h"
#include "app/instrument_controller.h"
#include "link/clock.h"
#include "meters/meter_source.h"
#include "model/device_type.h"
#include "model/record_file.h"
#include "sim/sim_hid_library.h"
#include "ui_base/command_ids.h"

namespace {

using namespace tessaro;

// One simulated meter of `type` holding `stored` samples, connected, its downloads saved in a
// folder of its own.
class Bench {
public:
    Bench(std::int32_t type, std::uint16_t stored)
        : frame(OneMeter(clock, type, stored), clock, QSize(1000, 700), QSize(900, 600)) {
        frame.saveTo = std::filesystem::path(folder.path().toStdString()) / "bench.TRec";
        frame.controller->Handle(CommandId::Connect);
    }

    ManualClock clock;
    QTemporaryDir folder;
    test::FakeFrame frame;

private:
    static MeterSource OneMeter(Clock& clock, std::int32_t type, std::uint16_t stored) {
        auto meters = std::make_unique<sim::SimHidLibrary>(clock);
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, 0);
        config.storedSamples = stored;
        config.intervalSeconds = 1;
        meters->AddMeter(config);
        return MeterSource(std::move(meters));
    }
};

void BM_AutoRefreshPoll(benchmark::State& state) {
    Bench bench(kDeviceTypeSound, 100);
    test::FakeFrame& frame = bench.frame;
    frame.app.ReadParamInterval = 1;
    for (auto _ : state) {
        bench.clock.Advance(1000);
        frame.controller->OnTimer1();
    }
    if (!frame.controller->Workflows().StatusOk())
        state.SkipWithError("the poll failed");
}
BENCHMARK(BM_AutoRefreshPoll)->Unit(benchmark::kMicrosecond);

void BM_LampTick(benchmark::State& state) {
    Bench bench(kDeviceTypeLight, 0);
    for (auto _ : state) {
        bench.clock.Advance(100);
        bench.frame.controller->OnTimer2();
    }
}
BENCHMARK(BM_LampTick)->Unit(benchmark::kMicrosecond);

void BM_DownloadLargest(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const auto samples = static_cast<std::uint16_t>(
        type == kDeviceTypeSound ? kSoundRecordType.mostSamples : kLightRecordType.mostSamples);
    Bench bench(type, samples);
    test::FakeFrame& frame = bench.frame;
    for (auto _ : state) {
        frame.controller->Handle(CommandId::DataDownload);
        frame.controller->OnTimer3();
        QCoreApplication::processEvents();
    }
    if (frame.Recording().Record().SampleCount() != samples)
        state.SkipWithError("the download did not arrive");
}
BENCHMARK(BM_DownloadLargest)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMillisecond);

}  // namespace
