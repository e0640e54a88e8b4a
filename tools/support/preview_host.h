#pragma once

// A stand-in for the main frame around one view, for the preview programs: the settings, a
// prompter that prints, the current recording, a meter session on simulated meters and the
// time on a clock that moves only when told.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/clock.h"
#include "link/meter_link.h"
#include "model/current_recording.h"
#include "model/meter_status.h"
#include "model/record_data.h"
#include "printing_prompter.h"
#include "protocol/instrument_session.h"
#include "protocol/workflow_ui.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_meter.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "ui_base/view_host.h"

namespace tessaro::tools {

// The workflows are there for the state the Meter view shows; nothing is asked.
class SilentWorkflowUi final : public WorkflowUi {
public:
    void Warning(std::string_view) override {}
    void Information(std::string_view) override {}
    bool Question(std::string_view) override { return false; }
    bool EditParams(MeterParam&) override { return false; }
    void FillParamList(ParamList, const MeterParam*) override {}
    void ProgressBegin(std::size_t) override {}
    void ProgressStep(std::string_view, std::size_t) override {}
    void ProgressEnd() override {}
    void Wait(int) override {}
    void DownloadTruncated(std::size_t, std::size_t) override {}
};

class PreviewHost final : public ViewHost {
public:
    explicit PreviewHost(std::time_t now) : clock(now) {}

    AppState& App() override { return app; }
    Prompter& GetPrompter() override { return prompter; }
    bool Connected() const override { return link.Connected() != 0; }
    bool StatusOk() const override { return session.Workflows().StatusOk(); }
    // The Meter view's buttons as the workflows' rule has them.
    bool CanRun(CommandId id) const override {
        static constexpr std::pair<CommandId, InstrumentCommand> kCommands[] = {
            {CommandId::QueryRefresh, InstrumentCommand::Refresh},
            {CommandId::ReadParams, InstrumentCommand::ReadParams},
            {CommandId::SetParams, InstrumentCommand::SetParams},
            {CommandId::SetTime, InstrumentCommand::SetTime},
            {CommandId::DataDownload, InstrumentCommand::DataDownload},
            {CommandId::StopRecording, InstrumentCommand::StopRecording}};
        for (const auto& [each, command] : kCommands) {
            if (each == id)
                return session.Workflows().CanRun(command);
        }
        return false;
    }
    std::time_t Now() override { return clock.Now(); }
    const CurrentRecording& Recording() const override { return recording; }
    std::int32_t DeviceType() const override { return session.DeviceType(); }
    const CTestCtrl& TestCtrl() const override { return session.TestCtrl(); }
    MeterUpdates& Updates() override { return updates; }
    void SendCommand(CommandId) override {}
    void AutoRefreshChanged() override {}
    void UpdateViewTitle() override {}

    // A simulated meter of `deviceType` chosen: the link is connected, the type is its.
    void ConnectMeter(std::int32_t deviceType) {
        if (library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId) == 0)
            library.AddMeter(sim::DefaultMeterConfig(deviceType, 0));
        (void)link.ConnectDevice([](const std::vector<std::u16string>&) { return 0; });
        link.AssumeDeviceType(deviceType);
    }
    // One poll of the meter (for StatusOk), then `status` shown as the meter's.
    void TakeStatus(const MeterStatus& status) {
        const std::int32_t deviceType = link.DeviceType();
        clock.Advance(1000);
        (void)session.Workflows().OnPollTimer(true, 1);
        link.AssumeDeviceType(deviceType);
        session.TestCtrl().Status = status;
        session.TestCtrl().StatusValid = 1;
    }
    // A recording made current as a record file opened would make it, shown in `view`.
    template <class View>
    void Show(View& view, RecordData data) {
        recording.Adopt(std::move(data), {});
        view.ShowRecording();
    }

    AppState app;
    PrintingPrompter prompter;
    CurrentRecording recording;
    MeterUpdates updates;
    ManualClock clock;
    sim::SimHidLibrary library{clock};
    SilentWorkflowUi ui;
    InstrumentSession session{library, clock, ui};
    MeterLink& link = session.Link();
};

// A status as a meter of `deviceType` reports it.
struct StatusValues {
    std::int32_t deviceType = 7;
    std::uint32_t deviceTime = 0;  // device time; 0 for none
    std::uint16_t recordCount = 0;
    std::uint32_t lux = 0;
    std::uint32_t luxLow = 0;
    std::uint32_t luxHigh = 100000;
    std::uint8_t luxUnit = 0;
    std::uint16_t noiseTenths = 0;
    std::uint16_t noiseLowTenths = 0;
    std::uint16_t noiseHighTenths = 1300;
    std::uint8_t slow = 0;
    std::uint8_t cWeighting = 0;
};

inline MeterStatus MakeStatus(const StatusValues& values) {
    MeterStatus status;
    status.SetDeviceTime(values.deviceTime);
    status.SetRecordCount(values.recordCount);
    if (values.deviceType == 6) {
        status.SetNoiseValue(values.noiseTenths);
        status.SetNoiseAlarmLow(values.noiseLowTenths);
        status.SetNoiseAlarmHigh(values.noiseHighTenths);
        status.SetSampleLevel(values.slow);
        status.SetNoiseLevel(values.cWeighting);
    } else {
        status.SetLuxValue(values.lux);
        status.SetLuxAlarmLow(values.luxLow);
        status.SetLuxAlarmHigh(values.luxHigh);
        status.SetLuxUnit(values.luxUnit);
    }
    return status;
}

}  // namespace tessaro::tools
