// Feeds arbitrary bytes through the record-file reader and the sample decoder, as a file opened
// from disk would reach them. The file lives in memory (a memfd, named through /proc/self/fd), so
// a run writes nothing to disk and leaves nothing behind.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "model/device_type.h"
#include "model/meter_texts.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace {

// The in-memory file every input is written to; closed when the process ends.
int ScratchFd() {
    static const int fd = ::memfd_create("tessaro-fuzz-record", MFD_CLOEXEC);
    return fd;
}

bool WriteScratch(const std::uint8_t* data, std::size_t size) {
    const int fd = ScratchFd();
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaro;
    if (!WriteScratch(data, size))
        __builtin_trap();
    static const std::filesystem::path path = "/proc/self/fd/" + std::to_string(ScratchFd());
    std::vector<std::uint8_t> buffer;
    const std::optional<std::int32_t> type = ReadRecordFile(buffer, path);
    RecordData record;
    if (type) {
        const RecordTypeInfo* info = RecordTypeOf(*type);
        // The reader never hands over more than the largest file of the type, nor fewer bytes
        // than the file holds up to that.
        if (info == nullptr || buffer.size() > info->largestFile ||
            buffer.size() != std::min(size, info->largestFile))
            __builtin_trap();
        DecodeRecord(record, *type, buffer);
        MeterParam param = record.header.Param();
        MeterParamText text;
        ParamToText(&param, &text, *type);
    }
    // The decoder must also hold on raw buffers of any length, whatever type it is told.
    for (std::int32_t t : {6, 7, 0}) {
        DecodeRecord(record, t, std::span<const std::uint8_t>(data, size));
    }
    return 0;
}
