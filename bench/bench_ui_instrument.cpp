// The instrument side of the main frame against the in-process simulated meters, offscreen, on a
// manual clock (the pacing waits cost nothing).
//
// BM_AutoRefreshPoll: one Auto Refresh poll as timer 1 runs it: the status exchange, the Meter
// view's panel redrawn and its controls updated, then the link pane.
// BM_LampTick: one tick of timer 2 while the lamp blinks.
// BM_DownloadLargest: the Data Download command on the largest recording of each type, from the
// posted transfer through the progress window's steps, the saved record file and the Record view.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "../tests/ui_support/scripted_prompter.h"
#include "app/instrument_controller.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "dialogs/dlg_wait_info.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "meter_view/vireo_view.h"
#include "model/current_recording.h"
#include "model/device_type.h"
#include "model/record_file.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "sim/sim_hid_library.h"
#include "widgets/app_state.h"
#include "widgets/prompter.h"
#include "widgets/view_host.h"

namespace {

using namespace tessaro;

// The window side reduced to what the instrument side asks of it.
class BenchFrame final : public ViewHost {
public:
    explicit BenchFrame(std::int32_t type, std::uint16_t stored) {
        window.resize(1000, 700);
        app.WaitDialog = new CDlgWaitInfo(&window);
        auto meters = std::make_unique<sim::SimHidLibrary>(clock);
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, 0);
        config.storedSamples = stored;
        config.intervalSeconds = 1;
        meters->AddMeter(config);
        controller = std::make_unique<InstrumentController>(*this, std::move(meters), clock);
        meterView = new CVireoView(*this, &window);
        meterView->resize(900, 600);
        app.MeterView = meterView;
        saveTo = std::filesystem::path(folder.path().toStdString()) / "bench.TRec";
        controller->Handle(CommandId::Connect);
    }
    ~BenchFrame() override {
        delete recordView;
        delete meterView;
        app.MeterView = nullptr;
        app.RecordView = nullptr;
        controller.reset();
    }

    QWidget* MainWindow() override { return &window; }
    AppState& App() override { return app; }
    Prompter& GetPrompter() override { return prompter; }
    CVireoView* MeterView() override { return meterView; }
    CDataView* RecordView() override { return recordView; }
    bool ShowRecordView() override {
        if (recordView == nullptr) {
            recordView = new CDataView(*this, &window);
            recordView->resize(900, 600);
            app.RecordView = recordView;
        }
        return true;
    }
    bool TakeDownload(std::int32_t deviceType, std::vector<std::uint8_t>& fileBytes,
                      const MeterParam& recordParam) override {
        prompter.AnswerSave(QString::fromStdString(saveTo.string()));
        return files.TakeDownload(deviceType, fileBytes, recordParam);
    }
    void SetLinkPaneText(const QString&) override {}
    void SetLinkPaneLamp(const QPixmap&) override {}
    void UpdateViewTitle() override {}
    bool Connected() const override { return controller->Link().Connected != 0; }
    bool StatusOk() const override { return controller->Workflows().StatusOk(); }
    bool CanRun(CommandId id) const override { return controller->CanRun(id); }
    std::time_t Now() override { return clock.Now(); }
    const CurrentRecording& Recording() const override { return files.Recording(); }
    void SendCommand(CommandId id) override { controller->Handle(id); }
    void PostCommand(CommandId id) override { controller->Handle(id); }
    void AutoRefreshChanged() override { controller->AutoRefreshChanged(); }

    ManualClock clock;
    QWidget window;
    AppState app;
    test::ScriptedPrompter prompter;
    QTemporaryDir folder;
    std::filesystem::path saveTo;
    RecentFileList recent;
    RecordFiles files{*this, recent, [] {}};
    std::unique_ptr<InstrumentController> controller;
    CVireoView* meterView = nullptr;
    CDataView* recordView = nullptr;
};

void BM_AutoRefreshPoll(benchmark::State& state) {
    BenchFrame frame(kDeviceTypeSound, 100);
    frame.app.ReadParamInterval = 1;
    for (auto _ : state) {
        frame.clock.Advance(1000);
        frame.controller->OnTimer1();
    }
    if (frame.controller->Workflows().StatusOk() != 1)
        state.SkipWithError("the poll failed");
}
BENCHMARK(BM_AutoRefreshPoll)->Unit(benchmark::kMicrosecond);

void BM_LampTick(benchmark::State& state) {
    BenchFrame frame(kDeviceTypeLight, 0);
    for (auto _ : state) {
        frame.clock.Advance(100);
        frame.controller->OnTimer2();
    }
}
BENCHMARK(BM_LampTick)->Unit(benchmark::kMicrosecond);

void BM_DownloadLargest(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const auto samples = static_cast<std::uint16_t>(
        type == kDeviceTypeSound ? kSoundRecordType.mostSamples : kLightRecordType.mostSamples);
    BenchFrame frame(type, samples);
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
