#include "model/record_data.h"

#include <algorithm>
#include <cstring>

#include "model/byte_order.h"
#include "model/meter_profile.h"

namespace tessaro {

MeterParam RecordHeader::Param() const {
    MeterParam param;
    std::memcpy(param.data(), &bytes[kParam], MeterParam::kSize);
    return param;
}

void RecordHeader::SetParam(const MeterParam& param) {
    std::memcpy(&bytes[kParam], param.data(), MeterParam::kSize);
}

std::size_t PresentSamples(std::int32_t deviceType, std::size_t claimed, std::size_t bufferBytes) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr || bufferBytes <= kRecordHeaderSize)
        return 0;
    const std::size_t inBuffer = (bufferBytes - kRecordHeaderSize) / type->sampleBytes;
    return std::min({claimed, inBuffer, kMaxRecordSamples});
}

void DecodeRecord(RecordData& record, std::int32_t deviceType,
                  std::span<const std::uint8_t> buffer) {
    record.header.Clear();
    std::memcpy(record.header.bytes.data(), buffer.data(),
                std::min(buffer.size(), RecordHeader::kSize));
    record.deviceType = deviceType;

    const std::size_t claimed =
        LoadLE16(&record.header.bytes[RecordHeader::kParam + MeterParam::kTestRecords]);
    const std::size_t count = PresentSamples(deviceType, claimed, buffer.size());
    record.samples.resize(count);
    const std::uint8_t* p = buffer.data() + kRecordHeaderSize;
    float* out = record.samples.data();
    const MeterProfile* profile = MeterProfileOf(deviceType);
    if (profile == nullptr || count == 0)
        return;
    if (profile->quantity == MeterQuantity::SoundLevel) {
        for (std::size_t j = 0; j < count; ++j, p += 2) {
            // Float division gives the same value as dividing in double for every 16-bit count
            // and lets the loop vectorise.
            out[j] = static_cast<float>(LoadLE16(p)) / 10.0f;
        }
    } else {
        // One four-byte load per sample with its top byte dropped: the fourth byte is the next
        // sample's first. The last sample has no next one and is read byte by byte.
        for (std::size_t j = 0; j + 1 < count; ++j, p += 3) {
            out[j] = static_cast<float>(LoadLE32(p) & 0x00FFFFFFu);
        }
        out[count - 1] = static_cast<float>(LoadLE24(p));
    }
}

}  // namespace tessaro
