// CMainFrame: command routing, command states, looks, help and About.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/about_dlg.h"
#include "app/app_look.h"
#include "app/app_settings.h"
#include "app/archive_tab.h"
#include "app/child_frame.h"
#include "app/frame_actions.h"
#include "app/instrument_controller.h"
#include "app/main_frame.h"

#include "app/live_session.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "meter_view/vireo_view.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

// Both ends count as inside, and only the numeric values are compared, so the ids of a range must
// stay consecutive in CommandId.
bool InRange(CommandId id, CommandId first, CommandId last) {
    return ToInt(id) >= ToInt(first) && ToInt(id) <= ToInt(last);
}

}  // namespace

// ConnectedMeter also comes through here to read the parameters, not just the menus and buttons.
// The states are refreshed right after the command instead of waiting for the idle timer.
void CMainFrame::SendCommand(CommandId id) {
    if (destroying_)
        return;
    // Disconnect closes a recording on the PC before the link lets the meter go.
    if (id == CommandId::Disconnect)
        live_->MeterClosed();
    RunCommand(id);
    if (!destroying_)
        UpdateCommandStates();
}

// The order decides who gets a command: recent files and looks by range, then the archive, then
// the frame's own cases, and the instrument controller last. SendCommand ignores the result.
bool CMainFrame::RunCommand(CommandId id) {
    if (InRange(id, CommandId::RecentFileFirst, CommandId::RecentFileLast)) {
        // The distance from the first id is the position in the list: RecentFileFirst opens entry
        // 0, the id two above it entry 2.
        records_->OpenRecent(ToInt(id) - ToInt(CommandId::RecentFileFirst));
        return true;
    }
    if (InRange(id, CommandId::LookWin2000, CommandId::LookOffice2007Aqua)) {
        OnAppLook(ToInt(id));
        return true;
    }
    // archive_ is null until the constructor has built the tab. A command it takes never reaches
    // the switch below.
    if (archive_ && archive_->Run(id))
        return true;
    switch (id) {
        case CommandId::FileOpen:
            records_->OpenFromDialog();
            return true;
        case CommandId::Export:
            // The view is null until the Record tab is first shown; the command then does nothing
            // but still counts as handled.
            if (recordView_ != nullptr)
                recordView_->OnExport();
            return true;
        case CommandId::CopyTrend:
            if (recordView_ != nullptr)
                recordView_->OnCopyTrend();
            return true;
        case CommandId::SaveTrendAs:
            if (recordView_ != nullptr)
                recordView_->OnSaveTrendAs();
            return true;
        case CommandId::FilePrint:
            if (recordView_ != nullptr)
                recordView_->OnPrint();
            return true;
        case CommandId::SaveReportAs:
            if (recordView_ != nullptr)
                recordView_->OnSaveReportAs();
            return true;
        case CommandId::MeterView:
            OnMeterView();
            return true;
        case CommandId::RecordView:
            OnRecordView();
            return true;
        case CommandId::Help:
            OnHelp();
            return true;
        case CommandId::AppAbout:
            OnAppAbout();
            return true;
        case CommandId::AppExit:
            // This goes through closeEvent, which may ask first and refuse, so the window can
            // still be open afterwards.
            close();
            return true;
        case CommandId::ViewToolBar:
            // Being hidden is the new visibility, which makes this a toggle. isHidden tells the
            // bar's own state even while the main window is not on screen, where isVisible would
            // be false.
            actions_->ToolBar()->setVisible(actions_->ToolBar()->isHidden());
            return true;
        case CommandId::ViewStatusBar:
            statusBar()->setVisible(statusBar()->isHidden());
            return true;
        case CommandId::UpdataControl:
            updates_.Post(MeterUpdates::Controls);
            return true;
        case CommandId::RefreshDisp:
            updates_.Post(MeterUpdates::Display);
            return true;
        default:
            return controller_->Handle(id);
    }
}

// Runs every 200 ms as well as after commands, so it must stay cheap and give the same result when
// repeated.
void CMainFrame::UpdateCommandStates() {
    if (destroying_)
        return;
    static const std::vector<CommandId> kInstrumentCommands = InstrumentController::CommandIds();
    for (CommandId id : kInstrumentCommands) {
        // An instrument command may have no action and is skipped; the actions fetched without a
        // check further down must exist.
        if (QAction* action = actions_->Action(id))
            action->setEnabled(controller_->IsEnabled(id));
    }
    // The Record view's commands reach it only while it is the active view.
    const bool canExport = recordView_ != nullptr && recordChild_ != nullptr &&
                           mdi_->currentSubWindow() == recordChild_ && recordView_->CanExport();
    // With the Meter tab in front all five are disabled, even when a recording is loaded.
    actions_->Action(CommandId::Export)->setEnabled(canExport);
    actions_->Action(CommandId::CopyTrend)->setEnabled(canExport);
    actions_->Action(CommandId::SaveTrendAs)->setEnabled(canExport);
    actions_->Action(CommandId::FilePrint)->setEnabled(canExport);
    actions_->Action(CommandId::SaveReportAs)->setEnabled(canExport);
    if (archive_)
        archive_->UpdateStates(*actions_, Recording());
    actions_->Action(CommandId::ViewToolBar)->setChecked(!actions_->ToolBar()->isHidden());
    actions_->Action(CommandId::ViewStatusBar)->setChecked(!statusBar()->isHidden());
    for (QAction* look : actions_->LookActions())
        look->setChecked(look->data().toInt() == app_.ApplicationLook);
    RefreshRecentMenu();
    ActiveChildChanged();
}

void CMainFrame::RefreshRecentMenu() {
    // The flag lets the first call through when the list is empty, since it would equal the still
    // empty shownRecent_.
    if (recentShown_ && recent_.Entries() == shownRecent_)
        return;
    recentShown_ = true;
    shownRecent_ = recent_.Entries();
    QStringList shown;
    for (const QString& path : shownRecent_)
        shown << DisplayFileName(path);
    actions_->SetRecentFiles(shown);
}

void CMainFrame::AutoRefreshChanged() {
    controller_->AutoRefreshChanged();
}

// The constructor calls this before actions_ and mdi_ exist, so it must not use them.
void CMainFrame::OnAppLook(int id) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    app_.ApplicationLook = id;
    // Remembers the last look from 215 up. After 216, choosing one below 215 leaves office2007_ at
    // 216, and LookOf gets both.
    if (id >= 215 && id <= kLastLook)
        office2007_ = id;
    ApplyLook(LookOf(id, office2007_));
    update();
    QApplication::restoreOverrideCursor();
    if (const auto settings = OpenAppSettings())  // none when the settings file is refused
        WriteApplicationLook(*settings, id);
}

void CMainFrame::OnHelp() {
    (void)help_.Show(this);  // the desktop, or the program's own help window
}

void CMainFrame::OnAppAbout() {
    // exec runs its own event loop, so timers go on firing while the box is open.
    CAboutDlg about(this);
    about.exec();
}

}  // namespace tessaro
