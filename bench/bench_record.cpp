// Decoding of the largest recordings, and reading + decoding the largest record files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace {

using namespace tessaro;

std::vector<std::uint8_t> LargestBuffer(std::int32_t deviceType) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    std::vector<std::uint8_t> buffer(type->largestFile);
    // Writes the sample count straight into its place in the header, without building a parameter
    // set; the rest of the header stays zero.
    StoreLE16(&buffer[83], static_cast<std::uint16_t>(type->mostSamples));
    for (std::size_t i = kRecordHeaderSize; i < buffer.size(); ++i) {
        // The cast keeps the low byte: index 100 gives 700, stored as 188. As 7 is odd, all 256
        // byte values occur before the pattern repeats.
        buffer[i] = static_cast<std::uint8_t>(i * 7);
    }
    return buffer;
}

void BM_DecodeLargest(benchmark::State& state) {
    const auto deviceType = static_cast<std::int32_t>(state.range(0));
    const auto buffer = LargestBuffer(deviceType);
    // Declared outside the loop, so each pass decodes over the previous result.
    RecordData record;
    for (auto _ : state) {
        DecodeRecord(record, deviceType, buffer);
        benchmark::DoNotOptimize(record.samples.data());
    }
    // Makes the report show samples per second, which lets the two types be compared.
    state.SetItemsProcessed(state.iterations() * RecordTypeOf(deviceType)->mostSamples);
}
BENCHMARK(BM_DecodeLargest)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMicrosecond);

void BM_ReadAndDecodeLargestFile(benchmark::State& state) {
    const auto deviceType = static_cast<std::int32_t>(state.range(0));
    auto buffer = LargestBuffer(deviceType);
    // Both types use this same path one after the other, which works because each run removes its
    // file at the end.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tessaro-bench-" + std::to_string(::getpid()) + ".TRec");
    if (!WriteRecordFile(deviceType, buffer, path)) {
        state.SkipWithError("cannot write the record file");
        return;
    }
    std::vector<std::uint8_t> fileBuffer;
    RecordData record;
    for (auto _ : state) {
        // The type comes back from the file itself and is what the decoder gets.
        const std::optional<std::int32_t> type = ReadRecordFile(fileBuffer, path);
        if (!type) {
            state.SkipWithError("cannot read the record file");
            // Leaves the loop instead of returning, so that the file is still removed below.
            break;
        }
        DecodeRecord(record, *type, fileBuffer);
        benchmark::DoNotOptimize(record.samples.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadAndDecodeLargestFile)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The stock main is enough here, since no folder outlives a benchmark.
BENCHMARK_MAIN();
