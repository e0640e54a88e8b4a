#pragma once

// A stand-in for the main frame around one Meter view, shared by the Meter view's tests, its
// benchmark and its preview tool: the shared state, a prompter that writes messages down, a
// link to no meter on a clock that only moves when told, and the workflow state.

#include <optional>
#include <utility>
#include <vector>

#include "../ui_support/scripted_prompter.h"
#include "../ui_support/stub_view_host.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "model/device_time.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "protocol/workflow_ui.h"
#include "sim/sim_hid_library.h"
#include "ui_base/app_state.h"
#include "ui_base/view_host.h"
#include "widgets/prompter.h"

namespace tessaro::meter_test {

// The workflows are only there for their shared state.
class QuietWorkflowUi final : public WorkflowUi {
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

// The Meter view's facts come from a real link and real workflows on simulated meters.
class MeterViewHost final : public test::StubViewHost {
public:
    Prompter& GetPrompter() override { return prompter; }
    bool Connected() const override { return link.Connected() != 0; }
    bool StatusOk() const override { return workflows.StatusOk(); }
    bool CanRun(CommandId id) const override {
        const auto command = CommandOf(id);
        return command && workflows.CanRun(*command);
    }
    std::time_t Now() override { return clock.Now(); }
    std::int32_t DeviceType() const override { return session.DeviceType(); }
    const CTestCtrl& TestCtrl() const override { return session.TestCtrl(); }
    // The main frame's part of a switch: the next tick polls at once.
    void AutoRefreshChanged() override {
        workflows.ForceNextPoll();
        StubViewHost::AutoRefreshChanged();
    }

    static std::optional<InstrumentCommand> CommandOf(CommandId id) {
        static constexpr std::pair<CommandId, InstrumentCommand> kCommands[] = {
            {CommandId::QueryRefresh, InstrumentCommand::Refresh},
            {CommandId::ReadParams, InstrumentCommand::ReadParams},
            {CommandId::SetParams, InstrumentCommand::SetParams},
            {CommandId::SetTime, InstrumentCommand::SetTime},
            {CommandId::DataDownload, InstrumentCommand::DataDownload},
            {CommandId::StopRecording, InstrumentCommand::StopRecording}};
        for (const auto& [id2, command] : kCommands) {
            if (id2 == id)
                return command;
        }
        return std::nullopt;
    }

    // What the status query leaves behind: the status, StatusValid and StatusOk.
    void TakeStatus(const MeterStatus& status) {
        PollOnce();
        testCtrl.Status = status;
        testCtrl.StatusValid = 1;
    }

    // One Auto Refresh poll against the simulated meter: StatusOk set, LastPollTick taken.
    // The DeviceType the test chose stays.
    void PollOnce() {
        const std::int32_t deviceType = link.DeviceType();
        if (library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId) == 0)
            library.AddMeter(sim::DefaultMeterConfig(deviceType, 0));
        if (link.Connected() == 0)
            (void)link.ConnectDevice([](const std::vector<std::u16string>&) { return 0; });
        clock.Advance(1000);
        (void)workflows.OnPollTimer(true, 1);
        link.AssumeDeviceType(deviceType);
    }

    // The session's device type, as Connect leaves it behind for a meter of `deviceType`.
    void SetDeviceType(std::int32_t deviceType) { link.AssumeDeviceType(deviceType); }
    // A meter of the session's type chosen (and not opened): the link is connected.
    void ConnectMeter() {
        const std::int32_t deviceType = link.DeviceType();
        if (library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId) == 0)
            library.AddMeter(sim::DefaultMeterConfig(deviceType, 0));
        (void)link.ConnectDevice([](const std::vector<std::u16string>&) { return 0; });
        link.AssumeDeviceType(deviceType);
    }

    test::ScriptedPrompter prompter;
    ManualClock clock;
    sim::SimHidLibrary library{clock};
    QuietWorkflowUi ui;
    InstrumentSession session{library, clock, ui};
    MeterLink& link = session.Link();
    CTestCtrl& testCtrl = session.TestCtrl();
    MeterProtocol& protocol = session.Protocol();
    CommandWorkflows& workflows = session.Workflows();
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

}  // namespace tessaro::meter_test
