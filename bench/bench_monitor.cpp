// One live reading handled as the monitor handles it: the alarm rule, the live series of the
// trend and a line of the reading log. Budget: 200 µs a reading (of the GUI thread, where the
// windows do the same work).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "archive/archive_store.h"
#include "model/device_type.h"
#include "monitor/live_archive_writer.h"
#include "monitor/live_recorder.h"
#include "monitor/reading_log.h"
#include "report/level_alarm.h"
#include "report/live_series.h"

namespace {

using namespace tessaro;

void BM_MonitorReadingHandled(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "tessaro-bench-monitor.csv";
    std::filesystem::remove(path);
    ReadingLog log;
    std::string error;
    if (!log.Open(path, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    LevelAlarm alarm(AlarmLimits{85.0, 40.0, 10});
    LiveSeries series;
    // A day of readings already in the series, as after a day of Auto Refresh.
    for (std::time_t t = 0; t < 86400; ++t)
        series.Add(t, 60);
    std::time_t t = 86400;
    for (auto _ : state) {
        const double value = 60 + static_cast<double>(t % 50);
        series.Add(t, value);
        benchmark::DoNotOptimize(alarm.Feed(t * 1000, value));
        log.Reading(t, value, 1, "dB", error);
        ++t;
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove(path);
}
BENCHMARK(BM_MonitorReadingHandled);

void BM_MonitorWindowOfADay(benchmark::State& state) {
    LiveSeries series;
    for (std::time_t t = 0; t < 3 * 86400; ++t)
        series.Add(t, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(series.InWindow(LiveSeries::Window::Day));
}
BENCHMARK(BM_MonitorWindowOfADay)->Unit(benchmark::kMillisecond);

// One reading into a live recording of an SQLite archive, its commits (one every ten readings at
// 1 s) included: what the recording thread of Record On PC and the monitor's loop spend.
void BM_MonitorLiveRecordingReading(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "tessaro-bench-live";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto url = *archive::ParseArchiveUrl("sqlite:" + (folder / "a.sqlite").string()).url;
    {
        LiveArchiveWriter writer(
            [url] { return archive::OpenArchive(url, archive::OpenMode::Create); },
            folder / "spool", "bench.spool");
        LiveRecorder::Settings settings;
        settings.deviceType = kDeviceTypeSound;
        settings.param.SetSerialNumber("BENCH");
        LiveRecorder recorder(writer, settings);
        std::int64_t k = 0;
        for (auto _ : state) {
            recorder.Reading(1767441600 + k, k * 1000, 60 + static_cast<double>(k % 50) / 10);
            recorder.AfterPoll(k * 1000);
            ++k;
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MonitorLiveRecordingReading);

}  // namespace

BENCHMARK_MAIN();
