#include "app/record_files.h"

#include <algorithm>
#include <string>

#include <QDir>

#include "app/app_frame.h"
#include "app/recent_file_list.h"
#include "meter_view/vireo_view.h"
#include "model/record_file.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "record_view/data_view_report.h"
#include "report/export_format.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "ui_base/meter_updates.h"
#include "ui_base/wait_cursor.h"
#include "widgets/prompter.h"

namespace tessaro {

const QString RecordFiles::kCannotOpen = QStringLiteral("File:%1\nCan not be opened!");
const QString RecordFiles::kCannotSave = QStringLiteral("File:%1\nCan not be saved!");
const QString RecordFiles::kAskReplace =
    QStringLiteral("File:%1\nalready exists.\nDo you want to replace it?");
const QString RecordFiles::kRecordFilter = QStringLiteral("Record File (*.TRec)");

namespace {

const QString kExtension = QStringLiteral(".TRec");

bool HasRecordExtension(const QString& name) {
    return name.size() >= kExtension.size() && name.endsWith(kExtension, Qt::CaseInsensitive);
}

Prompter::FileRequest RecordFileRequest(const QString& title) {
    Prompter::FileRequest request;
    request.title = title;
    request.filters = {RecordFiles::kRecordFilter};
    request.selectedFilter = RecordFiles::kRecordFilter;
    request.defaultSuffix = QStringLiteral("TRec");
    return request;
}

}  // namespace

RecordFiles::RecordFiles(AppFrame& frame, RecentFileList& recent,
                         std::function<void()> recentChanged)
    : frame_(frame), recent_(recent), recentChanged_(std::move(recentChanged)) {
    recording_.SetPath(frame_.App().DatRecFile);
}

bool RecordFiles::SaveAs(std::span<const std::uint8_t> buffer, std::int32_t deviceType) {
    AppState& app = frame_.App();
    Prompter& prompter = frame_.GetPrompter();
    const QString initial = recording_.Path().empty()
                                ? QDir(FromNativeString(app.RecFolder)).filePath("Untitled")
                                : FromNativeString(recording_.Path());
    Prompter::FileRequest request = RecordFileRequest(QStringLiteral("Save Record File"));
    request.folder = FolderOfFileName(AbsoluteFileName(initial));
    request.fileName = initial;
    const auto answer = prompter.SaveFileName(request);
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
        !prompter.Question(kAskReplace.arg(DisplayFileName(path)))) {
        return false;
    }
    if (!WriteRecordFile(deviceType, buffer, ToFsPath(path))) {
        prompter.Warning(kCannotSave.arg(DisplayFileName(path)));
        return false;
    }
    recording_.SetPath(ToNativeString(path));
    Remember(path);
    return true;
}

RecordFiles::Taken RecordFiles::TakeDownload(Download download) {
    frame_.Updates().Flush();  // the Meter view is current before the dialog opens
    if (keepDownload_) {
        if (const auto file = RecordFileOf(download.deviceType, download.fileBytes))
            keepDownload_(*file);
    }
    if (!SaveAs(download.fileBytes, download.deviceType))
        return Taken::NotSaved;
    if (!frame_.ShowRecordView())
        return Taken::Saved;
    recording_.Adopt(download.deviceType, std::move(download.fileBytes));
    campaign_.reset();
    ShowRecording();
    return Taken::Shown;
}

bool RecordFiles::OpenArchived(std::vector<std::uint8_t> fileBytes, const QString& name,
                               archive::ArchivedSource source) {
    if (!frame_.ShowRecordView())
        return false;
    const QString path = QDir(FromNativeString(frame_.App().RecFolder)).filePath(name);
    if (!recording_.OpenBytes(std::move(fileBytes))) {
        frame_.GetPrompter().Warning(kCannotOpen.arg(DisplayFileName(path)));
        return false;
    }
    recording_.SetPath(ToNativeString(path));
    campaign_.reset();  // one recording, not the campaign shown before
    ShowRecording();
    // After ShowRecording: showing a recording forgets where the last one came from.
    if (CDataView* view = frame_.RecordView())
        view->Reports().SetArchivedSource(std::move(source));
    return true;
}

void RecordFiles::OpenFromDialog() {
    if (!frame_.ShowRecordView())
        return;
    Prompter::FileRequest request = RecordFileRequest(QStringLiteral("Open Record File"));
    if (!recording_.Path().empty()) {
        const QString last = FromNativeString(recording_.Path());
        request.folder = FolderOfFileName(AbsoluteFileName(last));
        request.fileName = last;
    } else {
        request.folder = FromNativeString(frame_.App().RecFolder);
    }
    request.several = true;  // several downloads of one site open as one campaign
    const auto answer = frame_.GetPrompter().OpenFileName(request);
    if (!answer || answer->path.isEmpty())
        return;
    if (!answer->more.isEmpty()) {
        (void)OpenCampaign(QStringList{answer->path} + answer->more);
        return;
    }
    if (Open(answer->path))
        Remember(answer->path);
}

