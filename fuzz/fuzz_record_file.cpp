// Feeds arbitrary bytes through the record-file reader and the sample decoder, as a file opened
// from disk would reach them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/meter_texts.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace {

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tessaro-fuzz-record-" + std::to_string(::getpid()) + ".TRec");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaro;
    {
        std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
        if (f == nullptr)
            return 0;
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<std::uint8_t> buffer;
    const std::optional<std::int32_t> type = ReadRecordFile(buffer, ScratchFile());
    RecordData record;
    if (type) {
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
