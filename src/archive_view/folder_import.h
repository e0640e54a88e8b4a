#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

namespace tessaro {

class ArchiveAccess;

// What Archive > Import Folder did.
struct ImportSummary {
    std::filesystem::path folder;
    std::size_t total = 0;    // record files found
    std::size_t added = 0;    // new in the archive (overlapping downloads included)
    std::size_t overlap = 0;  // of those, the same meter and start as one already there
    std::size_t present = 0;  // already in the archive: skipped
    std::vector<std::pair<std::filesystem::path, std::string>> refused;  // file, why
    std::string stopped;      // the archive failed: the files after it were not tried
    std::string folderError;  // the folder could not be read
    bool cancelled = false;

    [[nodiscard]] std::size_t Tried() const { return added + present + refused.size(); }
};

// The record files of `folder` (names ending in .TRec, any case), sorted; `error` says why
// the folder could not be read.
[[nodiscard]] std::vector<std::filesystem::path> RecordFilesOf(const std::filesystem::path& folder,
                                                               std::string* error);

// Adds every record file of `folder`. `progress(done, total)` runs before each file and after
// the last; it returns false to stop (the file in hand is not started).
using ImportProgress = std::function<bool(std::size_t done, std::size_t total)>;
[[nodiscard]] ImportSummary ImportFolder(ArchiveAccess& access, const std::filesystem::path& folder,
                                         const ImportProgress& progress);

// The same with a progress bar over `parent` (its Cancel stops after the file in hand).
[[nodiscard]] ImportSummary ImportFolderWithProgress(ArchiveAccess& access,
                                                     const std::filesystem::path& folder,
                                                     QWidget* parent);

// "12 record files in FOLDER: 9 added (1 an overlapping download), 2 already in the archive,
// 1 refused." and what stopped it.
[[nodiscard]] QString ImportSummaryText(const ImportSummary& summary);

// The summary and, below it, each refused file with its reason.
class ImportSummaryDialog final : public QDialog {
    Q_OBJECT

public:
    explicit ImportSummaryDialog(const ImportSummary& summary, QWidget* parent = nullptr);
};

}  // namespace tessaro
