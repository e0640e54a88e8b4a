#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../ui_support/scripted_prompter.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "protocol/workflow_ui.h"
#include "sim/sim_hid_library.h"
#include "widgets/app_state.h"
#include "widgets/prompter.h"
#include "widgets/view_host.h"

namespace tessaro::test {

// The workflows are only there for their shared state; nothing here reaches a user.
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
    bool SaveRecord(std::vector<std::uint8_t>&, std::int32_t) override { return false; }
    bool ShowRecordView() override { return false; }
    void LoadRecord(const RecordData&) override {}
};

// What a view needs from the main frame, without a main frame: the shared state, a scripted
// prompter, a link to no meter on a clock that only moves when told, and the workflow state.
class FakeViewHost final : public ViewHost {
public:
    explicit FakeViewHost(std::time_t now = 1700000000) : clock(now) {}

    AppState& App() override { return app; }
    Prompter& GetPrompter() override { return prompter; }
    MeterLink& Link() override { return link; }
    CommandWorkflows& Workflows() override { return workflows; }
    std::string RecordFilePath() const override { return recordFilePath; }
    void SendCommand(CommandId id) override { sent.push_back(id); }
    void PostCommand(CommandId id) override { sent.push_back(id); }
    void AutoRefreshChanged() override {}
    void UpdateViewTitle() override { ++titleUpdates; }

    // The main frame's part of a new recording: keep it, mark it loaded, hand it to the view.
    template <class View>
    void Show(View& view, RecordData data) {
        workflows.SetRecord({}, std::move(data));
        view.LoadRecord(&workflows.Record());
    }

    AppState app;
    ScriptedPrompter prompter;
    ManualClock clock;
    sim::SimHidLibrary library{clock};
    SilentWorkflowUi ui;
    InstrumentSession session{library, clock, app.DeviceType, app.TestCtrl, ui};
    MeterLink& link = session.Link();
    MeterProtocol& protocol = session.Protocol();
    CommandWorkflows& workflows = session.Workflows();
    std::string recordFilePath;
    std::vector<CommandId> sent;
    int titleUpdates = 0;
};

}  // namespace tessaro::test
