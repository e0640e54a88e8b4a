// The Record view with the largest sound recording (32512 samples): loading it (record list
// model, parameter list and trend), browsing it again, and scrolling the list to its end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include "../tests/record_view/fake_view_host.h"
#include "../tests/support/sim_recording.h"
#include "model/device_type.h"
#include "record_view/data_view.h"

namespace {

using namespace tessaro;

constexpr std::time_t kNow = 1427797230;

// One view, shown offscreen, and the recording it is handed.
struct Rig {
    Rig() {
        view = std::make_unique<CDataView>(host);
        view->resize(1200, 720);
        view->show();
        QApplication::processEvents();
        host.Keep(test::SimulatedRecording(
            kDeviceTypeSound, static_cast<std::uint16_t>(kSoundRecordType.mostSamples), 1, kNow));
    }
    test::FakeViewHost host{kNow};
    std::unique_ptr<CDataView> view;
};

// The rig holds widgets, so it must go before the QApplication does: it is dropped from the
// application's destructor rather than at exit, after the application is gone.
std::unique_ptr<Rig>& RigSlot() {
    static std::unique_ptr<Rig> slot;
    return slot;
}

Rig& TheRig() {
    std::unique_ptr<Rig>& slot = RigSlot();
    if (!slot) {
        slot = std::make_unique<Rig>();
        qAddPostRoutine([] { RigSlot().reset(); });
    }
    return *slot;
}

void BM_LoadLargestSoundRecording(benchmark::State& state) {
    Rig& rig = TheRig();
    for (auto _ : state) {
        rig.view->ShowRecording();
        // What the user sees of it: the visible rows and the lists painted.
        rig.view->repaint();
    }
    state.counters["rows"] = rig.view->Model().RowsShown();
}
BENCHMARK(BM_LoadLargestSoundRecording)->Unit(benchmark::kMillisecond);

void BM_BrowseLargestSoundRecording(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.view->ShowRecording();
    rig.view->Form().allRadio->setChecked(true);
    for (auto _ : state) {
        rig.view->Browse();
        rig.view->repaint();
    }
    state.counters["rows"] = rig.view->Model().RowsShown();
}
BENCHMARK(BM_BrowseLargestSoundRecording)->Unit(benchmark::kMillisecond);

void BM_ScrollRecordListToEnd(benchmark::State& state) {
    Rig& rig = TheRig();
    rig.view->ShowRecording();
    QTableView* list = rig.view->Form().recordList;
    for (auto _ : state) {
        state.PauseTiming();
        list->scrollToTop();
        list->viewport()->repaint();
        state.ResumeTiming();
        list->scrollToBottom();
        list->viewport()->repaint();
    }
    state.counters["at_end"] =
        list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum() ? 1 : 0;
}
BENCHMARK(BM_ScrollRecordListToEnd)->Unit(benchmark::kMillisecond);

}  // namespace
