#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaro::archive {

// Why an archive operation did not happen. Each comes with a message in plain words.
enum class ArchiveFault {
    Missing,       // no archive there yet (only init or an add creates one)
    NotAnArchive,  // a file or database that is not an archive of this program
    Damaged,       // the archive file is truncated or corrupt
    NewerSchema,   // made by a newer version of the program; left as it is
    NoRight,       // the user may read but not change the archive (or not even read)
    Unreachable,   // the server cannot be reached or went away
    Busy,          // locked by another program past the timeout
    NotFound,      // no recording with that id
    BadRecord,     // the bytes are not a record file
    BadUrl,        // the archive address cannot be understood
    Failed,        // anything else the engine reported (a full disk...)
};

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ArchiveFault fault, const std::string& message)
        : std::runtime_error(message), fault_(fault) {}
    [[nodiscard]] ArchiveFault Fault() const { return fault_; }

private:
    ArchiveFault fault_;
};

// What a survey notes about a recording. The texts are kept as the bytes given (any bytes, NULs
// and text that is not UTF-8 included) and given back unchanged.
struct SurveyFields {
    std::string site;
    std::string position;
    std::string operatorName;
    std::string note;
    std::string weather;
    std::optional<double> calBefore;  // calibration check before and after, dB
    std::optional<double> calAfter;

    bool operator==(const SurveyFields&) const = default;
};

// A change of survey fields: only the fields that hold a value change.
struct SurveyEdit {
    std::optional<std::string> site;
    std::optional<std::string> position;
    std::optional<std::string> operatorName;
    std::optional<std::string> note;
    std::optional<std::string> weather;
    std::optional<std::optional<double>> calBefore;  // an empty inner value clears it
    std::optional<std::optional<double>> calAfter;

    [[nodiscard]] bool Empty() const {
        return !site && !position && !operatorName && !note && !weather && !calBefore && !calAfter;
    }
    // The names of the fields that change, comma-separated (for the audit trail).
    [[nodiscard]] std::string FieldNames() const;
    void ApplyTo(SurveyFields& fields) const;
};

// A recording downloaded from a meter (its record file's bytes), or one the program logged from
// the meter's live readings (see LiveStart), which may run past what a record file holds.
enum class RecordingKind { Download, Live };

// "download" or "live".
[[nodiscard]] const char* RecordingKindWord(RecordingKind kind);

// One recording as listed: everything but its bytes and samples.
struct RecordingInfo {
    std::int64_t id = 0;
    std::string sha256;  // lowercase hex of the record file's bytes
    std::int32_t deviceType = 0;
    std::string model;
    std::string serial;           // the meter's serial number bytes
    std::string testName;         // UTF-8
    std::uint32_t startTime = 0;  // device time
    std::uint32_t intervalSeconds = 0;
    std::int64_t sampleCount = 0;
    std::string weighting;           // "A" or "C" for sound, empty for light
    std::string unit;                // "dB", "Lux" or "FC"
    std::optional<double> level;     // LAeq/LCeq, or the mean light
    std::uint32_t downloadTime = 0;  // UTC seconds, from the record file
    std::int64_t addedAt = 0;        // UTC seconds
    std::string addedBy;
    SurveyFields survey;
    std::optional<std::int64_t> overlapOf;  // an earlier recording of the same meter and start
    RecordingKind kind = RecordingKind::Download;
    bool liveOpen = false;  // a live recording that is still being written (or was cut off)
};

enum class MarkKind { Exclude, Event };

struct Mark {
    std::int64_t id = 0;
    std::int64_t recordingId = 0;
    std::int64_t fromTime = 0;  // UTC seconds, inclusive
    std::int64_t toTime = 0;
    MarkKind kind = MarkKind::Event;
    std::string note;
    std::string madeBy;
    std::int64_t madeAt = 0;
};

// A recording with its file bytes and marks.
struct ArchivedRecording {
    RecordingInfo info;
    std::vector<std::uint8_t> fileBytes;
    std::vector<Mark> marks;
};

// What `List` lets through. The texts match a substring, ignoring case, every character taken
// literally; `anyText` matches site, test name, serial number, note or operator.
struct ArchiveFilter {
    std::optional<std::string> site;
    std::optional<std::string> serial;
    std::optional<std::string> testName;
    std::optional<std::string> anyText;
    std::optional<std::uint32_t> startFrom;  // device times, inclusive
    std::optional<std::uint32_t> startTo;
};

enum class AddStatus { Added, Present, Overlap };

struct AddResult {
    std::int64_t id = 0;
    std::string sha256;
    AddStatus status = AddStatus::Added;
};

// "added", "present" or "overlap".
[[nodiscard]] const char* AddStatusWord(AddStatus status);

struct AuditEntry {
    std::int64_t id = 0;
    std::int64_t at = 0;  // UTC seconds
    std::string who;
    std::string action;  // add, edit, mark, remove
    std::int64_t recordingId = 0;
    std::string detail;
};

// A recording whose bytes no longer match their hash, or whose sample rows are not whole.
struct VerifyProblem {
    std::int64_t id = 0;
    std::string message;
};

// The start of a live recording. `header` is a record file's first 96 bytes (magic, the time
// it began, the meter's parameters with its start time and interval and no samples); `token` is
// a random text of the writer's own that names the recording before the archive gives it an id,
// so a start sent twice (an answer lost on the way) makes one recording.
struct LiveStart {
    std::vector<std::uint8_t> header;
    std::string token;
    std::string who;
};

// A mark a live recording carries: an alarm, a gap. UTC seconds.
struct LiveMark {
    std::int64_t fromTime = 0;
    std::int64_t toTime = 0;
    std::string note;
};

// One commit of a live recording: the samples after the `firstSeq` already there, in order, as
// the archive's sample rows hold them (UTC seconds, the value as the list shows it), and its
// marks. Batches are numbered from 0; a batch the archive already holds is not added again, so a
// batch sent twice is harmless. `close` ends the recording.
struct LiveBatch {
    std::int64_t number = 0;
    std::int64_t firstSeq = 0;
    std::vector<std::pair<std::int64_t, double>> samples;
    std::vector<LiveMark> marks;
    bool close = false;
    std::string who;
};

enum class LiveAppendStatus { Added, AlreadyThere };

}  // namespace tessaro::archive
