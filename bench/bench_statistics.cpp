// Statistics of the largest recording (32512 samples, the most a record file holds), as the
// Record view, tessaro-cli info and the exports compute them after a fill. Budget: 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/device_type.h"
#include "model/record_data.h"
#include "report/record_list.h"
#include "report/record_statistics.h"
#include "report/record_summary.h"
#include "support/largest_recording.h"

namespace {

using namespace tessaro;

// The largest recording of a type, one sample a minute, with levels that wander like a day's
// and alarm limits inside their range, filled as the Record view fills it.
RecordRows LargestRows(std::int32_t deviceType) {
    return FillRecords(bench::LargestRecording(deviceType), std::nullopt);
}

void BM_Statistics(benchmark::State& state, std::int32_t deviceType) {
    const RecordRows rows = LargestRows(deviceType);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeStatistics(rows));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.values.size()));
}

// With the rows the window, the command line and the exports show.
void BM_StatisticsRows(benchmark::State& state, std::int32_t deviceType) {
    const RecordRows rows = LargestRows(deviceType);
    for (auto _ : state)
        benchmark::DoNotOptimize(SummaryRows(ComputeStatistics(rows)));
}

BENCHMARK_CAPTURE(BM_Statistics, sound, kDeviceTypeSound)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Statistics, light, kDeviceTypeLight)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StatisticsRows, sound, kDeviceTypeSound)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StatisticsRows, light, kDeviceTypeLight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
