#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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
#include "ui_support/scripted_prompter.h"
#include "widgets/app_state.h"
#include "widgets/prompter.h"
#include "widgets/view_host.h"

namespace tessaro::test::instrument {

// The window side as the instrument side sees it: a plain main window, the shared state, the
// prompter, both views (the Record view made on first use), a Save As that writes where the
// test says, and the link pane written down.
class FakeFrame final : public ViewHost {
public:
    FakeFrame() {
        window.resize(800, 600);
        app.WaitDialog = new CDlgWaitInfo(&window);
    }
    ~FakeFrame() override { DestroyViews(); }

    void CreateMeterView() {
        meterView = new CVireoView(*this, &window);
        app.MeterView = meterView;
    }
    void DestroyViews() {
        delete recordView;
        delete meterView;
        recordView = nullptr;
        meterView = nullptr;
        app.MeterView = nullptr;
        app.RecordView = nullptr;
    }

    QWidget* MainWindow() override { return &window; }
    AppState& App() override { return app; }
    Prompter& GetPrompter() override { return prompter; }
    CVireoView* MeterView() override { return meterView; }
    CDataView* RecordView() override { return recordView; }
    bool ShowRecordView() override {
        ++showRecordCalls;
        if (!recordViewAvailable)
            return false;
        if (recordView == nullptr) {
            recordView = new CDataView(*this, &window);
            app.RecordView = recordView;
        }
        return true;
    }
    // The window's own way for a download, with Save As answered by `saveTo` (none: Cancel).
    bool TakeDownload(std::int32_t deviceType, std::vector<std::uint8_t>& fileBytes,
                      const MeterParam& recordParam) override {
        ++saveCalls;
        if (saveTo)
            prompter.AnswerSave(QString::fromStdString(saveTo->string()));
        else
            prompter.CancelSave();
        return files.TakeDownload(deviceType, fileBytes, recordParam);
    }
    void SetLinkPaneText(const QString& text) override { paneTexts << text; }
    void SetLinkPaneLamp(const QPixmap&) override { ++lampChanges; }
    void UpdateViewTitle() override { ++titleUpdates; }

    bool Connected() const override { return controller->Link().Connected != 0; }
    bool StatusOk() const override { return controller->Workflows().StatusOk(); }
    bool CanRun(CommandId id) const override { return controller->CanRun(id); }
    std::time_t Now() override { return controller->Link().GetClock().Now(); }
    const CurrentRecording& Recording() const override { return files.Recording(); }
    void SendCommand(CommandId id) override {
        sent.push_back(id);
        if (!controller->Handle(id)) {
            if (id == CommandId::UpdataControl && meterView != nullptr)
                meterView->UpdataControl();
            if (id == CommandId::RefreshDisp && meterView != nullptr)
                meterView->RefreshDisp();
        }
    }
    void PostCommand(CommandId id) override { SendCommand(id); }
    void AutoRefreshChanged() override { controller->AutoRefreshChanged(); }

    QWidget window;
    AppState app;
    ScriptedPrompter prompter;
    InstrumentController* controller = nullptr;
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
};

// Acts on a modal dialog of type D from inside its event loop, once it is up. A dialog that
// never comes is a failure, and any modal window still open then is closed so nothing hangs.
template <class D>
class OnModal {
public:
    explicit OnModal(std::function<void(D&)> act) : act_(std::move(act)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    ~OnModal() { timer_.stop(); }
    OnModal(const OnModal&) = delete;
    OnModal& operator=(const OnModal&) = delete;

    [[nodiscard]] bool Seen() const { return seen_; }

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal)) {
            timer_.stop();
            seen_ = true;
            act_(*dialog);
            return;
        }
        if (++tries_ > 2000) {
            timer_.stop();
            ADD_FAILURE() << "the expected dialog did not open";
            if (modal != nullptr)
                modal->close();
        }
    }

    std::function<void(D&)> act_;
    QTimer timer_;
    bool seen_ = false;
    int tries_ = 0;
};

// The instrument side over the in-process simulated meters, on a manual clock.
class InstrumentTest : public ::testing::Test {
protected:
    InstrumentTest() {
        auto library = std::make_unique<sim::SimHidLibrary>(clock);
        meters = library.get();
        controller = std::make_unique<InstrumentController>(frame, std::move(library), clock);
        frame.controller = controller.get();
        frame.CreateMeterView();
    }
    ~InstrumentTest() override {
        frame.DestroyViews();
        controller.reset();
    }

    sim::SimMeter& AddMeter(std::int32_t type, std::uint16_t stored = 0,
                            bool hasParameters = true) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, meters->MeterCount());
        config.storedSamples = stored;
        config.hasParameters = hasParameters;
        return meters->AddMeter(config);
    }

    // Connect with one meter attached; clears what it showed.
    void ConnectOne() {
        ASSERT_TRUE(controller->Handle(CommandId::Connect));
        ASSERT_EQ(Link().Connected, 1);
        ASSERT_EQ(frame.prompter.Texts().back(), InstrumentController::kConnectedOk);
        frame.prompter.messages.clear();
    }

    // Lets posted commands run.
    static void RunPosted() { QCoreApplication::processEvents(); }

    MeterLink& Link() { return controller->Link(); }
    CommandWorkflows& Workflows() { return controller->Workflows(); }
    CTestCtrl& TestCtrl() { return frame.app.TestCtrl; }
    QStringList Shown() const { return frame.prompter.Texts(); }

    ManualClock clock;
    sim::SimHidLibrary* meters = nullptr;
    FakeFrame frame;
    std::unique_ptr<InstrumentController> controller;
};

}  // namespace tessaro::test::instrument
