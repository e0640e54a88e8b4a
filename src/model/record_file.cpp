#include "model/record_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/atomic_file.h"
#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "model/record_data.h"

namespace tessaro {

namespace {

constexpr std::size_t kTestRecordsAt = RecordHeader::kParam + MeterParam::kTestRecords;  // 83

// Closes a C stream on every path out.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f != nullptr)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<std::array<std::uint8_t, 4>> RecordMagic(std::int32_t deviceType) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr)
        return std::nullopt;
    return std::array<std::uint8_t, 4>{type->typeByte, 0x21, 0x21, 0x30};
}

std::int32_t DeviceTypeOfMagic(const std::uint8_t* bytes) {
    if (bytes[1] != 0x21 || bytes[2] != 0x21 || bytes[3] != 0x30)
        return 0;
    for (const MeterProfile* profile : MeterProfiles()) {
        if (profile->record.typeByte == bytes[0])
            return profile->deviceType;
    }
    return 0;
}

std::vector<std::uint8_t> BuildRecordFile(std::int32_t deviceType, std::uint32_t downloadTime,
                                          const MeterParam& recordParam,
                                          std::span<const std::uint8_t> samples) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    const std::size_t count = type == nullptr ? 0 : samples.size() / type->sampleBytes;
    std::vector<std::uint8_t> buffer(kRecordHeaderSize + samples.size(), 0);
    if (const auto magic = RecordMagic(deviceType))
        std::copy(magic->begin(), magic->end(), buffer.begin());
    StoreLE32(&buffer[RecordHeader::kDownloadTime], downloadTime);
    std::copy(recordParam.bytes.begin(), recordParam.bytes.end(),
              buffer.begin() + RecordHeader::kParam);
    // The count must match the samples that follow; the meter's own block keeps its claim.
    if (count != recordParam.TestRecords())
        StoreLE16(&buffer[kTestRecordsAt], static_cast<std::uint16_t>(count));
    std::copy(samples.begin(), samples.end(), buffer.begin() + kRecordHeaderSize);
    return buffer;
}

std::optional<std::vector<std::uint8_t>> RecordFileOf(std::int32_t deviceType,
                                                      std::span<const std::uint8_t> buffer) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr || buffer.size() < kRecordHeaderSize)
        return std::nullopt;

    // The count in the header must match the samples that follow it: never more than the type
    // holds, never more than the buffer really has.
    const std::size_t claimed = LoadLE16(&buffer[kTestRecordsAt]);
    const std::size_t inBuffer = (buffer.size() - kRecordHeaderSize) / type->sampleBytes;
    const std::size_t count = std::min({claimed, type->mostSamples, inBuffer});
    const std::size_t length = kRecordHeaderSize + count * type->sampleBytes;

    // The file is built here, from the caller's bytes: its magic and its count are the file's,
    // and the caller's buffer stays as it was.
    std::vector<std::uint8_t> file(buffer.begin(),
                                   buffer.begin() + static_cast<std::ptrdiff_t>(length));
    const auto magic = *RecordMagic(deviceType);
    std::copy(magic.begin(), magic.end(), file.begin());
    if (count != claimed)
        StoreLE16(&file[kTestRecordsAt], static_cast<std::uint16_t>(count));
    return file;
}

bool WriteRecordFile(std::int32_t deviceType, std::span<const std::uint8_t> buffer,
                     const std::filesystem::path& path) {
    const std::optional<std::vector<std::uint8_t>> file = RecordFileOf(deviceType, buffer);
    return file && WriteFileAtomically(path, *file);
}

std::optional<std::int32_t> ReadRecordFile(std::vector<std::uint8_t>& buffer,
                                           const std::filesystem::path& path) {
    // Only a regular file can be a record file: a folder, a device or a FIFO is refused before
    // anything is read (a FIFO without a writer would otherwise wait for one for good).
    FilePtr in(OpenRegularFileForReading(path));
    if (!in)
        return std::nullopt;

    std::array<std::uint8_t, kRecordHeaderSize> head{};
    if (std::fread(head.data(), 1, 4, in.get()) != 4)
        return std::nullopt;
    const std::int32_t deviceType = DeviceTypeOfMagic(head.data());
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr)
        return std::nullopt;

    // Read at most the largest file of the type; whatever the file holds beyond that is ignored.
    std::vector<std::uint8_t> bytes(type->largestFile);
    std::copy_n(head.begin(), 4, bytes.begin());
    std::size_t length = 4;
    while (length < bytes.size()) {
        const std::size_t n = std::fread(bytes.data() + length, 1, bytes.size() - length, in.get());
        if (n == 0)
            break;
        length += n;
    }
    if (std::ferror(in.get()))
        return std::nullopt;
    bytes.resize(length);
    buffer = std::move(bytes);
    return deviceType;
}

}  // namespace tessaro
