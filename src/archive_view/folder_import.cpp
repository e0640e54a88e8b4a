/*
 * Imports the record files of one folder into the archive and reports the outcome. ImportFolder
 * lists the files through RecordFilesOf, then reads and adds them one at a time, counting the
 * results in an ImportSummary that ImportSummaryText later puts into words. A refused file is
 * noted and skipped, while an archive failure or a stop by the user ends the run and keeps the
 * counts so far. ImportFolderWithProgress runs the same loop with a callback that both moves the
 * bar and carries the Stop button's answer back.
 */
#include "archive_view/folder_import.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "archive_view/archive_access.h"
#include "model/record_file.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

// Compares the extension in lower case, so "a.TRec" and "a.TREC" both match. A file named just
// ".trec" does not, as std::filesystem gives such a name an empty extension.
bool IsRecordFileName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".trec";
}

QString Shown(const std::filesystem::path& path) {
    return DisplayFileName(FromFsPath(path));
}

}  // namespace

std::vector<std::filesystem::path> RecordFilesOf(const std::filesystem::path& folder,
                                                 std::string* error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // Failures arrive in ec instead of being thrown. One while stepping on ends the loop just like
    // one on opening, and the files found until then stay in the result next to the error.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // A separate code keeps an entry whose type cannot be read from ending the listing;
        // is_directory then returns false and the entry stays in, to be judged when it is read.
        std::error_code typeError;
        if (IsRecordFileName(it->path()) && !it->is_directory(typeError))
            files.push_back(it->path());
    }
    if (ec && error != nullptr)
        *error = ec.message();
    std::sort(files.begin(), files.end());
    return files;
}

ImportSummary ImportFolder(ArchiveAccess& access, const std::filesystem::path& folder,
                           const ImportProgress& progress) {
    ImportSummary summary;
    summary.folder = folder;
    const std::vector<std::filesystem::path> files = RecordFilesOf(folder, &summary.folderError);
    // A listing that broke off partway imports nothing, not even the files already found.
    if (!summary.folderError.empty())
        return summary;
    summary.total = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Asked before the file is read, so on a stop files[i] is in no count and Tried() equals
        // i.
        if (progress && !progress(i, files.size())) {
            summary.cancelled = true;
            return summary;
        }
        std::vector<std::uint8_t> bytes;
        if (!ReadRecordFile(bytes, files[i])) {
            summary.refused.emplace_back(files[i], "it cannot be read or is not a record file");
            continue;
        }
        const ArchiveAccess::Added added = access.Add(bytes);
        if (added.result) {
            // A file the archive took in or already held raises either added or present, never
            // both. overlap is a part of added and must not be summed with it.
            if (added.result->status == archive::AddStatus::Present) {
                ++summary.present;
            } else {
                ++summary.added;
                if (added.result->status == archive::AddStatus::Overlap)
                    ++summary.overlap;
            }
        } else if (added.badRecord) {
            summary.refused.emplace_back(files[i], added.error);
        } else {
            // The archive itself failed; every further file would fail alike.
            summary.stopped = added.error;
            return summary;
        }
    }
    if (progress)
        (void)progress(files.size(), files.size());
    return summary;
}

ImportSummary ImportFolderWithProgress(ArchiveAccess& access, const std::filesystem::path& folder,
                                       QWidget* parent) {
    QProgressDialog dialog(QStringLiteral("Importing the record files of %1...").arg(Shown(folder)),
                           QStringLiteral("Stop"), 0, 1, parent);
    dialog.setWindowTitle(QStringLiteral("Import Folder"));
    dialog.setAccessibleName(dialog.windowTitle());
    // setValue processes pending events only for a modal dialog, and the import loop does not
    // return to the event loop by itself, so the Stop button depends on this.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(300);
    return ImportFolder(access, folder, [&dialog](std::size_t done, std::size_t total) {
        // The total is known only once the folder is listed. An empty folder would give a range of
        // 0 to 0, which Qt draws as a busy indicator, hence at least 1.
        dialog.setMaximum(static_cast<int>(std::max<std::size_t>(total, 1)));
        dialog.setValue(static_cast<int>(done));  // also lets the dialog's Stop be pressed
        return !dialog.wasCanceled();
    });
}

QString ImportSummaryText(const ImportSummary& summary) {
    const QString folder = Shown(summary.folder);
    // Comes before the test on total, which is also 0 for an unreadable folder and would report it
    // as empty.
    if (!summary.folderError.empty()) {
        return QStringLiteral("Folder:%1\nCan not be read (%2).")
            .arg(folder, QString::fromStdString(summary.folderError));
    }
    if (summary.total == 0)
        return QStringLiteral("Folder:%1\nholds no record files (*.TRec).").arg(folder);
    QString text = QStringLiteral("%1 record file(s) in %2: %3 added")
                       .arg(summary.total)
                       .arg(folder)
                       .arg(summary.added);
    if (summary.overlap > 0)
        text += QStringLiteral(" (%1 overlapping an earlier download)").arg(summary.overlap);
    text += QStringLiteral(", %1 already in the archive, %2 refused.")
                .arg(summary.present)
                .arg(summary.refused.size());
    if (summary.cancelled) {
        text += QStringLiteral("\nStopped by the user after %1 file(s); the rest were not tried.")
                    .arg(summary.Tried());
    }
    // With 2 added, 1 present and 1 refused, Tried() is 4; the file on which the archive failed is
    // not among them.
    if (!summary.stopped.empty()) {
        text += QStringLiteral("\nThe archive failed after %1 file(s), the rest were not tried: %2")
                    .arg(summary.Tried())
                    .arg(QString::fromStdString(summary.stopped));
    }
    return text;
}

ImportSummaryDialog::ImportSummaryDialog(const ImportSummary& summary, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import Folder"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(ImportSummaryText(summary), this);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAccessibleDescription(QStringLiteral("Import summary"));
    layout->addWidget(text);
    // Without refusals the list is left out, and the height chosen at the end is smaller to match.
    if (!summary.refused.empty()) {
        auto* caption = new QLabel(QStringLiteral("&Refused files:"), this);
        auto* list = new QPlainTextEdit(this);
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setAccessibleName(QStringLiteral("Refused files"));
        caption->setBuddy(list);
        QString lines;
        for (const auto& [file, why] : summary.refused)
            lines += QStringLiteral("%1: %2\n").arg(Shown(file), QString::fromStdString(why));
        list->setPlainText(lines);
        layout->addWidget(caption);
        layout->addWidget(list, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.averageCharWidth() * 72, metrics.height() * (summary.refused.empty() ? 8 : 20));
}

}  // namespace tessaro
