// The trend picture and the report of the largest recording (32512 samples), as File > Save
// Trend As, File > Print and tessaro-cli plot / report make them. Budgets: report PDF 300 ms,
// trend SVG 100 ms, trend PNG at 300 dpi across an A4 page 150 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QBuffer>
#include <QImage>

#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "render/record_pictures.h"
#include "render/record_report.h"

namespace {

using namespace tessaro;

// The largest sound recording, one sample a minute, levels that wander like a day's.
RecordData LargestRecording() {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const std::size_t count = RecordTypeOf(kDeviceTypeSound)->mostSamples;
    MeterParam param;
    param.SetSerialNumber("SND1000000");
    param.SetTestName(u"Workshop noise");
    param.SetIntervalValue(1);
    param.SetIntervalUnit(1);
    param.SetStartTime(static_cast<std::uint32_t>(DaysFromCivil(2015, 3, 5) * 86400 + 37230));
    param.SetTestRecords(static_cast<std::uint16_t>(count));
    param.SetNoiseAlarmLow(400);
    param.SetNoiseAlarmHigh(700);
    RecordData record;
    record.header.SetParam(param);
    record.deviceType = kDeviceTypeSound;
    record.samples.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double wave = std::sin(static_cast<double>(k) / 500.0);
        record.samples[k] =
            static_cast<float>((550 + 250 * wave + static_cast<double>((k * 7919) % 37)) / 10);
    }
    return record;
}

std::filesystem::path Output(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("tessaro-bench-") + std::to_string(::getpid()) + "-" + name);
}

// From the recording to the file: rows, statistics, drawing and writing.
void BM_ReportPdf(benchmark::State& state) {
    const RecordData record = LargestRecording();
    const auto path = Output("report.pdf");
    for (auto _ : state) {
        const RecordReport report = RecordReportOf(record, std::nullopt, u"All", false);
        std::string error;
        if (!WriteReportPdf(report, path, &error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

void BM_ReportTrendSvg(benchmark::State& state) {
    const RecordData record = LargestRecording();
    const auto path = Output("trend.svg");
    for (auto _ : state) {
        RecordTrend trend = RecordTrendOf(record, std::nullopt, u"All");
        std::string error;
        if (!WriteTrendPicture(TrendPicture(std::move(trend.content)), path, PictureFormat::Svg,
                               &error)) {
            state.SkipWithError(error.c_str());
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportTrendSvg)->Unit(benchmark::kMillisecond);

void BM_ReportTrendPng300Dpi(benchmark::State& state) {
    const RecordData record = LargestRecording();
    const auto path = Output("trend.png");
    for (auto _ : state) {
        RecordTrend trend = RecordTrendOf(record, std::nullopt, u"All");
        std::string error;
        if (!WriteTrendPicture(TrendPicture(std::move(trend.content)), path, PictureFormat::Png,
                               &error)) {
            state.SkipWithError(error.c_str());
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportTrendPng300Dpi)->Unit(benchmark::kMillisecond);

// The drawing alone, without the rows and the PNG encoding.
void BM_ReportTrendDraw300Dpi(benchmark::State& state) {
    const RecordData record = LargestRecording();
    const TrendPicture picture(RecordTrendOf(record, std::nullopt, u"All").content);
    for (auto _ : state)
        benchmark::DoNotOptimize(TrendPrintImage(picture));
}
BENCHMARK(BM_ReportTrendDraw300Dpi)->Unit(benchmark::kMillisecond);

// The rows and the trend's content alone, what every picture and the report start from.
void BM_ReportTrendRows(benchmark::State& state) {
    const RecordData record = LargestRecording();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordTrendOf(record, std::nullopt, u"All"));
}
BENCHMARK(BM_ReportTrendRows)->Unit(benchmark::kMillisecond);

}  // namespace
