// Statistics of the largest recording (32512 samples, the most a record file holds), as the
// Record view, tessaro-cli info and the exports compute them after a fill. Budget: 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "report/record_list.h"
#include "report/record_statistics.h"
#include "report/record_summary.h"

namespace {

using namespace tessaro;

// The largest recording of a type, one sample a minute, with levels that wander like a day's
// and alarm limits inside their range, filled as the Record view fills it.
RecordRows LargestRows(std::int32_t deviceType) {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const std::size_t count = RecordTypeOf(deviceType)->mostSamples;
    MeterParam param;
    param.SetIntervalValue(1);
    param.SetIntervalUnit(1);
    param.SetStartTime(static_cast<std::uint32_t>(DaysFromCivil(2015, 3, 5) * 86400 + 37230));
    param.SetTestRecords(static_cast<std::uint16_t>(count));
    param.SetNoiseAlarmLow(400);
    param.SetNoiseAlarmHigh(700);
    param.SetLuxAlarmLow(5000);
    param.SetLuxAlarmHigh(35000);
    RecordData record;
    record.header.SetParam(param);
    record.deviceType = deviceType;
    record.samples.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double wave = std::sin(static_cast<double>(k) / 500.0);
        record.samples[k] =
            deviceType == kDeviceTypeSound
                ? static_cast<float>((550 + 250 * wave + static_cast<double>((k * 7919) % 37)) / 10)
                : static_cast<float>(20000 + 19000 * wave + static_cast<double>((k * 7919) % 997));
    }
    return FillRecords(record, std::nullopt);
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
