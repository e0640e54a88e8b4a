#pragma once

#include <ctime>
#include <vector>

#include "model/current_recording.h"
#include "model/device_type.h"
#include "model/test_ctrl.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "ui_base/view_host.h"

namespace tessaro::test {

// The main frame reduced to what one view needs, for the views' tests, benchmarks and preview
// tools: the shared state, the current recording, the facts the views show as plain fields, and
// the commands written down. A fake adds its prompter and overrides what it drives for real.
class StubViewHost : public ViewHost {
public:
    AppState& App() override { return app; }
    bool Connected() const override { return connected; }
    bool StatusOk() const override { return statusOk; }
    bool CanRun(CommandId) const override { return false; }
    std::time_t Now() override { return now; }
    const CurrentRecording& Recording() const override { return recording; }
    std::int32_t DeviceType() const override { return deviceType; }
    const CTestCtrl& TestCtrl() const override { return testCtrl; }
    MeterUpdates& Updates() override { return updates; }
    void SendCommand(CommandId id) override { sent.push_back(id); }
    void AutoRefreshChanged() override { ++autoRefreshChanges; }
    void UpdateViewTitle() override { ++titleUpdates; }

    AppState app;
    CurrentRecording recording;
    std::int32_t deviceType = kDeviceTypeAtStart;
    CTestCtrl testCtrl;
    MeterUpdates updates;
    bool connected = false;
    bool statusOk = false;
    std::time_t now = 1700000000;
    std::vector<CommandId> sent;
    int autoRefreshChanges = 0;
    int titleUpdates = 0;
};

}  // namespace tessaro::test
