#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "archive/archive_types.h"
#include "archive/survey_proof.h"
#include "model/current_recording.h"
#include "report/survey_campaign.h"

namespace tessaro {

class AppFrame;
class RecentFileList;
struct Download;

// The record files in the windows: the current recording, the Save As of a download, File >
// Open, the recent files, dropped files and the command-line file. Every way in reads the file
// into the current recording and shows it in the Record view; a download takes the same way
// after its Save As.
class RecordFiles {
public:
    static const QString kCannotOpen;  // "File:%1\nCan not be opened!"
    static const QString kCannotSave;  // "File:%1\nCan not be saved!"
    static const QString kAskReplace;  // "File:%1\nalready exists. ..."
    static const QString kRecordFilter;

    // `recentChanged` runs after the recent-file list changed, to refresh the File menu.
    RecordFiles(AppFrame& frame, RecentFileList& recent, std::function<void()> recentChanged);

    [[nodiscard]] const CurrentRecording& Recording() const { return recording_; }

    // The Save As flow: proposes a name, writes `buffer` (laid out as a record file of
    // `deviceType`) and makes it the record file of the current recording. True when saved.
    [[nodiscard]] bool SaveAs(std::span<const std::uint8_t> buffer, std::int32_t deviceType);
    // What became of a download's recording.
    enum class Taken {
        NotSaved,  // Save As was cancelled or failed
        Saved,     // saved, but there is no Record view to show it in
        Shown,     // saved, made current and shown
    };
    // A download's recording: Save As, then, once saved, the recording becomes current and is
    // shown.
    [[nodiscard]] Taken TakeDownload(Download download);

    // Runs with each completed download's record-file bytes before its Save As (the archive
    // keeps it there, so a cancelled dialog loses nothing); none: nothing runs.
    using DownloadKeeper = std::function<void(std::span<const std::uint8_t> fileBytes)>;
    void SetDownloadKeeper(DownloadKeeper keeper) { keepDownload_ = std::move(keeper); }
    // A recording from the archive: its record file's bytes, shown in the Record view as an
    // opened file is, named `name` (the Save As of it starts there, in the record folder).
    // Its report (File > Print, Save Report As) takes `source`'s survey fields, marks, SHA-256
    // and history, as tessaro-cli report archive:ID does, until another file is shown.
    // Warns and returns false when the bytes are no record file.
    [[nodiscard]] bool OpenArchived(std::vector<std::uint8_t> fileBytes, const QString& name,
                                    archive::ArchivedSource source);

    // File > Open: the Record view, the open dialog, then the file.
    void OpenFromDialog();
    // Reads, decodes and shows a record file; warns and returns false when it cannot.
    [[nodiscard]] bool Open(const QString& path);
    // Several record files of one meter joined into one campaign and shown as one recording
    // (the one that starts first is current); files that cannot be read, or that cannot be
    // joined (another meter type, overlapping different samples), are named in a warning and
    // nothing changes. False then.
    [[nodiscard]] bool OpenCampaign(const QStringList& paths);
    // Recordings from the archive (its view's Open on a selection): one is shown as a
    // recording, several as a campaign whose recordings are named "archive:ID". They have no
    // record file, so no sidecar of marks. False (with a warning) when they cannot be joined.
    [[nodiscard]] bool OpenArchived(const std::vector<archive::ArchivedRecording>& recordings);
    // The campaign shown, null while one recording is.
    [[nodiscard]] const Campaign* ShownCampaign() const {
        return campaign_ ? &*campaign_ : nullptr;
    }
    // Recent file `index` of the File menu; a file that cannot be opened leaves the list.
    void OpenRecent(int index);
    // Files dropped on the window: only the first counts, and only a .TRec file.
    void OpenDropped(const QStringList& paths);
    // The record file named on the command line; true when it was opened.
    [[nodiscard]] bool OpenCommandLine(const QString& path);

private:
    // A recording to join: its name in messages, decoded samples and file bytes.
    struct Member {
        std::string name;
        RecordData record;
        std::vector<std::uint8_t> bytes;
    };
    // Joins `members` and shows the campaign, the earliest recording current; `fromFiles`:
    // their names are record files (that one becomes the current file).
    bool ShowJoined(std::vector<Member> members, bool fromFiles);
    // Adds `path` to the recent files and refreshes the menu.
    void Remember(const QString& path);
    // Hands the current recording to the Record view and brings it forward, re-titled.
    void ShowRecording();

    AppFrame& frame_;
    RecentFileList& recent_;
    std::function<void()> recentChanged_;
    CurrentRecording recording_;
    DownloadKeeper keepDownload_;
    std::optional<Campaign> campaign_;
};

}  // namespace tessaro
