#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "app/app_frame.h"
#include "app/help_opener.h"
#include "app/live_session.h"
#include "meters/meter_source.h"
#include "ui_base/meter_updates.h"

class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace tessaro {

class ArchiveTab;
class CChildFrame;
class CVireoView;
class Clock;
class FrameActions;
class InstrumentController;
class LiveMonitor;
class RecordFiles;
class RecentFileList;
class StatusPanes;

// The main window: menus, the "Standard" tool bar and the status bar around the two views,
// shown as tabs. It routes every command, keeps the menus and buttons in step with the state,
// opens and saves record files, and owns the instrument side (InstrumentController).
class CMainFrame : public QMainWindow, public AppFrame {
    Q_OBJECT

public:
    static const QString kAskExit;

    struct Options {
        bool simulatorMenu = false;  // --simulate: show the Simulator menu
        // Where the recordings downloaded are remembered, shared with the command-line tool;
        // empty: in memory for this window only.
        std::filesystem::path downloadsFile;

        // The options of --simulate, the rest as they come.
        [[nodiscard]] static Options Simulated() {
            Options options;
            options.simulatorMenu = true;
            return options;
        }
    };

    // Builds the bars, both views' frames on demand, the hidden progress window and the
    // instrument side, applies look 215 and starts the instrument's timers.
    CMainFrame(AppState& app, RecentFileList& recent, Prompter& prompter, MeterSource meters,
               Clock& clock, Options options, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ViewHost and AppFrame.
    QWidget* MainWindow() override { return this; }
    AppState& App() override { return app_; }
    Prompter& GetPrompter() override { return prompter_; }
    [[nodiscard]] bool Connected() const override;
    [[nodiscard]] bool StatusOk() const override;
    [[nodiscard]] bool CanRun(CommandId id) const override;
    [[nodiscard]] std::time_t Now() override;
    [[nodiscard]] const CurrentRecording& Recording() const override;
    [[nodiscard]] std::int32_t DeviceType() const override;
    [[nodiscard]] const CTestCtrl& TestCtrl() const override;
    void SendCommand(CommandId id) override;
    void AutoRefreshChanged() override;
    MeterUpdates& Updates() override { return updates_; }
    [[nodiscard]] CVireoView* MeterView() { return meterView_; }
    CDataView* RecordView() override { return recordView_; }
    bool ShowRecordView() override;
    void UpdateViewTitle() override;
    void SetLinkPaneText(const QString& text) override;
    void SetLinkPaneLamp(const QPixmap& lamp) override;

    // Command handlers.
    void OnMeterView();
    void OnRecordView();
    void OnHelp();
    void OnAppLook(int id);
    void OnAppAbout();

    // Enables and checks every action from the state (also run on a short idle timer).
    void UpdateCommandStates();

    [[nodiscard]] InstrumentController& Controller() { return *controller_; }
    // The record files: Save As, Open, recent, dropped and command-line files.
    [[nodiscard]] RecordFiles& Records() { return *records_; }
    [[nodiscard]] FrameActions& Actions() { return *actions_; }
    [[nodiscard]] StatusPanes& Panes() { return *panes_; }
    // The readings Auto Refresh took this session, with their alarm.
    [[nodiscard]] LiveMonitor& Monitor() { return *monitor_; }
    // Record On PC, Alarm Settings, the alarm program and MQTT.
    [[nodiscard]] LiveSession& Live() { return *live_; }
    [[nodiscard]] QMdiArea& MdiArea() { return *mdi_; }
    [[nodiscard]] HelpOpener& Help() { return help_; }
    // The archive: the Archive view's tab, its commands and the downloads kept before Save As.
    [[nodiscard]] ArchiveTab& Archive() { return *archive_; }
    [[nodiscard]] CChildFrame* MeterChild() const { return meterChild_; }
    [[nodiscard]] CChildFrame* RecordChild() const { return recordChild_; }
    // Whether a view's tab is in the tab row.
    [[nodiscard]] bool IsTabShown(const CChildFrame* child) const;
    // The title of the active tab's view ("" without one) and the tab titles in order.
    [[nodiscard]] QStringList TabTitles() const;

    // 0 when the Meter view was last chosen, 1 for the Record view.
    std::int32_t CurrentView = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool RunCommand(CommandId id);
    void ShowView(int which);
    void CreateView(int which);
    void HideRecordChild();
    // After a tab left the tab row: the Meter tab goes on filling the area, in front.
    void TabHidden();
    void ActiveChildChanged();
    void RefreshRecentMenu();
    // After an Auto Refresh poll: its reading (or the gap) into the live monitor.
    void TakePoll(bool ok);
    // The connected meter as Record On PC names its recording (its parameters read when
    // unknown); none without a connected meter.
    [[nodiscard]] std::optional<LiveSession::Meter> ConnectedMeter();
    // The Meter view's trend from the live series; queued so a poll redraws it once.
    void QueueTrendRedraw();
    void UpdateWindowTitle();
    // Sizes the window so its outer size is the stored one; false while the frame is unknown.
    bool ApplyStoredSize();
    // The stored outer size, held to the screen the window is on.
    [[nodiscard]] QSize StoredOuterSize() const;

    AppState& app_;
    MeterUpdates updates_;
    RecentFileList& recent_;
    Prompter& prompter_;
    std::unique_ptr<RecordFiles> records_;
    std::unique_ptr<InstrumentController> controller_;
    std::unique_ptr<ArchiveTab> archive_;
    FrameActions* actions_ = nullptr;
    LiveMonitor* monitor_ = nullptr;
    LiveSession* live_ = nullptr;
    bool trendRedrawQueued_ = false;
    StatusPanes* panes_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    CVireoView* meterView_ = nullptr;
    CDataView* recordView_ = nullptr;
    CChildFrame* meterChild_ = nullptr;
    CChildFrame* recordChild_ = nullptr;
    HelpOpener help_;
    QStringList shownRecent_;
    bool recentShown_ = false;
    int office2007_ = 215;
    bool sizeApplied_ = false;
    bool destroying_ = false;
    // Closing was confirmed while the link was busy; the window closes once it is free.
    bool closeConfirmed_ = false;
    // The exit question asked while the link was busy is open (it does not block).
    bool exitAsked_ = false;
};

}  // namespace tessaro
