#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_queue.h"
#include "archive/archive_store.h"
#include "archive/archive_types.h"

namespace tessaro {

// The windows' one way to the archive: the store its URL names, opened when first needed and
// opened again after a failure (a server that went away may answer the next time), the local
// queue of downloads waiting for it, and the user who acts. No Qt here; every operation catches
// the archive's errors and says what happened in plain words.
class ArchiveAccess {
public:
    ArchiveAccess(std::string urlText, std::filesystem::path queueFolder, std::string who);
    ~ArchiveAccess();

    // Points at another archive; the next operation opens it.
    void SetUrl(std::string urlText);
    [[nodiscard]] const std::string& UrlText() const { return urlText_; }
    [[nodiscard]] const std::string& Who() const { return who_; }

    struct Listing {
        std::vector<archive::RecordingInfo> rows;
        bool missing = false;  // no archive there yet: nothing to list, nothing wrong
        std::string error;     // the archive could not be read
    };
    [[nodiscard]] Listing List(const archive::ArchiveFilter& filter);

    struct Fetched {
        std::optional<archive::ArchivedRecording> recording;
        std::vector<archive::AuditEntry> trail;  // its history, for the report's proof
        std::string error;                       // why not ("no recording 12" included)
    };
    [[nodiscard]] Fetched Get(std::int64_t id);

    // What a change of several recordings did: how many changed before it stopped, and why it
    // stopped (empty: all of them).
    struct Changed {
        std::size_t count = 0;
        std::string error;
    };
    [[nodiscard]] Changed Edit(const std::vector<std::int64_t>& ids,
                               const archive::SurveyEdit& edit);
    [[nodiscard]] Changed Remove(const std::vector<std::int64_t>& ids);

    struct Added {
        std::optional<archive::AddResult> result;
        std::string error;
        bool badRecord = false;  // the bytes were refused, not the archive: the next may do
    };
    // Adds a record file's bytes (File > Add To Archive, Import Folder); creates the archive.
    [[nodiscard]] Added Add(std::span<const std::uint8_t> fileBytes,
                            const archive::SurveyFields& survey = {});

    // A completed download: added after what the queue holds, or held while the archive cannot
    // be reached.
    [[nodiscard]] archive::KeepOutcome Keep(std::span<const std::uint8_t> fileBytes);
    // The downloads waiting in the queue.
    [[nodiscard]] std::size_t Held() const;
    // Adds what the queue holds now; `count` the recordings that left it.
    [[nodiscard]] Changed FlushHeld();

    struct Check {
        bool ok = false;
        std::string message;
    };
    // Test Connection: opens the archive at `urlText` without making or changing anything and
    // says what is there.
    [[nodiscard]] static Check CheckUrl(const std::string& urlText);

private:
    // The open store, opened in `mode` when there is none; throws ArchiveError.
    archive::ArchiveStore& Store(archive::OpenMode mode);
    // After a failure of the archive itself: the next operation opens it again.
    void Forget(const archive::ArchiveError& error);

    std::string urlText_;
    archive::ArchiveQueue queue_;
    std::string who_;
    std::unique_ptr<archive::ArchiveStore> store_;
};

}  // namespace tessaro
