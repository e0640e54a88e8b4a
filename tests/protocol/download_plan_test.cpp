/*
 * Checks how a claimed sample count is turned into packets, percentages and pauses. PlanDownload
 * makes the plan, PlanStep picks one packet of it and ProgressText words that step, so the table
 * test follows a download through all three without a meter.
 */
#include "protocol/download_plan.h"

#include <gtest/gtest.h>

#include "model/device_type.h"

namespace tessaro {
namespace {

// Light packets hold 20 samples and sound packets 30, so 25 light samples need 2 packets with 5 in
// the last. Large claims are cut: 25000 light samples become 21336, which is 1066 full packets and
// one of 16.
TEST(DownloadPlan, PacketsSamplesAndPercent) {
    struct {
        std::int32_t type;
        std::size_t claimed;
        std::size_t total, packets;
        std::size_t lastSamples;
        std::vector<std::string> texts;  // of the first steps
    } const cases[] = {
        {kDeviceTypeLight, 25, 25, 2, 5, {"80%(20/25)", "100%(25/25)"}},
        {kDeviceTypeSound, 60, 60, 2, 30, {"50%(30/60)", "100%(60/60)"}},
        {kDeviceTypeSound, 1, 1, 1, 1, {"100%(1/1)"}},
        {kDeviceTypeSound, 3001, 3001, 101, 1, {"1%(30/3001)"}},  // 0.99 + 0.5 raised to 1
        {kDeviceTypeLight, 25000, 21336, 1067, 16, {"1%(20/21336)"}},
        {kDeviceTypeSound, 65535, 32512, 1084, 22, {}},
        {kDeviceTypeSound, 0, 0, 0, 0, {}},
        {3, 100, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.claimed));
        const DownloadPlan plan = PlanDownload(c.type, c.claimed);
        EXPECT_EQ(plan.total, c.total);
        EXPECT_EQ(plan.packets, c.packets);
        EXPECT_EQ(plan.Truncated(), c.total < c.claimed);
        // With no packets, packets - 1 would wrap round to a huge unsigned index.
        if (c.packets > 0) {
            EXPECT_EQ(PlanStep(plan, c.packets - 1).samples, c.lastSamples);
        }
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(ProgressText(plan, PlanStep(plan, i)), c.texts[i]);
        }
    }
}

TEST(DownloadPlan, PercentNeverBelowOne) {
    const DownloadPlan plan = PlanDownload(kDeviceTypeLight, 21336);
    // 20 of 21336 samples is about 0.09 percent, which plain rounding would show as 0.
    EXPECT_EQ(PlanStep(plan, 0).percent, 1);
}

TEST(DownloadPlan, PacingWaits) {
    struct {
        std::size_t packets;
        bool last;
        int ms;
    } const cases[] = {
        {1000, false, 10}, {1000, true, 100}, {2, false, 800}, {400, false, 10}, {100, false, 30},
    };
    for (const auto& c : cases) {
        DownloadPlan plan;
        plan.packets = c.packets;
        EXPECT_EQ(PacingWaitMs(plan, c.last), c.ms) << c.packets;
    }
}

}  // namespace
}  // namespace tessaro
