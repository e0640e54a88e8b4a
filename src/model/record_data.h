#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/byte_block.h"
#include "model/device_type.h"
#include "model/meter_param.h"

namespace tessaro {

// The first 96 bytes of a record file: magic, download time (UTC seconds), parameter set 2.
class RecordHeader : public ByteBlock<kRecordHeaderSize> {
public:
    static constexpr std::size_t kSize = kRecordHeaderSize;
    static constexpr std::size_t kMagic = 0;
    static constexpr std::size_t kDownloadTime = 4;
    static constexpr std::size_t kParam = 8;

    [[nodiscard]] std::uint32_t DownloadTime() const { return U32(kDownloadTime); }
    void SetDownloadTime(std::uint32_t utcSeconds) { SetU32(kDownloadTime, utcSeconds); }
    [[nodiscard]] MeterParam Param() const;
    void SetParam(const MeterParam& param);
};

// A decoded recording. `samples` holds exactly the samples that were present in the buffer
// (at most the header's TestRecords, at most 32768); its size is the recording's length.
struct RecordData {
    RecordHeader header;
    std::int32_t deviceType = 0;
    std::vector<float> samples;

    [[nodiscard]] std::size_t SampleCount() const { return samples.size(); }
};

// Builds `record` from a buffer laid out as a record file. Only the bytes present in `buffer`
// are read: a header or sample that is cut short is not decoded, so a recording never shows
// stale bytes of an earlier one. Unknown DeviceTypes decode no samples.
void DecodeRecord(RecordData& record, std::int32_t deviceType,
                  std::span<const std::uint8_t> buffer);

// How many samples a buffer of `bufferBytes` bytes really holds for `deviceType`, given the
// count its header claims.
[[nodiscard]] std::size_t PresentSamples(std::int32_t deviceType, std::size_t claimed,
                                         std::size_t bufferBytes);

}  // namespace tessaro
