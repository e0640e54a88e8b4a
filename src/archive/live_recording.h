#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "archive/recording_facts.h"
#include "model/record_data.h"

namespace tessaro::archive {

class ArchiveStore;

// A live recording in the archive: a record file's header (the meter's parameters, the start
// time and the interval) whose samples are the rows of the samples table alone, so it may run
// past the 32,768 samples a record file holds. Read back, it is a recording like a download.

// The SHA-256 a live recording is known by: of its header followed by its token (a header alone
// may repeat: the same meter started twice in one second).
[[nodiscard]] std::string LiveSha256(std::span<const std::uint8_t> header,
                                     const std::string& token);

// What the archive keeps of a live start before any sample: throws BadRecord for a header that
// is not a record file's (96 bytes of a known magic) or a token that is empty or too long.
[[nodiscard]] RecordingFacts LiveFacts(const LiveStart& start);

// The recording a live header and its sample rows' values (in the unit shown) make.
[[nodiscard]] RecordData LiveRecord(std::span<const std::uint8_t> header,
                                    const std::vector<double>& values);

// The value as a live recording's sample row keeps it: rounded as the record list shows it.
[[nodiscard]] double SampleRowValue(double shown, int decimals);

// A live recording as a record file's bytes, while it is short enough for one (the most samples
// a file of its type holds); empty with the reason otherwise.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> LiveRecordFile(const RecordData& record,
                                                                      std::string& why);

// The recording an archived entry holds: a download's bytes decoded, or a live recording's header
// with its samples read from `store`. Throws ArchiveError.
[[nodiscard]] RecordData LoadArchivedRecord(ArchiveStore& store,
                                            const ArchivedRecording& recording);

}  // namespace tessaro::archive
