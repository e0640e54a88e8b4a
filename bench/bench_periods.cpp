// Survey figures: hourly periods and Lden days of a campaign of 1,000,000 samples (budget
// 30 ms) and of the largest recording (budget 2 ms), as the windows, tessaro-cli and the
// exports compute them. The campaign is joined once, outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/record_data.h"
#include "report/survey_campaign.h"
#include "report/survey_days.h"
#include "report/survey_marks.h"
#include "report/survey_periods.h"
#include "support/largest_recording.h"

namespace {

using namespace tessaro;

// Times the hourly periods and the day ratings of joined campaigns, with and without an exclusion.
// Each benchmark gets its campaign from CampaignOf before its loop starts, so building one stays
// out of the measured time. CampaignOf keeps what it built in a static list, and benchmarks asking
// for the same device type and sample count share one campaign. The registrations at the end
// choose the sizes: a million samples, or one largest recording.
constexpr std::size_t kCampaignSamples = 1'000'000;

// Downloads of the largest recording one after the other, one sample a minute, until the
// campaign holds a million samples (the last download cut short).
const Campaign& CampaignOf(std::int32_t deviceType, std::size_t samples) {
    // A returned reference lasts until a call with a new key grows this vector, so a caller must
    // finish with one campaign before asking for another.
    static std::vector<std::pair<std::size_t, Campaign>> made;
    for (const auto& [key, campaign] : made) {
        // The key puts the device type in the last decimal digit, which keeps keys distinct only
        // while device types are below 10.
        if (key == samples * 10 + static_cast<std::size_t>(deviceType))
            return campaign;
    }
    std::vector<RecordData> records;
    std::size_t total = 0;
    while (total < samples) {
        RecordData record = bench::LargestRecording(deviceType);
        MeterParam param = record.header.Param();
        // With 32512 samples a download, a million takes 30 full ones (975,360) and a last one cut
        // to 24,640.
        const std::size_t take = std::min(record.SampleCount(), samples - total);
        record.samples.resize(take);
        param.SetTestRecords(static_cast<std::uint16_t>(take));
        // Each download starts where the previous one ended: the second is shifted by 32512 * 60 =
        // 1,950,720 seconds.
        param.SetStartTime(param.StartTime() + static_cast<std::uint32_t>(total * 60));
        record.header.SetParam(param);
        total += take;
        records.push_back(std::move(record));
    }
    std::vector<CampaignSource> sources;
    // Pointers into records are taken only now that it has stopped growing, as a later push_back
    // could move its elements.
    for (std::size_t i = 0; i < records.size(); ++i)
        sources.push_back({"download " + std::to_string(i + 1), &records[i]});
    CampaignResult result = BuildCampaign(sources);
    made.emplace_back(samples * 10 + static_cast<std::size_t>(deviceType),
                      std::move(*result.campaign));
    return made.back().second;
}

void BM_PeriodsHourly(benchmark::State& state, std::int32_t deviceType, std::size_t samples) {
    const Campaign& campaign = CampaignOf(deviceType, samples);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputePeriods(campaign, PeriodLength::Hour));
    // Counts samples rather than iterations, so the reported rate is samples per second and
    // compares across sizes.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples));
}

void BM_PeriodsLdenDays(benchmark::State& state, std::size_t samples) {
    const Campaign& campaign = CampaignOf(kDeviceTypeSound, samples);
    const DayRating rating = PresetRating(DayPreset::Lden);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeSurveyDays(campaign, rating));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples));
}

// The same with an exclusion: the flags of the kept samples, then both listings.
void BM_PeriodsWithExclusion(benchmark::State& state, std::size_t samples) {
    const Campaign& campaign = CampaignOf(kDeviceTypeSound, samples);
    SurveyMark mark;
    // For a million samples the mark runs from index 333,333 to 500,000, about a sixth of the
    // campaign.
    mark.from = campaign.samples[samples / 3].instant;
    mark.to = campaign.samples[samples / 2].instant;
    const std::vector<SurveyMark> marks{mark};
    const DayRating rating = PresetRating(DayPreset::Lden);
    for (auto _ : state) {
        const std::vector<bool> kept = KeptByMarks(campaign, marks);
        benchmark::DoNotOptimize(ComputePeriods(campaign, PeriodLength::Hour, &kept));
        benchmark::DoNotOptimize(ComputeSurveyDays(campaign, rating, &kept));
    }
}

// These sit at namespace scope because BENCHMARK_CAPTURE wraps its arguments in a lambda without
// captures, which could not read locals.
const std::size_t kLargest = RecordTypeOf(kDeviceTypeSound)->mostSamples;
const std::size_t kLargestLight = RecordTypeOf(kDeviceTypeLight)->mostSamples;

BENCHMARK_CAPTURE(BM_PeriodsHourly, campaign_sound, kDeviceTypeSound, kCampaignSamples)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeriodsHourly, campaign_light, kDeviceTypeLight, kCampaignSamples)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeriodsLdenDays, campaign, kCampaignSamples)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeriodsWithExclusion, campaign, kCampaignSamples)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeriodsHourly, largest_sound, kDeviceTypeSound, kLargest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeriodsHourly, largest_light, kDeviceTypeLight, kLargestLight)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PeriodsLdenDays, largest, kLargest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
