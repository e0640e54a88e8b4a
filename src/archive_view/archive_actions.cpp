/*
 * Connects the archive commands of the windows to ArchiveAccess: it loads the settings, runs the
 * dialogs, and reports results as status text or warnings. Commands that add recordings or change
 * the settings end by refreshing the list if it is on screen. The archive view is made on first
 * request and shares this object's ArchiveAccess, so both work over the same connection and queue.
 */
#include "archive_view/archive_actions.h"

#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include "archive_view/archive_settings_dialog.h"
#include "archive_view/archive_view.h"
#include "archive_view/folder_import.h"
#include "ui_base/file_names.h"
#include "ui_base/wait_cursor.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// Without a settings store the queue goes to a fixed folder under the user's local application
// data.
std::filesystem::path QueueFolderOf(QSettings* settings) {
    if (settings != nullptr)
        return ArchiveQueueFolder(*settings);
    return ToFsPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)) /
           "archive-queue";
}

QString Words(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Words an outcome for the status line. The added result is looked at first, then held; what
// remains is a download neither stored nor waiting.
QString KeepOutcomeText(const archive::KeepOutcome& outcome, const QString& what) {
    if (outcome.added) {
        switch (outcome.added->status) {
            case archive::AddStatus::Added:
                return QStringLiteral("%1 is in the archive as recording %2.")
                    .arg(what)
                    .arg(outcome.added->id);
            case archive::AddStatus::Present:
                return QStringLiteral("%1 was in the archive already (recording %2).")
                    .arg(what)
                    .arg(outcome.added->id);
            case archive::AddStatus::Overlap:
                return QStringLiteral(
                           "%1 is in the archive as recording %2, overlapping an "
                           "earlier download of the same meter and start.")
                    .arg(what)
                    .arg(outcome.added->id);
        }
    }
    if (outcome.held)
        return QStringLiteral("%1 is not in the archive yet: %2.")
            .arg(what, Words(outcome.message));
    // Both texts go in through one arg call, so a percent sign and digit inside the first is not
    // taken for the second's place.
    return QStringLiteral("%1 is not in the archive: %2.").arg(what, Words(outcome.message));
}

ArchiveActions::ArchiveActions(SettingsOpener openSettings, Prompter& prompter, QWidget* window,
                               std::string who)
    : openSettings_(std::move(openSettings)), prompter_(prompter), window_(window) {
    // The windows wait for the archive on the thread that draws them: a server that drops the
    // packets must not hold a download's Save As for the minutes a TCP connect may take. libpq
    // reads this where the URL names no connect_timeout of its own.
    if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        qputenv("PGCONNECT_TIMEOUT", "10");
    // The opener may be empty or give no store; settings_ then keeps its defaults.
    const std::unique_ptr<QSettings> store = openSettings_ ? openSettings_() : nullptr;
    if (store != nullptr)
        settings_ = LoadArchiveSettings(*store);
    // Only sets up the URL, queue folder and user; the archive itself is not opened until an
    // operation needs it.
    access_ = std::make_unique<ArchiveAccess>(ToNativeString(settings_.EffectiveUrl()),
                                              QueueFolderOf(store.get()), std::move(who));
}

// A view that has a parent is left for that parent to delete; deleting it here as well would free
// it twice.
ArchiveActions::~ArchiveActions() {
    // A view never put in a tab has no parent.
    if (view_ != nullptr && view_->parent() == nullptr)
        delete view_;
}

ArchiveView& ArchiveActions::View() {
    if (view_ == nullptr) {
        view_ = new ArchiveView(*access_, prompter_);
        // Hands over a folder that may have been set before the view existed.
        view_->SetRecordFolder(recordFolder_);
        connect(view_, &ArchiveView::OpenRequested, this, &ArchiveActions::OpenRequested);
        // The parent may delete the view, for instance with its tab. Clearing the pointer keeps
        // the other methods off a dead object and lets the next call make a new view.
        connect(view_, &QObject::destroyed, this, [this] { view_ = nullptr; });
    }
    return *view_;
}

void ArchiveActions::SetRecordFolder(const QString& folder) {
    recordFolder_ = folder;
    if (view_ != nullptr)
        view_->SetRecordFolder(folder);
}

// A view that does not exist or is hidden is skipped, which spares a query to the archive that
// nobody would see.
void ArchiveActions::Relist() {
    if (view_ != nullptr && view_->isVisible())
        view_->Refresh();
}

// Accepted settings take effect for this run even if they cannot be stored; the warning tells the
// user they will not last.
void ArchiveActions::OnSettings() {
    ArchiveSettingsDialog dialog(settings_, prompter_, window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_ = dialog.Result();
    const std::unique_ptr<QSettings> store = openSettings_ ? openSettings_() : nullptr;
    if (store != nullptr) {
        SaveArchiveSettings(*store, settings_);
        // Writes the settings out now, so that the status read next reflects a failed write.
        store->sync();
    }
    if (store == nullptr || store->status() != QSettings::NoError) {
        prompter_.Warning(
            QStringLiteral("The archive settings could not be stored; they hold "
                           "until the program ends."));
    }
    // If the URL is the same as before, SetUrl keeps the open connection.
    access_->SetUrl(ToNativeString(settings_.EffectiveUrl()));
    Relist();
}

void ArchiveActions::OnImportFolder() {
    Prompter::FileRequest request;
    request.title = QStringLiteral("Import Folder");
    request.folder = recordFolder_;
    const std::optional<QString> folder = prompter_.FolderName(request);
    if (!folder || folder->isEmpty())
        return;
    const ImportSummary summary = ImportFolderWithProgress(*access_, ToFsPath(*folder), window_);
    // The status line takes only the first line of the summary; the dialog below is given all of
    // it.
    emit StatusText(ImportSummaryText(summary).section(QLatin1Char('\n'), 0, 0));
    Relist();
    ImportSummaryDialog dialog(summary, window_);
    dialog.exec();
}

// Adds an opened record file with empty survey fields. A failure is shown as a warning and leaves
// the list as it was.
void ArchiveActions::OnAddFile(std::span<const std::uint8_t> fileBytes, const QString& name) {
    ArchiveAccess::Added added;
    {
        // The inner scope ends the wait cursor before a warning box can open; KeepDownload and
        // Fetch do the same.
        WaitCursor wait;
        added = access_->Add(fileBytes);
    }
    if (!added.result) {
        prompter_.Warning(QStringLiteral("File:%1\nCan not be added to the archive: %2.")
                              .arg(DisplayFileName(name), Words(added.error)));
        return;
    }
    // Wrapped as a KeepOutcome so that an added file is described in the same words as a kept
    // download.
    archive::KeepOutcome outcome;
    outcome.added = added.result;
    emit StatusText(KeepOutcomeText(outcome, QStringLiteral("The record file")));
    Relist();
}

// Returns the sentence it also sends to the status line, or an empty string when automatic
// archiving is off; the download is then neither added nor queued. No warning box opens here, so a
// failure is told only through that text.
QString ArchiveActions::KeepDownload(std::span<const std::uint8_t> fileBytes) {
    if (!settings_.autoArchive)
        return {};
    archive::KeepOutcome outcome;
    {
        WaitCursor wait;
        outcome = access_->Keep(fileBytes);
    }
    const QString text = KeepOutcomeText(outcome);
    emit StatusText(text);
    Relist();
    return text;
}

// Gives the recording together with the source details a survey report needs, or nothing after a
// warning.
std::optional<ArchiveActions::Opened> ArchiveActions::Fetch(std::int64_t id) {
    ArchiveAccess::Fetched fetched;
    {
        WaitCursor wait;
        fetched = access_->Get(id);
    }
    if (!fetched.recording) {
        prompter_.Warning(QStringLiteral("The recording cannot be read from the archive: %1.")
                              .arg(Words(fetched.error)));
        return std::nullopt;
    }
    Opened opened{std::move(*fetched.recording), {}};
    // Built from opened.recording, because the one in fetched has just been moved from.
    opened.source = archive::ArchivedSourceOf(opened.recording, fetched.trail);
    return opened;
}

}  // namespace tessaro
