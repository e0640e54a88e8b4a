// The Archive view's actions on the selected recordings: Edit, Save Record File, Delete, and
// adding the downloads that wait for the archive.
#include <QDir>

#include "archive_view/archive_access.h"
#include "archive_view/archive_texts.h"
#include "archive_view/archive_view.h"
#include "dialogs/survey_fields_dlg.h"
#include "model/atomic_file.h"
#include "ui_base/file_names.h"
#include "ui_base/wait_cursor.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

QString Words(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Works in a fixed order: trim, replace each forbidden character with an underscore, drop leading
// dots, and only then test for emptiness. A test name shown as "A/B: yard?" gives "A_B_
// yard_.TRec", while "..." loses all its dots and falls back to the id, such as "Recording
// 12.TRec". A name made only of forbidden characters does not fall back, since the underscores
// remain.
QString ArchiveFileName(const archive::RecordingInfo& info) {
    QString name = ArchiveCellText(info.testName).trimmed();
    static const QString kNotInNames = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name) {
        if (kNotInNames.contains(c))
            c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Recording %1").arg(info.id);
    return name + QStringLiteral(".TRec");
}

void ArchiveView::EditSelected() {
    const std::vector<archive::RecordingInfo> recordings = SelectedRecordings();
    if (recordings.empty())
        return;
    CSurveyFieldsDlg dialog(recordings, prompter_, window());
    // Accepting without a change counts as doing nothing: no archive call, no refresh and no
    // signal.
    if (dialog.exec() != QDialog::Accepted || dialog.Edit().Empty())
        return;
    std::vector<std::int64_t> ids;
    for (const auto& info : recordings)
        ids.push_back(info.id);
    ArchiveAccess::Changed changed;
    {
        // The inner block ends the wait cursor's lifetime before a warning can open.
        WaitCursor wait;
        changed = access_.Edit(ids, dialog.Edit());
    }
    if (!changed.error.empty()) {
        prompter_.Warning(QStringLiteral("The survey fields could not be changed (%1 of %2 "
                                         "done): %3.")
                              .arg(changed.count)
                              .arg(ids.size())
                              .arg(Words(changed.error)));
    }
    // Runs after an error too: with 2 of 5 done, two rows in the table are already out of date.
    Refresh();
    emit ArchiveChanged();
}

void ArchiveView::SaveSelected() {
    const std::vector<archive::RecordingInfo> recordings = SelectedRecordings();
    // The save dialog asks for one file name, so an empty or multiple selection ends here.
    if (recordings.size() != 1)
        return;
    // Fetched before the file dialog opens, so a recording that cannot be read is reported before
    // the user has picked a name.
    const ArchiveAccess::Fetched fetched = access_.Get(recordings.front().id);
    if (!fetched.recording) {
        prompter_.Warning(QStringLiteral("The recording cannot be read from the archive: %1.")
                              .arg(Words(fetched.error)));
        return;
    }
    Prompter::FileRequest request;
    request.title = QStringLiteral("Save Record File");
    request.folder = recordFolder_;
    request.fileName = QDir(recordFolder_).filePath(ArchiveFileName(recordings.front()));
    request.filters = {QStringLiteral("Record File (*.TRec)")};
    request.defaultSuffix = QStringLiteral("TRec");
    const auto answer = prompter_.SaveFileName(request);
    if (!answer || answer->path.isEmpty())
        return;
    std::string error;
    if (!WriteFileAtomically(ToFsPath(answer->path), fetched.recording->fileBytes, &error)) {
        prompter_.Warning(
            QStringLiteral("File:%1\nCan not be saved!").arg(DisplayFileName(answer->path)));
    }
}

void ArchiveView::DeleteSelected() {
    const std::vector<std::int64_t> ids = SelectedIds();
    if (ids.empty())
        return;
    const QString question =
        ids.size() == 1 ? QStringLiteral(
                              "Remove this recording from the archive?\nIts samples and marks go "
                              "with it; the audit trail keeps a note of the removal.")
                        : QStringLiteral(
                              "Remove these %1 recordings from the archive?\nTheir samples and "
                              "marks go with them; the audit trail keeps a note of each removal.")
                              .arg(ids.size());
    // The last gate before removal; without a yes the archive, the table and the listeners are
    // left alone.
    if (!prompter_.Question(question))
        return;
    ArchiveAccess::Changed changed;
    {
        WaitCursor wait;
        changed = access_.Remove(ids);
    }
    // A removal can fail partway, so count and error are reported together, and the refresh below
    // brings the table back in line.
    if (!changed.error.empty()) {
        prompter_.Warning(QStringLiteral("%1 of %2 recording(s) removed: %3.")
                              .arg(changed.count)
                              .arg(ids.size())
                              .arg(Words(changed.error)));
    }
    Refresh();
    emit ArchiveChanged();
}

void ArchiveView::AddWaiting() {
    ArchiveAccess::Changed changed;
    {
        WaitCursor wait;
        changed = access_.FlushHeld();
    }
    if (!changed.error.empty()) {
        prompter_.Warning(QStringLiteral("%1 waiting download(s) added; the rest still wait: %2.")
                              .arg(changed.count)
                              .arg(Words(changed.error)));
    }
    Refresh();
    // Unlike editing and removing, this signals only when something was added, since a flush that
    // adds no download gives listeners nothing new. The table is refreshed either way.
    if (changed.count > 0)
        emit ArchiveChanged();
}

}  // namespace tessaro