bool RecordFiles::OpenCampaign(const QStringList& paths) {
    std::vector<Member> members;
    for (const QString& path : paths) {
        // Each file read and decoded as File > Open reads one.
        CurrentRecording one;
        if (!one.Open(ToFsPath(path))) {
            frame_.GetPrompter().Warning(kCannotOpen.arg(DisplayFileName(path)));
            return false;
        }
        members.push_back({ToNativeString(path), one.Record(), one.FileBytes()});
    }
    return ShowJoined(std::move(members), true);
}

bool RecordFiles::OpenArchived(const std::vector<archive::ArchivedRecording>& recordings) {
    std::vector<Member> members;
    for (const archive::ArchivedRecording& r : recordings) {
        CurrentRecording one;
        one.Adopt(r.info.deviceType, r.fileBytes);
        members.push_back({"archive:" + std::to_string(r.info.id), one.Record(), one.FileBytes()});
    }
    if (members.empty())
        return false;
    if (members.size() == 1) {
        recording_.Adopt(members.front().record, std::move(members.front().bytes));
        recording_.SetPath({});
        campaign_.reset();
        ShowRecording();
        return true;
    }
    return ShowJoined(std::move(members), false);
}

bool RecordFiles::ShowJoined(std::vector<Member> members, bool fromFiles) {
    std::vector<CampaignSource> sources;
    for (const Member& m : members)
        sources.push_back({m.name, &m.record});
    CampaignResult built = BuildCampaign(sources);
    if (!built.campaign) {
        frame_.GetPrompter().Warning(QStringLiteral("The recordings cannot be opened together: %1")
                                         .arg(DisplayFileName(FromNativeString(built.error))));
        return false;
    }
    // The recording that starts first heads the view with its parameters.
    const std::string& first = built.campaign->recordings.front().name;
    const auto head = std::find_if(members.begin(), members.end(),
                                   [&](const Member& m) { return m.name == first; });
    if (head == members.end())
        return false;
    recording_.Adopt(head->record, std::move(head->bytes));
    recording_.SetPath(fromFiles ? first : std::string());
    campaign_ = std::move(*built.campaign);
    ShowRecording();
    return true;
}

bool RecordFiles::Open(const QString& path) {
    if (!recording_.Open(ToFsPath(path))) {
        frame_.GetPrompter().Warning(kCannotOpen.arg(DisplayFileName(path)));
        return false;
    }
    recording_.SetPath(ToNativeString(path));
    campaign_.reset();
    ShowRecording();
    return true;
}

void RecordFiles::OpenRecent(int index) {
    frame_.SendCommand(CommandId::RecordView);
    if (frame_.RecordView() == nullptr)
        return;
    const QString path = recent_.At(index);
    if (path.isEmpty())
        return;
    if (!Open(path)) {
        recent_.Remove(index);
        recentChanged_();
    }
}

void RecordFiles::OpenDropped(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QString& name = paths.front();
    if (!HasRecordExtension(name))
        return;
    frame_.SendCommand(CommandId::RecordView);
    if (frame_.RecordView() != nullptr && Open(name))
        Remember(name);
}

bool RecordFiles::OpenCommandLine(const QString& path) {
    // A file manager hands over whatever the record files' MIME type matched, by name or by
    // content: the content decides. A file that is not a record is said so, and the Record view
    // is not brought up empty for it.
    const QString full = AbsoluteFileName(path);
    if (!Open(full))
        return false;
    Remember(full);
    return true;
}

void RecordFiles::Remember(const QString& path) {
    recent_.Add(path);
    recentChanged_();
}

void RecordFiles::ShowRecording() {
    {
        const WaitCursor wait;
        // Every caller switches to the Record view first; one that did not still gets it.
        if (frame_.RecordView() == nullptr)
            (void)frame_.ShowRecordView();
        if (CDataView* view = frame_.RecordView()) {
            if (campaign_) {
                view->ShowCampaign(&*campaign_);
            } else {
                view->ShowRecording();
            }
        }
    }
    // Loading may have opened a message box over another tab: bring the Record view forward
    // again and give its tab the file's name.
    (void)frame_.ShowRecordView();
    frame_.UpdateViewTitle();
}

}  // namespace tessaro
