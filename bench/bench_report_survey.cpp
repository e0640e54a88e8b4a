// The survey report as File > Print, File > Save Report As and tessaro-cli report make it.
// Budgets: the environmental report of a week at one sample a second (604,800 samples in 19
// downloads, 168 hourly rows, 7 days, 40 marks) as a PDF, 1 s; of the largest recording,
// 300 ms. The document alone (figures, tables, trend points) and the joining of the downloads
// are timed too, to see where the time goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/device_type.h"
#include "model/record_data.h"
#include "render/report_document.h"
#include "render/survey_report.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"
#include "support/largest_recording.h"

namespace {

using namespace tessaro;

constexpr std::size_t kWeekSamples = 7 * 24 * 3600;
constexpr int kMarks = 40;

std::filesystem::path Output(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("tessaro-bench-") + std::to_string(::getpid()) + "-" + name);
}

// Downloads of the largest recording one after the other at one sample a second, until they
// hold `samples` (the last download cut short).
std::vector<RecordData> Downloads(std::int32_t deviceType, std::size_t samples,
                                  std::uint8_t intervalUnit) {
    std::vector<RecordData> records;
    std::size_t total = 0;
    while (total < samples) {
        RecordData record = bench::LargestRecording(deviceType);
        MeterParam param = record.header.Param();
        const std::size_t take = std::min(record.SampleCount(), samples - total);
        record.samples.resize(take);
        param.SetTestRecords(static_cast<std::uint16_t>(take));
        param.SetIntervalUnit(intervalUnit);
        const std::uint32_t step = intervalUnit == 0 ? 1 : 60;
        param.SetStartTime(param.StartTime() + static_cast<std::uint32_t>(total * step));
        record.header.SetParam(param);
        total += take;
        records.push_back(std::move(record));
    }
    return records;
}

Campaign Join(const std::vector<RecordData>& records) {
    std::vector<CampaignSource> sources;
    for (std::size_t i = 0; i < records.size(); ++i)
        sources.push_back({"download " + std::to_string(i + 1) + ".TRec", &records[i]});
    CampaignResult result = BuildCampaign(sources);
    if (!result.campaign)
        std::abort();
    return std::move(*result.campaign);
}

// Exclusions and events of ten minutes each, spread evenly over the campaign, each with a note.
std::vector<SurveyMark> MarksOver(const Campaign& c) {
    std::vector<SurveyMark> marks;
    const std::int64_t first = c.samples.front().instant;
    const std::int64_t span = c.samples.back().instant - first;
    for (int i = 0; i < kMarks; ++i) {
        SurveyMark m;
        m.from = first + span * i / kMarks + 600;
        m.to = m.from + 600;
        m.kind = i % 2 == 0 ? MarkKind::Exclude : MarkKind::Event;
        m.note = "Delivery lorry idling at the gate, number " + std::to_string(i + 1);
        m.author = "A. Tester";
        marks.push_back(std::move(m));
    }
    return marks;
}

// Everything the report holds beyond the figures: filled-in survey fields and one proof per
// download.
SurveyReportInput InputOf(ReportTemplate kind, const Campaign& campaign,
                          const std::vector<RecordData>& records,
                          const std::vector<SurveyMark>& marks) {
    SurveyReportInput in;
    in.kind = kind;
    in.title = "Harbour Road depot, week 12";
    in.model = "Sound Level Meter";
    in.campaign = &campaign;
    for (const RecordData& r : records)
        in.records.push_back(&r);
    in.marks = marks;
    in.survey.site = "Harbour Road depot, loading bay 2, north fence";
    in.survey.position = "1.5 m above ground, 3 m from the fence";
    in.survey.operatorName = "A. Tester";
    in.survey.weather = "dry, wind 2 m/s from the west";
    in.survey.note = std::string(2000, 'n');
    in.survey.calBefore = 94.0;
    in.survey.calAfter = 94.2;
    for (std::size_t i = 0; i < records.size(); ++i)
        in.proofs.push_back({"download " + std::to_string(i + 1) + ".TRec", std::string(64, 'a'),
                             "no change since it was added"});
    in.reportTime = 1700000000;
    return in;
}

struct Survey {
    std::vector<RecordData> records;
    Campaign campaign;
    std::vector<SurveyMark> marks;
};

const Survey& Week() {
    static const Survey week = [] {
        Survey s;
        s.records = Downloads(kDeviceTypeSound, kWeekSamples, 0);
        s.campaign = Join(s.records);
        s.marks = MarksOver(s.campaign);
        return s;
    }();
    return week;
}

const Survey& Largest(std::int32_t deviceType) {
    static const Survey sound = [] {
        Survey s;
        s.records = {bench::LargestRecording(kDeviceTypeSound)};
        s.campaign = Join(s.records);
        s.marks = MarksOver(s.campaign);
        return s;
    }();
    static const Survey light = [] {
        Survey s;
        s.records = {bench::LargestRecording(kDeviceTypeLight)};
        s.campaign = Join(s.records);
        s.marks = MarksOver(s.campaign);
        return s;
    }();
    return deviceType == kDeviceTypeSound ? sound : light;
}

void WritePdf(benchmark::State& state, const ReportDocument& document, const char* name) {
    const auto path = Output(name);
    std::string error;
    if (!WriteDocumentPdf(document, PaperSize::A4, path, &error))
        state.SkipWithError(error.c_str());
    std::filesystem::remove(path);
}

// From the downloads to the file, as the windows make it: joining, figures, drawing, writing.
void BM_ReportSurveyWeekPdf(benchmark::State& state) {
    const Survey& week = Week();
    for (auto _ : state) {
        const Campaign campaign = Join(week.records);
        const ReportDocument document = SurveyReportOf(
            InputOf(ReportTemplate::Environmental, campaign, week.records, week.marks));
        WritePdf(state, document, "week.pdf");
    }
}
BENCHMARK(BM_ReportSurveyWeekPdf)->Unit(benchmark::kMillisecond);

// The document alone: figures with and without the exclusions, the tables and the trend.
void BM_ReportSurveyWeekBuild(benchmark::State& state) {
    const Survey& week = Week();
    const SurveyReportInput in =
        InputOf(ReportTemplate::Environmental, week.campaign, week.records, week.marks);
    for (auto _ : state)
        benchmark::DoNotOptimize(SurveyReportOf(in));
}
BENCHMARK(BM_ReportSurveyWeekBuild)->Unit(benchmark::kMillisecond);

void BM_ReportSurveyWeekJoin(benchmark::State& state) {
    const Survey& week = Week();
    for (auto _ : state)
        benchmark::DoNotOptimize(Join(week.records));
}
BENCHMARK(BM_ReportSurveyWeekJoin)->Unit(benchmark::kMillisecond);

// The largest recording in each template that fits it, from the recording to the file.
void BM_ReportSurveyLargestPdf(benchmark::State& state, ReportTemplate kind) {
    const bool sound = kind != ReportTemplate::Lighting;
    const Survey& s = Largest(sound ? kDeviceTypeSound : kDeviceTypeLight);
    for (auto _ : state) {
        const Campaign campaign = Join(s.records);
        WritePdf(state, SurveyReportOf(InputOf(kind, campaign, s.records, s.marks)), "largest.pdf");
    }
}
BENCHMARK_CAPTURE(BM_ReportSurveyLargestPdf, environmental, ReportTemplate::Environmental)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSurveyLargestPdf, workplace, ReportTemplate::Workplace)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportSurveyLargestPdf, lighting, ReportTemplate::Lighting)
    ->Unit(benchmark::kMillisecond);

}  // namespace
