// CMainFrame: record files in the windows (Save As, Open, recent files, dropped files and the
// command-line file) over the core's reader, writer and decoder.
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include "app/instrument_controller.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "report/export_format.h"
#include "widgets/app_state.h"
#include "widgets/file_names.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

const QString kExtension = QStringLiteral(".TRec");

bool HasRecordExtension(const QString& name) {
    return name.size() >= kExtension.size() && name.endsWith(kExtension, Qt::CaseInsensitive);
}

Prompter::FileRequest RecordFileRequest(const QString& title) {
    Prompter::FileRequest request;
    request.title = title;
    request.filters = {CMainFrame::kRecordFilter};
    request.selectedFilter = CMainFrame::kRecordFilter;
    request.defaultSuffix = QStringLiteral("TRec");
    return request;
}

// A wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

bool CMainFrame::SaveRecordAs(std::vector<std::uint8_t>& buffer, std::int32_t deviceType) {
    const QString recFolder = FromNativeString(app_.RecFolder);
    const QString initial = recordFilePath_.empty()
                                ? QDir(recFolder).filePath(QStringLiteral("Untitled"))
                                : FromNativeString(recordFilePath_);
    Prompter::FileRequest request = RecordFileRequest(QStringLiteral("Save Record File"));
    request.folder = FolderOfFileName(AbsoluteFileName(initial));
    request.fileName = initial;
    const auto answer = prompter_.SaveFileName(request);
    if (!answer || answer->path.isEmpty())
        return false;
    // Only a name ending in ".TRec" opens again (Open's filter, a drop, the command line), so
    // every other name gets it, also one with a dot of its own ("site.2024.12.15").
    QString path = answer->path;
    const QString name = FromFsPath(ToFsPath(path).filename());
    if (name.size() <= kExtension.size() || !HasRecordExtension(name))
        path += kExtension;
    // The dialog asked about replacing the name it returned, and no other.
    if (NeedsReplaceQuestion(ToFsPath(answer->path), ToFsPath(path)) &&
        !prompter_.Question(kAskReplace.arg(DisplayFileName(path)))) {
        return false;
    }
    if (WriteRecordFile(deviceType, buffer, ToFsPath(path)) != 1) {
        prompter_.Warning(kCannotSave.arg(DisplayFileName(path)));
        return false;
    }
    recordFilePath_ = ToNativeString(path);
    app_.DatRecFile = recordFilePath_;
    recent_.Add(path);
    RefreshRecentMenu();
    return true;
}

void CMainFrame::OnFileOpen() {
    if (!ShowRecordView())
        return;
    Prompter::FileRequest request = RecordFileRequest(QStringLiteral("Open Record File"));
    if (!recordFilePath_.empty()) {
        const QString last = FromNativeString(recordFilePath_);
        request.folder = FolderOfFileName(AbsoluteFileName(last));
        request.fileName = last;
    } else {
        request.folder = FromNativeString(app_.RecFolder);
    }
    const auto answer = prompter_.OpenFileName(request);
    if (!answer || answer->path.isEmpty())
        return;
    if (OpenRecordFile(answer->path)) {
        recent_.Add(answer->path);
        RefreshRecentMenu();
    }
}

bool CMainFrame::OpenRecordFile(const QString& path) {
    CommandWorkflows& workflows = Workflows();
    // Read into a buffer of our own, so a refused file leaves the current recording alone.
    std::vector<std::uint8_t> fileBuffer;
    const int deviceType = ReadRecordFile(fileBuffer, ToFsPath(path));
    if (deviceType == 0) {
        prompter_.Warning(kCannotOpen.arg(DisplayFileName(path)));
        return false;
    }
    // The file's own DeviceType, whatever meter is connected.
    RecordData record;
    DecodeRecord(record, deviceType, fileBuffer);
    recordFilePath_ = ToNativeString(path);
    app_.DatRecFile = recordFilePath_;
    workflows.SetRecord(std::move(fileBuffer), std::move(record));
    {
        const WaitCursor wait;
        // Every caller switches to the Record view first; one that did not still gets it.
        if (recordView_ == nullptr)
            OnRecordView();
        if (recordView_ != nullptr)
            recordView_->LoadRecord(&workflows.Record());
        if (CurrentView != 1)
            OnRecordView();
    }
    UpdateViewTitle();
    return true;
}

void CMainFrame::OnOpenRecentFile(int id) {
    SendCommand(CommandId::RecordView);
    if (recordView_ == nullptr)
        return;
    const int index = id - ToInt(CommandId::RecentFileFirst);
    const QString path = recent_.At(index);
    if (path.isEmpty())
        return;
    if (!OpenRecordFile(path)) {
        recent_.Remove(index);
        RefreshRecentMenu();
    }
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QString& name = paths.front();
    if (!HasRecordExtension(name))
        return;
    SendCommand(CommandId::RecordView);
    if (recordView_ != nullptr && OpenRecordFile(name)) {
        recent_.Add(name);
        RefreshRecentMenu();
    }
}

bool CMainFrame::OpenCommandLineFile(const QString& path) {
    // A file manager hands over whatever the record files' MIME type matched, by name or by
    // content: the content decides. A file that is not a record is said so, and the Record view
    // is not brought up empty for it.
    const QString full = AbsoluteFileName(path);
    if (!OpenRecordFile(full))
        return false;
    recent_.Add(full);
    RefreshRecentMenu();
    return true;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << LocalFileOfUrl(url);
    }
    event->acceptProposedAction();
    // The drop ends first, so a message about the file never holds up the program it came from.
    QMetaObject::invokeMethod(
        this, [this, paths] { OnDropFiles(paths); }, Qt::QueuedConnection);
}

}  // namespace tessaro
