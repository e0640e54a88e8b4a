#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "model/record_data.h"

namespace tessaro::archive {

// One sample as a row of the samples table: when (UTC seconds) and the value in the unit the
// recording shows, rounded as the record list shows it.
struct SampleRow {
    std::int64_t at = 0;
    double value = 0;
};

// What the archive keeps of a record file besides the survey fields, worked out from its
// bytes alone.
struct RecordingFacts {
    RecordingInfo info;  // id, addedAt, addedBy, survey and overlapOf left empty
    std::vector<SampleRow> samples;
};

// The largest file the archive takes: the program's whole record buffer.
inline constexpr std::size_t kLargestArchivedFile = 131072;

// Reads a record file's bytes. Throws ArchiveError (BadRecord) when they are not a record
// file: shorter than its header, another magic, or larger than any record file.
[[nodiscard]] RecordingFacts FactsOf(std::span<const std::uint8_t> fileBytes);

// The recording the bytes hold, decoded as opening the file would.
[[nodiscard]] RecordData DecodeArchivedBytes(std::span<const std::uint8_t> fileBytes);

// The level the archive lists for a recording: LAeq/LCeq for sound, the mean light in the
// unit shown; empty without samples.
[[nodiscard]] std::optional<double> RecordingLevel(const RecordData& record);

// The model's name as the archive lists it.
[[nodiscard]] std::string ModelName(std::int32_t deviceType);

}  // namespace tessaro::archive
