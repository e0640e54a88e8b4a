#include "model/current_recording.h"

#include <optional>

#include "model/device_type.h"
#include "model/record_file.h"

namespace tessaro {

void CurrentRecording::Adopt(std::int32_t deviceType, std::vector<std::uint8_t> fileBytes) {
    DecodeRecord(record_, deviceType, fileBytes);
    fileBytes_ = std::move(fileBytes);
    loaded_ = true;
}

void CurrentRecording::Adopt(RecordData record, std::vector<std::uint8_t> fileBytes) {
    record_ = std::move(record);
    fileBytes_ = std::move(fileBytes);
    loaded_ = true;
}

bool CurrentRecording::Open(const std::filesystem::path& file) {
    // Read into a buffer of our own, so a refused file leaves the current recording alone.
    std::vector<std::uint8_t> bytes;
    const std::optional<std::int32_t> deviceType = ReadRecordFile(bytes, file);
    if (!deviceType)
        return false;
    // The file's own meter type decides, whatever meter is connected.
    Adopt(*deviceType, std::move(bytes));
    return true;
}

bool CurrentRecording::OpenBytes(std::vector<std::uint8_t> fileBytes) {
    if (fileBytes.size() < 4)
        return false;
    const std::int32_t deviceType = DeviceTypeOfMagic(fileBytes.data());
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    if (type == nullptr)
        return false;
    if (fileBytes.size() > type->largestFile)
        fileBytes.resize(type->largestFile);
    Adopt(deviceType, std::move(fileBytes));
    return true;
}

}  // namespace tessaro
