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

#include "model/device_type.h"
#include "model/record_data.h"
#include "render/record_pictures.h"
#include "render/record_report.h"
#include "support/largest_recording.h"

namespace {

using namespace tessaro;

// The largest sound recording, one sample a minute, levels that wander like a day's.
RecordData LargestRecording() {
    return bench::LargestRecording(kDeviceTypeSound);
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
