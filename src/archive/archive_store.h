#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "archive/archive_url.h"

namespace tessaro::archive {

// The schema this program writes. An archive of a lower version is migrated by Init and by the
// first add; one of a higher version is refused and left as it is.
inline constexpr int kSchemaVersion = 2;

// How an archive is opened: reading needs it to be there; init and add may create it.
enum class OpenMode { Existing, Create };

// The measurement archive, on whichever engine its URL names. Every operation either happens
// whole (one transaction) or throws ArchiveError and leaves the archive as it was. Every value
// reaches the engine as a bound parameter.
class ArchiveStore {
public:
    virtual ~ArchiveStore() = default;

    // Creates the schema, or migrates an older one. Returns the version found before (0 for a
    // new archive).
    virtual int Init() = 0;

    // Adds a record file's bytes with its survey fields, `who` adding it. A recording with the
    // same SHA-256 is not added again (Present); the same meter and start time with other bytes
    // is added and flagged (Overlap). Throws BadRecord for bytes that are not a record file.
    virtual AddResult Add(std::span<const std::uint8_t> fileBytes, const SurveyFields& survey,
                          const std::string& who) = 0;

    // The recordings the filter lets through, the newest start first.
    [[nodiscard]] virtual std::vector<RecordingInfo> List(const ArchiveFilter& filter) = 0;
    // One recording with its bytes and marks; empty when there is none with that id.
    [[nodiscard]] virtual std::optional<ArchivedRecording> Get(std::int64_t id) = 0;
    // The id of the recording with these bytes' hash, if it is there.
    [[nodiscard]] virtual std::optional<std::int64_t> FindBySha256(const std::string& sha) = 0;

    // Changes survey fields; false when there is no such recording.
    virtual bool Edit(std::int64_t id, const SurveyEdit& edit, const std::string& who) = 0;
    // Removes a recording with its samples and marks; its audit trail stays. False when there is
    // no such recording.
    virtual bool Remove(std::int64_t id, const std::string& who) = 0;
    // Adds a mark to a recording and returns its id; throws NotFound without the recording.
    virtual std::int64_t AddMark(const Mark& mark, const std::string& who) = 0;
    // Changes a mark's note; false when there is no mark with that id.
    virtual bool EditMark(std::int64_t markId, const std::string& note, const std::string& who) = 0;
    // Removes a mark; false when there is no mark with that id.
    virtual bool RemoveMark(std::int64_t markId, const std::string& who) = 0;

    // Recomputes every recording's hash and counts its sample rows.
    [[nodiscard]] virtual std::vector<VerifyProblem> Verify() = 0;
    // The audit trail, oldest first; of one recording or of all.
    [[nodiscard]] virtual std::vector<AuditEntry> Audit(std::optional<std::int64_t> id) = 0;
    // The samples of a recording as the table holds them: (time, value) in order.
    [[nodiscard]] virtual std::vector<std::pair<std::int64_t, double>> Samples(std::int64_t id) = 0;

    // Starts a live recording and returns its id; the id of the recording already started with
    // this token when there is one. Throws BadRecord for a header that is not a record file's.
    virtual std::int64_t BeginLive(const LiveStart& start) = 0;
    // Adds one batch to the live recording `id`, in one transaction. AlreadyThere when the
    // archive holds that batch already; throws NotFound without the recording, BadRecord for a
    // recording that is not live, closed, or a batch that does not follow the last one.
    virtual LiveAppendStatus AppendLive(std::int64_t id, const LiveBatch& batch) = 0;
};

// Opens the archive `url` names. Throws ArchiveError: Missing (Existing mode and nothing
// there), NotAnArchive, Damaged, NewerSchema, Unreachable, Busy...
[[nodiscard]] std::unique_ptr<ArchiveStore> OpenArchive(const ArchiveUrl& url, OpenMode mode);

// Knobs tests turn; the defaults serve the program.
struct ArchiveTuning {
    int busyTimeoutMs = 5000;
};
[[nodiscard]] std::unique_ptr<ArchiveStore> OpenArchive(const ArchiveUrl& url, OpenMode mode,
                                                        const ArchiveTuning& tuning);

// The message for a change the user has no right to make, e.g. "no right to add to this
// archive".
[[nodiscard]] std::string NoRightMessage(const std::string& action);

}  // namespace tessaro::archive
