#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace tessaro {

// The four magic bytes of a record file of `deviceType` (empty for unknown types).
[[nodiscard]] std::optional<std::array<std::uint8_t, 4>> RecordMagic(std::int32_t deviceType);
// The DeviceType whose magic `bytes` hold, or 0.
[[nodiscard]] std::int32_t DeviceTypeOfMagic(const std::uint8_t* bytes);

class MeterParam;

// Lays out a downloaded recording of `deviceType` as a record file in memory: the download time
// (UTC seconds) at 4, the meter's parameter set 2 at 8 with its TestRecords set to the number of
// samples that follow (fewer than the meter reported when it held more than a record keeps),
// then the sample bytes. Bytes 0 to 3, the magic, stay zero until the file is saved.
[[nodiscard]] std::vector<std::uint8_t> BuildRecordFile(std::int32_t deviceType,
                                                        std::uint32_t downloadTime,
                                                        const MeterParam& recordParam,
                                                        std::span<const std::uint8_t> samples);

// The record file of `deviceType` that `buffer` (laid out as a record file) makes, as
// WriteRecordFile writes it: the type's magic, TestRecords lowered to the type's most samples
// and to what the buffer holds, 96 + TestRecords * b bytes. Nothing for an unknown type or a
// buffer shorter than the header. A download goes into the archive as these bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> RecordFileOf(
    std::int32_t deviceType, std::span<const std::uint8_t> buffer);

// Writes `buffer` (laid out as a record file) to `path` as a record of `deviceType`: the file
// gets the type's magic and TestRecords lowered to the type's most samples and to what the
// buffer holds, 96 + TestRecords * b bytes; `buffer` itself is not changed. The file is written to
// a temporary file beside the target and renamed over it, so an existing file survives any failure.
// False when nothing was written.
[[nodiscard]] bool WriteRecordFile(std::int32_t deviceType, std::span<const std::uint8_t> buffer,
                                   const std::filesystem::path& path);

// Reads a record file into `buffer`, which afterwards holds exactly the bytes read (never more
// than the largest file of the type). Returns the file's DeviceType (6 or 7), or nothing when the
// file cannot be opened, is not a regular file (a folder, a device, a FIFO), is shorter than 4
// bytes or has another magic; then `buffer` is left as it was. Never waits for a writer.
[[nodiscard]] std::optional<std::int32_t> ReadRecordFile(std::vector<std::uint8_t>& buffer,
                                                         const std::filesystem::path& path);

}  // namespace tessaro
