// A campaign's rows for the record list and the trend: in time order, numbered, with a break
// where each stretch after a gap begins, also under a browse.
#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "report/record_list.h"
#include "report/survey_campaign.h"
#include "survey_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::Repeat;
using test::SoundMinutes;

TEST(CampaignRows, ThreeDownloadsWithAGapAndADuplicateBreakOnceAtTheGap) {
    test::TzGuard tz(test::kBerlin);
    // 10:00-10:59, the same hour again (downloaded twice), then 13:00-13:29.
    const RecordData a = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 60));
    const RecordData again = SoundMinutes(Device(2027, 1, 4, 10, 0, 0), Repeat(50.0f, 60));
    const RecordData b = SoundMinutes(Device(2027, 1, 4, 13, 0, 0), Repeat(60.0f, 30));
    const Campaign c = test::CampaignOf({&a, &again, &b});

    const CampaignRows all = FillCampaignRows(c, std::nullopt);
    ASSERT_EQ(all.rows.RowsShown(), 90u);
    EXPECT_EQ(all.breaks, std::vector<int>{60});
    EXPECT_EQ(all.rows.table.cells[0], u"1");
    EXPECT_EQ(all.rows.table.cells[60 * 3 + 1], u"04/01/27 13:00:00");
    EXPECT_EQ(all.rows.table.cells[60 * 3 + 2], u"60.0");
    EXPECT_EQ(all.rows.table.cells[89 * 3], u"90");
    EXPECT_EQ(all.rows.sampleStep, 60u);

    // A browse from 10:30 to 13:10: the gap still breaks the trend, counted from the browse.
    const BrowseBounds bounds{all.rows.times[30], all.rows.times[70]};
    const CampaignRows browsed = FillCampaignRows(c, bounds);
    EXPECT_EQ(browsed.rows.RowsShown(), 41u);
    EXPECT_EQ(browsed.breaks, std::vector<int>{30});
    // A browse that starts on the gap's far side has nothing to break from.
    const CampaignRows after =
        FillCampaignRows(c, BrowseBounds{all.rows.times[60], all.rows.times[89]});
    EXPECT_TRUE(after.breaks.empty());
}

}  // namespace
}  // namespace tessaro
