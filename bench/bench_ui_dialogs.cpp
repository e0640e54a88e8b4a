// The two instrument dialogs, offscreen.
//
// BM_OpenSetParams: opening the Set Parameters dialog on a written parameter set, from
// construction to its first paint, and closing it again (target: under 30 ms).
// BM_ProgressStep: one packet of a download as the transfer loop shows it: line 2 formatted,
// the position and the bar moved, and the window painted at once (target: under 1 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>

#include "../tests/ui_support/scripted_prompter.h"
#include "dialogs/dlg_wait_info.h"
#include "dialogs/set_param_dlg.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "widgets/prompter.h"

namespace {

using namespace tessaro;

MeterParam WrittenBlock() {
    MeterParam block;
    block.SetAddress(3);
    block.SetSerialNumber("TS21A04417");
    block.SetTestName(u"Warehouse aisle 4");
    block.SetTotalRecords(2000);
    block.SetIntervalValue(30);
    block.SetWorkLed(5);
    block.SetLuxAlarmLow(300);
    block.SetLuxAlarmHigh(1500);
    block.SetSettingTime(1700000000);
    return block;
}

void BM_OpenSetParams(benchmark::State& state) {
    const auto deviceType = static_cast<std::int32_t>(state.range(0));
    test::ScriptedPrompter prompter;
    const MeterParam block = WrittenBlock();
    for (auto _ : state) {
        CSetParamDlg dialog(deviceType, 0, prompter);
        dialog.block = block;
        dialog.show();
        QApplication::processEvents();  // the first paint
        dialog.reject();
    }
    state.SetLabel(deviceType == kDeviceTypeSound ? "sound" : "light");
}
BENCHMARK(BM_OpenSetParams)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMillisecond);

void BM_ProgressStep(benchmark::State& state) {
    QWidget owner;
    owner.resize(640, 420);
    owner.show();
    CDlgWaitInfo progress(&owner);
    progress.CenterOver(&owner);
    progress.lineCount = 2;
    progress.lines[0] = QStringLiteral("Downloading, please wait...");
    constexpr int kTotal = 32512;
    progress.Begin(kTotal);
    progress.show();
    QApplication::processEvents();
    int done = 0;
    for (auto _ : state) {
        done = done % kTotal + 32;
        const int pct = done * 100 / kTotal;
        progress.Step(QStringLiteral("%1%(%2/%3)").arg(pct).arg(done).arg(kTotal), done + 32);
    }
    progress.closing = 1;
    progress.OnTimer();
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);

}  // namespace
