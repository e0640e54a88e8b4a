/*
 * Tests joining several recordings into one campaign: a single timeline of samples in time order,
 * split into stretches wherever there is a gap. Records are built from Berlin wall-clock times, so
 * each test sets that zone before making one. Most then go through Build, which gives the
 * recordings the names that results and error messages are checked for. The cases cover repeated,
 * conflicting and empty recordings, the hourly periods computed from a campaign, and cutting it to
 * a time range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/tz_guard.h"
#include "report/local_clock.h"
#include "report/survey_campaign.h"
#include "report/survey_periods.h"
#include "survey_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::Join;
using test::Repeat;
using test::SoundMinutes;
using test::TzGuard;

// The sources carry the record pointers as given, so the records must outlive the call. Order is
// kept as passed, which lets a test hand them over out of time order.
CampaignResult Build(const std::vector<std::pair<std::string, const RecordData*>>& records) {
    std::vector<CampaignSource> sources;
    for (const auto& [name, record] : records)
        sources.push_back({name, record});
    return BuildCampaign(sources);
}

TEST(Campaign, ADuplicatedDownloadCountsOnceAndAGapStaysAGap) {
    TzGuard tz(test::kBerlin);
    // The first download: 10:00-10:59. The second repeats it and goes on to 11:29. A third
    // recording from 13:00 to 13:59 after a gap.
    std::vector<float> first;
    // The levels cycle from 50 to 56 dB, so a repeat laid one minute off would disagree with the
    // first download.
    for (int k = 0; k < 60; ++k)
        first.push_back(50.0f + static_cast<float>(k % 7));
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), first);
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Join(first, Repeat(65.0f, 30)));
    const RecordData c = SoundMinutes(Device(2027, 1, 4, 13, 0, 0), Repeat(45.0f, 60));
    // The latest recording is passed first, yet must come last in the result.
    const CampaignResult result = Build({{"c.TRec", &c}, {"a.TRec", &a}, {"b.TRec", &b}});
    ASSERT_TRUE(result.campaign) << result.error;
    const Campaign& campaign = *result.campaign;
    // The 60 repeated minutes count once: 90 samples from 10:00 to 11:29 and 60 from 13:00 make
    // 150.
    EXPECT_EQ(campaign.samples.size(), 150u);
    ASSERT_EQ(campaign.recordings.size(), 3u);
    EXPECT_EQ(campaign.recordings.back().name, "c.TRec");
    // Two stretches: the gap from 11:30 to 13:00 is never bridged.
    ASSERT_EQ(campaign.stretchStarts, (std::vector<std::size_t>{0, 90}));
    // Strictly rising instants also rule out a duplicate left in the timeline.
    for (std::size_t i = 1; i < campaign.samples.size(); ++i)
        EXPECT_LT(campaign.samples[i - 1].instant, campaign.samples[i].instant);

    // The hours from 10:00 to 13:00 give four periods. The hour at 12:00 lies in the gap but keeps
    // its place with count 0, and the 30 samples from 11:00 cover 50 % of theirs.
    const PeriodsResult periods = ComputePeriods(campaign, PeriodLength::Hour);
    ASSERT_EQ(periods.periods.size(), 4u);
    const std::vector<std::size_t> counts{60, 30, 0, 60};
    const std::vector<double> coverage{100, 50, 0, 100};
    for (std::size_t h = 0; h < 4; ++h) {
        EXPECT_EQ(periods.periods[h].count, counts[h]) << h;
        EXPECT_DOUBLE_EQ(periods.periods[h].coverage, coverage[h]) << h;
    }
    // Each sample weighs its 60 seconds. The 10:00 hour holds just the first download's levels, as
    // the 65 dB minutes start at 11:00.
    std::vector<std::pair<double, double>> hour;
    for (const float v : first)
        hour.emplace_back(v, 60);
    EXPECT_NEAR(*periods.periods[0].level, test::DirectLeq(hour), 1e-9);
}

TEST(Campaign, RecordingsThatDisagreeAreRefusedNamingBoth) {
    TzGuard tz(test::kBerlin);
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 60));
    // The same times, one reading different.
    std::vector<float> changed = Repeat(50.0f, 60);
    // Sample 42 is the minute 10:42:00, the time the message must give. A difference of 0.1 dB is
    // enough to refuse.
    changed[42] = 50.1f;
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), changed);
    // Overlapping times, samples half a minute apart from the first one's.
    const RecordData shifted =
        test::MakeRecord(kDeviceTypeSound, Repeat(50.0f, 10), Device(2027, 1, 4, 10, 20, 30), 1, 1);
    // The light and the C-weighted recordings lie on other days, so no overlap can be the reason
    // for refusing them.
    const RecordData light =
        test::MakeRecord(kDeviceTypeLight, {100.0f}, Device(2027, 1, 5, 10, 0, 0), 1, 1);
    const RecordData cWeighted =
        SoundMinutes(Device(2027, 1, 6, 10, 0, 0), Repeat(50.0f, 5), /*c=*/true);

    struct Case {
        const RecordData* other;
        const char* otherName;
        // A fragment the message must contain, which ties the refusal to its own reason.
        const char* says;
    };
    for (const Case& c :
         {Case{&b, "b.TRec", "2027-01-04 10:42:00"}, Case{&shifted, "shifted.TRec", "overlap"},
          Case{&light, "light.TRec", "meter types"}, Case{&cWeighted, "c.TRec", "weightings"}}) {
        const CampaignResult result = Build({{"a.TRec", &a}, {c.otherName, c.other}});
        EXPECT_FALSE(result.campaign) << c.otherName;
        EXPECT_NE(result.error.find("a.TRec"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.otherName), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
    }
}

TEST(Campaign, ARecordingWithoutSamplesJoinsWithoutTakingPart) {
    TzGuard tz(test::kBerlin);
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 3));
    // It starts an hour before the other recording and is passed first, yet it is listed last,
    // because it has no first sample to be ordered by.
    const RecordData empty = SoundMinutes(Device(2027, 1, 4, 9, 0, 0), {});
    const CampaignResult result = Build({{"empty.TRec", &empty}, {"a.TRec", &a}});
    ASSERT_TRUE(result.campaign) << result.error;
    EXPECT_EQ(result.campaign->samples.size(), 3u);
    EXPECT_EQ(result.campaign->recordings.front().name, "a.TRec");
    EXPECT_FALSE(result.campaign->recordings.back().first);
}

TEST(Campaign, KeepBetweenCutsTheTimelineAndItsStretches) {
    TzGuard tz(test::kBerlin);
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 10));
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 12, 0, 0), Repeat(55.0f, 10));
    // The samples run from 10:00 to 10:09 and from 12:00 to 12:09. Cutting at 10:05 and 12:02
    // leaves five and three, so the sample at the end time itself is kept, unlike with a mark's
    // range. The second stretch then starts at index 5 instead of 10.
    Campaign campaign = test::CampaignOf({&a, &b});
    KeepBetween(campaign, InstantOfWall(Device(2027, 1, 4, 10, 5, 0)),
                InstantOfWall(Device(2027, 1, 4, 12, 2, 0)));
    EXPECT_EQ(campaign.samples.size(), 5u + 3u);
    EXPECT_EQ(campaign.stretchStarts, (std::vector<std::size_t>{0, 5}));
}

}  // namespace
}  // namespace tessaro
