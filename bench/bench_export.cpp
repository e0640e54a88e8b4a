// Export of the largest recording of each type: record file -> rows -> .txt / .csv / .xlsx.
// The command-line tool's budget is 20 ms for .txt and 200 ms for .xlsx, whole process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/byte_order.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report/record_summary.h"
#include "report/text_export.h"
#include "report/workbook_export.h"

namespace {

using namespace tessaro;

std::filesystem::path Folder() {
    // Created on first use and then shared by all benchmarks of this process; main removes it with
    // everything in it at the end.
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("tessaro-bench-export-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The zones the timings run in: the rule spelled out, and the zone file a desktop really has
// (slower to read, and the one whose rule after 2037 comes from the file's footer).
constexpr const char* kPosixBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kZoneBerlin = "Europe/Berlin";

// Changes the zone of the whole process, so each benchmark calls it before its first Load instead
// of relying on what the previous one left. The tzset call is needed because localtime_r is not
// obliged to look at a changed TZ by itself.
void UseZone(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

// 37230 is 10 * 3600 + 20 * 60 + 30. The value comes from plain arithmetic, not from mktime,
// because it is set at start-up, before UseZone has chosen a zone.
const std::uint32_t kMarch2015 =
    static_cast<std::uint32_t>(DaysFromCivil(2015, 3, 5) * 86400 + 37230);  // 10:20:30
// Half past midnight on the day the clocks go forward in 2045.
const std::uint32_t kSpring2045 =
    static_cast<std::uint32_t>(DaysFromCivil(2045, 3, 26) * 86400 + 1800);

// A full recording laid out as a record file: samples every `step` seconds from `start`,
// values that wander like a real day's levels.
std::vector<std::uint8_t> LargestRecording(std::int32_t deviceType, std::uint8_t interval,
                                           std::uint8_t unit, std::uint32_t start) {
    // deviceType must have an entry in the type table, as the pointer is dereferenced at once; the
    // registrations below pass sound or light.
    const RecordTypeInfo& type = *RecordTypeOf(deviceType);
    // Starts as zeros, so whatever the header and the samples do not cover stays zero.
    std::vector<std::uint8_t> buffer(type.largestFile);
    MeterParam param;
    param.SetAddress(1);
    param.SetSerialNumber("BENCH00001");
    param.SetTestName(u"Largest recording");
    param.SetTotalRecords(static_cast<std::uint16_t>(type.mostSamples));
    param.SetTestRecords(static_cast<std::uint16_t>(type.mostSamples));
    param.SetIntervalValue(interval);
    param.SetIntervalUnit(unit);
    param.SetSettingTime(static_cast<std::uint32_t>(DaysFromCivil(2015, 3, 5) * 86400));
    param.SetStartTime(start);
    // The parameters go in through RecordHeader, which places them within the header; the samples
    // then follow directly behind its kRecordHeaderSize bytes.
    RecordHeader header;
    header.SetParam(param);
    std::copy(header.bytes.begin(), header.bytes.end(), buffer.begin());
    for (std::size_t k = 0; k < type.mostSamples; ++k) {
        // One swing takes 2 * pi * 500, about 3142 samples, so 32512 samples hold roughly ten of
        // them.
        const double wave = std::sin(static_cast<double>(k) / 500.0);
        std::uint8_t* p = buffer.data() + kRecordHeaderSize + k * type.sampleBytes;
        if (deviceType == kDeviceTypeSound) {
            // The remainder adds a small ripple to the wave, and the sum stays between 300 and
            // 836. For k = 1 the wave adds 0.5 and the ripple 1, and 551.5 is cut to 551.
            StoreLE16(p, static_cast<std::uint16_t>(550 + 250 * wave + (k * 7919) % 37));
        } else {
            // The sum stays between 1000 and 39996. It must not go below zero, because converting
            // a negative double to an unsigned type is undefined.
            StoreLE24(p, static_cast<std::uint32_t>(20000 + 19000 * wave + (k * 7919) % 997));
        }
    }
    return buffer;
}

// Gives the path of the recording with these settings, writing it on the first request. Benchmarks
// with the same settings share one file, so none of them may change it.
std::filesystem::path RecordFile(std::int32_t deviceType, std::uint8_t interval, std::uint8_t unit,
                                 std::uint32_t start = kMarch2015) {
    // Everything that shapes the content is part of the name; a new parameter of LargestRecording
    // has to be added here too, or a file with other content would be picked up.
    const auto path =
        Folder() / ("largest-" + std::to_string(deviceType) + "-" + std::to_string(interval) + "-" +
                    std::to_string(unit) + "-" + std::to_string(start) + ".TRec");
    if (!std::filesystem::exists(path)) {
        std::vector<std::uint8_t> buffer = LargestRecording(deviceType, interval, unit, start);
        // There is no benchmark state here to report an error to, and no timing makes sense
        // without the file.
        if (!WriteRecordFile(deviceType, buffer, path))
            std::abort();
    }
    return path;
}

// One recording in the forms the benchmarks need: rows.table goes to the exporters together with
// params, and rows as a whole is what the statistics are computed from.
struct Loaded {
    RecordData record;
    ListTable params;
    RecordRows rows;
};

// What the command-line tool does before writing: read, decode, make both lists.
Loaded Load(const std::filesystem::path& path) {
    Loaded loaded;
    std::vector<std::uint8_t> buffer;
    const std::optional<std::int32_t> type = ReadRecordFile(buffer, path);
    if (!type)
        std::abort();
    // From here on the type found in the file counts, not the one the benchmark asked for, just as
    // for a user's file.
    const std::int32_t deviceType = *type;
    DecodeRecord(loaded.record, deviceType, buffer);
    // Kept in a named variable because ParamTable takes its address.
    const MeterParam param = loaded.record.header.Param();
    loaded.params = ParamTable(&param, deviceType, ParamListKind::Record);
    loaded.rows = FillRecords(loaded.record, std::nullopt);
    return loaded;
}

// Picks both the file extension and the exporter in BM_Export.
enum Format { kText, kCsv, kWorkbook };

void BM_Export(benchmark::State& state, std::int32_t deviceType, std::uint8_t interval,
               std::uint8_t unit, Format format, std::uint32_t start = kMarch2015,
               const char* zone = kPosixBerlin) {
    UseZone(zone);
    // Building the input happens outside the timed loop, while Load is inside it, so each
    // iteration covers reading, decoding, making the lists and writing.
    const auto input = RecordFile(deviceType, interval, unit, start);
    const char* extension = format == kText ? ".txt" : format == kCsv ? ".csv" : ".xlsx";
    // Each iteration writes to the same path again. The extension differs from .TRec, so the input
    // is not overwritten.
    const auto output = Folder() / (input.stem().string() + extension);
    for (auto _ : state) {
        const Loaded loaded = Load(input);
        std::string error;
        bool ok = false;
        if (format == kText)
            ok = ExportText(output, loaded.params, loaded.rows.table, &error);
        if (format == kCsv)
            ok = ExportCsv(output, loaded.params, loaded.rows.table, &error);
        if (format == kWorkbook) {
            ok = ExportWorkbook(output, loaded.params, loaded.rows.table, &error);
        }
        if (!ok)
            state.SkipWithError(error.c_str());
    }
    // Taken from the type's sample count, so it is the size of one export and does not grow with
    // the iterations.
    state.counters["rows"] = static_cast<double>(RecordTypeOf(deviceType)->mostSamples);
}

void BM_FillRecords(benchmark::State& state, std::int32_t deviceType, std::uint8_t interval,
                    std::uint8_t unit, std::uint32_t start = kMarch2015,
                    const char* zone = kPosixBerlin) {
    UseZone(zone);
    // Loading already fills the rows once, so the zone has to be set before this line; the loop
    // then times the filling alone.
    const Loaded loaded = Load(RecordFile(deviceType, interval, unit, start));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillRecords(loaded.record, std::nullopt));
    }
}

// The read-back of a finished workbook (every part unpacked and checked) that the export does
// before the workbook replaces its target.
void BM_CheckWorkbook(benchmark::State& state, std::int32_t deviceType) {
    UseZone(kPosixBerlin);
    const auto input = RecordFile(deviceType, 1, 0);
    const Loaded loaded = Load(input);
    // The suffix keeps this workbook apart from the one BM_Export writes for the same input.
    const auto output = Folder() / (input.stem().string() + "-check.xlsx");
    std::string error;
    if (!ExportWorkbook(output, loaded.params, loaded.rows.table, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // Each expected count is one more than the rows of its table: 32512 records ask for 32513.
        // The records come first, the parameters second.
        const auto problem = CheckWorkbookFile(output, loaded.rows.table.RowCount() + 1,
                                               loaded.params.RowCount() + 1);
        // An empty result means that the check found nothing wrong.
        if (problem)
            state.SkipWithError(problem->c_str());
    }
}

// The writers alone, in memory: what the export adds to making the rows.
void BM_TextBytes(benchmark::State& state, std::int32_t deviceType, bool csv) {
    UseZone(kPosixBerlin);
    const Loaded loaded = Load(RecordFile(deviceType, 1, 0));
    for (auto _ : state) {
        // Both writers return their bytes, which are dropped after each pass, so no disk access is
        // timed.
        if (csv) {
            benchmark::DoNotOptimize(CsvExportBytes(loaded.params, loaded.rows.table));
        } else {
            benchmark::DoNotOptimize(TextExportBytes(loaded.params, loaded.rows.table));
        }
    }
}

void BM_Info(benchmark::State& state, std::int32_t deviceType, std::uint8_t interval = 1,
             std::uint8_t unit = 0, std::uint32_t start = kMarch2015,
             const char* zone = kPosixBerlin) {
    UseZone(zone);
    const auto input = RecordFile(deviceType, interval, unit, start);
    for (auto _ : state) {
        // Loading is timed as well, including the parameter table; unlike BM_Export nothing is
        // written afterwards.
        const Loaded loaded = Load(input);
        benchmark::DoNotOptimize(SummaryRows(ComputeStatistics(loaded.rows)));
    }
}

// Every second, and every hour (a recording of years, crossing many clock changes).
BENCHMARK_CAPTURE(BM_FillRecords, sound_1s, kDeviceTypeSound, 1, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillRecords, light_1s, kDeviceTypeLight, 1, 0)->Unit(benchmark::kMillisecond);
// Interval 1 with unit 2 is one hour: 32512 samples span about 1354 days, or 3.7 years.
BENCHMARK_CAPTURE(BM_FillRecords, sound_1h, kDeviceTypeSound, 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillRecords, light_1h, kDeviceTypeLight, 1, 2)->Unit(benchmark::kMillisecond);
// In the zone file: every 24 hours (89 years, a change every spring and autumn), and every second
// across the hour skipped in spring 2045.
BENCHMARK_CAPTURE(BM_FillRecords, sound_24h_zonefile, kDeviceTypeSound, 24, 2, kMarch2015,
                  kZoneBerlin)
    ->Unit(benchmark::kMillisecond);
// At one sample a second 32512 samples cover about nine hours, so a start at half past midnight
// has the clock change well inside the recording.
BENCHMARK_CAPTURE(BM_FillRecords, sound_1s_2045_change_zonefile, kDeviceTypeSound, 1, 0,
                  kSpring2045, kZoneBerlin)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_TextBytes, sound_txt, kDeviceTypeSound, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextBytes, sound_csv, kDeviceTypeSound, true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Export, sound_txt, kDeviceTypeSound, 1, 0, kText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, light_txt, kDeviceTypeLight, 1, 0, kText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, sound_csv, kDeviceTypeSound, 1, 0, kCsv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, light_csv, kDeviceTypeLight, 1, 0, kCsv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, sound_xlsx, kDeviceTypeSound, 1, 0, kWorkbook)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, light_xlsx, kDeviceTypeLight, 1, 0, kWorkbook)
    ->Unit(benchmark::kMillisecond);
// The hourly counterpart of light_xlsx, for the cost of clock changes within a whole workbook
// export.
BENCHMARK_CAPTURE(BM_Export, light_1h_xlsx, kDeviceTypeLight, 1, 2, kWorkbook)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckWorkbook, sound, kDeviceTypeSound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckWorkbook, light, kDeviceTypeLight)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, sound_24h_txt_zonefile, kDeviceTypeSound, 24, 2, kText, kMarch2015,
                  kZoneBerlin)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, sound_1s_2045_change_txt_zonefile, kDeviceTypeSound, 1, 0, kText,
                  kSpring2045, kZoneBerlin)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Info, sound, kDeviceTypeSound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Info, light, kDeviceTypeLight)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Info, sound_24h_zonefile, kDeviceTypeSound, 24, 2, kMarch2015, kZoneBerlin)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops at a mistyped option before any recording is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With an error code remove_all reports a failure there instead of throwing, so a leftover
    // folder does not spoil a finished run.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);  // the exported files are of no further use
    return 0;
}
