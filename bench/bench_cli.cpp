// tessaro-cli as a whole process: info and export of the largest recording of each type, from
// process start to exit, as a script calling the tool sees it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/byte_order.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_file.h"

// POSIX leaves the declaration of environ to the program; RunTool hands it on, so the tool
// inherits this process's environment.
extern char** environ;

namespace {

using namespace tessaro;
namespace fs = std::filesystem;

fs::path Folder() {
    // The initialiser runs on the first call alone, and the process id in the name keeps two runs
    // at the same time apart.
    static const fs::path folder = [] {
        fs::path f =
            fs::temp_directory_path() / ("tessaro-bench-cli-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The largest record file of a type, with a realistic header.
fs::path LargestFile(std::int32_t deviceType) {
    const RecordTypeInfo* type = RecordTypeOf(deviceType);
    const fs::path path = Folder() / ("largest-" + std::to_string(deviceType) + ".TRec");
    // The library may call a benchmark function several times while it settles the iteration
    // count, so a file already built is used again, by info and export alike.
    if (fs::exists(path))
        return path;
    std::vector<std::uint8_t> buffer(type->largestFile);
    MeterParam param;
    param.SetSerialNumber("BENCH00001");
    param.SetTestName(u"Largest recording");
    param.SetIntervalValue(1);
    param.SetStartTime(1'700'000'000);
    param.SetTestRecords(static_cast<std::uint16_t>(type->mostSamples));
    std::copy(param.bytes.begin(), param.bytes.end(), buffer.begin() + 8);
    for (std::size_t j = 0; j < type->mostSamples; ++j) {
        std::uint8_t* p = &buffer[96 + j * type->sampleBytes];
        if (deviceType == kDeviceTypeSound) {
            // Steps of 37 wrapped at 400 keep the values within 350 to 749: j = 11 gives 407 % 400
            // = 7, so 357 is stored.
            StoreLE16(p, static_cast<std::uint16_t>(350 + (j * 37) % 400));
        } else {
            StoreLE24(p, static_cast<std::uint32_t>((j * 97) % 50000));
        }
    }
    if (!WriteRecordFile(deviceType, buffer, path))
        std::abort();
    return path;
}

int RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), TESSARO_CLI);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn; the tool's own path was inserted before for that reason.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the tool's standard output, which would otherwise mix with the benchmark table;
    // standard error stays visible.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit code and counts as -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_CliInfo(benchmark::State& state) {
    const auto file = LargestFile(static_cast<std::int32_t>(state.range(0))).string();
    for (auto _ : state) {
        if (RunTool({"info", file}) != 0)
            state.SkipWithError("info failed");
    }
}
BENCHMARK(BM_CliInfo)->Arg(kDeviceTypeSound)->Arg(kDeviceTypeLight)->Unit(benchmark::kMillisecond);

void BM_CliExport(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const std::string extension = state.range(1) == 0 ? ".txt" : ".xlsx";
    const auto file = LargestFile(type).string();
    const auto out = (Folder() / ("out" + extension)).string();
    for (auto _ : state) {
        // The output name stays the same, so from the second iteration on the file is already
        // there, hence --force.
        if (RunTool({"export", file, "-o", out, "--force"}) != 0) {
            state.SkipWithError("export failed");
        }
    }
    state.SetLabel(extension);
}
BENCHMARK(BM_CliExport)
    ->Args({kDeviceTypeSound, 0})
    ->Args({kDeviceTypeLight, 0})
    ->Args({kDeviceTypeSound, 1})
    ->Args({kDeviceTypeLight, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come after the last benchmark, since the record files are shared between them.
    fs::remove_all(Folder());
    return 0;
}
