#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_url.h"

namespace tessaro::archive {

// Downloads waiting for an archive that could not be reached: each a record file named by its
// SHA-256 in a small folder of its own (beside the settings), so a download is never lost while
// the server is away and the same download is held once.
class ArchiveQueue {
public:
    explicit ArchiveQueue(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Keeps the bytes until the next Flush; false with `error` filled when they cannot be kept.
    [[nodiscard]] bool Hold(std::span<const std::uint8_t> fileBytes, std::string* error);
    // The recordings waiting.
    [[nodiscard]] std::vector<std::filesystem::path> Held() const;

    struct FlushResult {
        std::size_t added = 0;  // added or already there: no longer held
        std::vector<std::pair<std::filesystem::path, std::string>> refused;  // not record files
    };
    // Adds what is held. A refused file (not a record file) is moved aside as `.refused`, never
    // retried. An ArchiveError of the archive itself leaves the rest held and is thrown on.
    FlushResult Flush(ArchiveStore& store, const std::string& who);

    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// What became of a download the program keeps in the archive.
struct KeepOutcome {
    std::optional<AddResult> added;  // in the archive now
    bool held = false;               // waiting in the queue for the archive to answer
    std::string message;             // why it is not in the archive (empty when it is)
};

// Adds a completed download to the archive `url` names, after whatever the queue holds; when
// the archive cannot be reached or is busy the download is held in `queue` instead. Never
// throws: a failure is in the outcome's message.
[[nodiscard]] KeepOutcome KeepDownload(const ArchiveUrl& url, ArchiveQueue& queue,
                                       std::span<const std::uint8_t> fileBytes,
                                       const std::string& who);

}  // namespace tessaro::archive
