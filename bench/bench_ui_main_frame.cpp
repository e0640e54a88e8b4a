// The main window's start: constructing the main frame with its menus, tool bar, status bar and
// both views, and showing it (offscreen). The target is under 150 ms.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "../tests/ui_support/scripted_prompter.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "link/clock.h"
#include "sim/sim_hid_library.h"
#include "ui_base/app_state.h"
#include "widgets/prompter.h"

namespace {

using namespace tessaro;

void StartAndShow(benchmark::State& state) {
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ManualClock clock;
    test::ScriptedPrompter prompter;
    for (auto _ : state) {
        AppState app;
        app.AppFolder = settings.path().toStdString();
        app.RecFolder = app.AppFolder;
        RecentFileList recent;
        auto frame = std::make_unique<CMainFrame>(
            app, recent, prompter, sim::MakeSimulatedMeters(sim::SimMeterSet::Both, {}, &clock),
            clock, CMainFrame::Options::Simulated());
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::RecordView);
        frame->SendCommand(CommandId::MeterView);
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame->TabTitles());
        state.PauseTiming();
        frame.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The very first start in a process: fonts, styles and pictures are loaded on the way.
void BM_MainFrameFirstStart(benchmark::State& state) {
    StartAndShow(state);
}
BENCHMARK(BM_MainFrameFirstStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MainFrameStart(benchmark::State& state) {
    StartAndShow(state);
}
BENCHMARK(BM_MainFrameStart)->Unit(benchmark::kMillisecond);

}  // namespace
