/*
 * Runs the archive's commands and keeps its view in a single MDI tab, which is created when first
 * shown and afterwards taken out of the area and put back instead of being destroyed. It also
 * links the archive with RecordFiles in both directions: downloads reach ArchiveActions through a
 * callback, and recordings chosen in the view are fetched and handed to the Record view.
 */
#include "app/archive_tab.h"

#include <QAction>
#include <QMdiArea>
#include <QSettings>

#include "app/app_settings.h"
#include "app/child_frame.h"
#include "app/frame_actions.h"
#include "app/record_files.h"
#include "archive/os_user.h"
#include "archive_view/archive_actions.h"
#include "archive_view/archive_view.h"
#include "model/current_recording.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "widgets/prompter.h"

namespace tessaro {

// The references are kept, and the destructor still uses `records`, so it must outlive this
// object. OpenAppSettings is passed as a function, not as an open store, and can return null.
ArchiveTab::ArchiveTab(QWidget& window, QMdiArea& area, Prompter& prompter, AppState& app,
                       RecordFiles& records, std::function<void()> tabsChanged,
                       std::function<void()> hidden)
    : window_(window),
      area_(area),
      prompter_(prompter),
      app_(app),
      records_(records),
      tabsChanged_(std::move(tabsChanged)),
      hidden_(std::move(hidden)) {
    actions_ = std::make_unique<ArchiveActions>(&OpenAppSettings, prompter_, &window_,
                                                archive::CurrentUserName());
    // The folder is copied once; a later change of RecFolder is not passed on from here.
    actions_->SetRecordFolder(FromNativeString(app_.RecFolder));
    connect(actions_.get(), &ArchiveActions::StatusText, this, &ArchiveTab::StatusText);
    connect(actions_.get(), &ArchiveActions::OpenRequested, this, &ArchiveTab::Open);
    // The callback captures `this`, and its result is dropped, so RecordFiles does not learn from
    // it whether the download was kept.
    records_.SetDownloadKeeper([this](std::span<const std::uint8_t> fileBytes) {
        (void)actions_->KeepDownload(fileBytes);
    });
}

ArchiveTab::~ArchiveTab() {
    // Cleared first, so that no download can call into an object being destroyed.
    records_.SetDownloadKeeper({});
    // The tab and its view go before the archive they show; a hidden tab has no parent.
    delete child_;
    child_ = nullptr;
}

// True means the command belongs to the archive, even when it had nothing to do; false leaves it
// to the caller.
bool ArchiveTab::Run(CommandId id) {
    switch (id) {
        case CommandId::ArchiveView:
            Show();
            return true;
        case CommandId::AddToArchive:
            AddShown();
            return true;
        case CommandId::ArchiveImportFolder:
            actions_->OnImportFolder();
            return true;
        case CommandId::ArchiveSettings:
            actions_->OnSettings();
            return true;
        default:
            return false;
    }
}

// Uses the same condition as AddShown, so the command is enabled exactly when it would act.
void ArchiveTab::UpdateStates(FrameActions& actions, const CurrentRecording& recording) const {
    if (QAction* add = actions.Action(CommandId::AddToArchive))
        add->setEnabled(recording.Loaded() && !recording.FileBytes().empty());
}

// Handles three states: no tab yet, a tab taken out by Hide (its mdiArea() is null), and a tab
// already in the row, which is only brought forward.
void ArchiveTab::Show() {
    if (child_ == nullptr) {
        ArchiveView& view = actions_->View();
        view.setWindowTitle(QStringLiteral("Archive"));
        child_ = new CChildFrame(CChildFrame::Kind::Archive, &view, prompter_, [this] { Hide(); });
        area_.addSubWindow(child_);
    } else if (child_->mdiArea() == nullptr) {
        // Back into the tab row, filling the area like every tab (see CMainFrame::ShowView).
        child_->setWindowState(Qt::WindowNoState);
        area_.addSubWindow(child_);
        child_->showMaximized();
    }
    child_->show();
    area_.setActiveSubWindow(child_);
    if (tabsChanged_)
        tabsChanged_();
}

// Does nothing for a tab that is missing or already out, so hidden_ runs once for each time the
// tab leaves.
void ArchiveTab::Hide() {
    if (child_ == nullptr || child_->mdiArea() == nullptr)
        return;
    // Out of the tab row; the tab and its view live on without a parent until shown again.
    area_.removeSubWindow(child_);
    child_->hide();
    if (hidden_)
        hidden_();
}

void ArchiveTab::AddShown() {
    const CurrentRecording& recording = records_.Recording();
    if (!recording.Loaded() || recording.FileBytes().empty())
        return;
    actions_->OnAddFile(recording.FileBytes(), FromNativeString(recording.Path()));
}

// An empty list is ignored. Three ids go to the handler in one call; without a handler the user
// gets the message and none of them is opened.
void ArchiveTab::Open(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return;
    if (ids.size() > 1) {
        if (openSeveral_) {
            openSeveral_(ids);
            return;
        }
        prompter_.Information(
            QStringLiteral("Choose one recording to open it in the Record view."));
        return;
    }
    // Without a fetched recording, the Record view is left as it was.
    std::optional<ArchiveActions::Opened> opened = actions_->Fetch(ids.front());
    if (!opened)
        return;
    // The name is built before the file bytes and source are moved out of `opened`.
    const QString name = ArchiveFileName(opened->recording.info);
    (void)records_.OpenArchived(std::move(opened->recording.fileBytes), name,
                                std::move(opened->source));
}

}  // namespace tessaro
