#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/app_frame.h"
#include "app/instrument_controller.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "dialogs/dlg_wait_info.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "meter_view/vireo_view.h"
#include "meters/meter_source.h"
#include "model/current_recording.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "record_view/data_view.h"
#include "scripted_prompter.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "widgets/prompter.h"

namespace tessaro::test {

// The window side as the instrument side sees it, for the instrument tests and benchmarks: a
// plain main window, the shared state, the scripted prompter, both views (the Record view made
// on first use), a Save As that writes where the caller says, and the link pane written down.
// It owns the controller over the meters it is given; `clock` must outlive it.
class FakeFrame final : public AppFrame {
public:
    // `viewSize`, when valid, is the size both views are given; otherwise they keep their own.
    FakeFrame(MeterSource meters, Clock& clock, QSize windowSize = QSize(800, 600),
              QSize viewSize = QSize())
        : viewSize_(viewSize) {
        window.resize(windowSize);
        controller = std::make_unique<InstrumentController>(*this, files, std::move(meters), clock);
        CreateMeterView();
    }
    // The views go before the controller they call, the controller before the window.
    ~FakeFrame() override {
        DestroyViews();
        controller.reset();
    }
    FakeFrame(const FakeFrame&) = delete;
    FakeFrame& operator=(const FakeFrame&) = delete;

    void CreateMeterView() {
        meterView = new CVireoView(*this, &window);
        Size(*meterView);
    }
    void DestroyViews() {
        delete recordView;
        delete meterView;
        recordView = nullptr;
        meterView = nullptr;
    }

    QWidget* MainWindow() override { return &window; }
    AppState& App() override { return app; }
    Prompter& GetPrompter() override { return prompter; }
    CVireoView* MeterView() { return meterView; }
    MeterUpdates& Updates() override { return updates; }
    CDataView* RecordView() override { return recordView; }
    bool ShowRecordView() override {
        ++showRecordCalls;
        if (!recordViewAvailable)
            return false;
        if (recordView == nullptr) {
            recordView = new CDataView(*this, &window);
            Size(*recordView);
        }
        return true;
    }
    void SetLinkPaneText(const QString& text) override { paneTexts << text; }
    void SetLinkPaneLamp(const QPixmap&) override { ++lampChanges; }
    void UpdateViewTitle() override { ++titleUpdates; }

    bool Connected() const override { return controller->Link().Connected() != 0; }
    bool StatusOk() const override { return controller->Workflows().StatusOk(); }
    bool CanRun(CommandId id) const override { return controller->CanRun(id); }
    std::time_t Now() override { return controller->Link().GetClock().Now(); }
    const CurrentRecording& Recording() const override { return files.Recording(); }
    std::int32_t DeviceType() const override { return controller->Session().DeviceType(); }
    const CTestCtrl& TestCtrl() const override { return controller->Session().TestCtrl(); }
    CTestCtrl& TestCtrl() { return controller->Session().TestCtrl(); }
    // What the controller does not take goes to the Meter view, as the main frame does.
    void SendCommand(CommandId id) override {
        sent.push_back(id);
        if (!controller->Handle(id)) {
            if (id == CommandId::UpdataControl)
                updates.Post(MeterUpdates::Controls);
            if (id == CommandId::RefreshDisp)
                updates.Post(MeterUpdates::Display);
        }
    }
    void AutoRefreshChanged() override { controller->AutoRefreshChanged(); }

    QWidget window;
    AppState app;
    MeterUpdates updates;
    // A download's Save As is answered with `saveTo` (none: Cancel) and counted.
    class DownloadPrompter final : public ScriptedPrompter {
    public:
        explicit DownloadPrompter(FakeFrame& frame) : frame_(frame) {}
        std::optional<FileAnswer> SaveFileName(const FileRequest& request) override {
            ++frame_.saveCalls;
            if (frame_.saveTo)
                AnswerSave(QString::fromStdString(frame_.saveTo->string()));
            else
                CancelSave();
            return ScriptedPrompter::SaveFileName(request);
        }

    private:
        FakeFrame& frame_;
    };
    DownloadPrompter prompter{*this};
    CVireoView* meterView = nullptr;
    CDataView* recordView = nullptr;
    bool recordViewAvailable = true;
    std::optional<std::filesystem::path> saveTo;
    RecentFileList recent;
    RecordFiles files{*this, recent, [] {}};
    int showRecordCalls = 0;
    int saveCalls = 0;
    int lampChanges = 0;
    int titleUpdates = 0;
    QStringList paneTexts;
    std::vector<CommandId> sent;
    std::unique_ptr<InstrumentController> controller;

private:
    void Size(QWidget& view) const {
        if (viewSize_.isValid())
            view.resize(viewSize_);
    }

    QSize viewSize_;
};

}  // namespace tessaro::test
