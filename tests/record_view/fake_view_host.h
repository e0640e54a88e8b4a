#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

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

// Answers the windows' dialogs from a script and keeps what they showed.
class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString text;
        Icon icon;
    };

    bool Message(const QString& text, const QString&, Icon icon, Buttons) override {
        shown.push_back({text, icon});
        return questionAnswer;
    }
    std::optional<FileAnswer> SaveFileName(const FileRequest& request) override {
        saveRequests.push_back(request);
        if (saveAnswers.empty())
            return std::nullopt;
        const FileAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (answer.path.isNull())
            return std::nullopt;
        return answer;
    }
    std::optional<FileAnswer> OpenFileName(const FileRequest&) override { return std::nullopt; }

    // The next Save As answers: a path and the type chosen beside it (none: the one the dialog
    // showed first), or none for Cancel.
    void AnswerSave(const QString& path, const QString& filter = {}) {
        saveAnswers.push_back({path, filter});
    }
    void CancelSave() { saveAnswers.push_back({QString(), {}}); }

    std::vector<Shown> shown;
    std::vector<FileRequest> saveRequests;
    std::deque<FileAnswer> saveAnswers;  // a null path cancels
    bool questionAnswer = true;          // OK (or Yes) to every question
};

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
