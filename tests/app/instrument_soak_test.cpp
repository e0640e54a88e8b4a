#include <gtest/gtest.h>

#include <malloc.h>

#include "instrument_fixture.h"

namespace tessaro::test::instrument {
namespace {

// Bytes the program holds on the heap now.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

class SoakTest : public InstrumentTest {
protected:
    // Runs the frame's timers for `seconds` simulated seconds: timer 2 every 100 ms, timer 1
    // every 500 ms, the device watcher with timer 2. Every `failEvery` seconds the meter misses
    // one exchange, so the device is closed and opened again by the next poll.
    void Run(std::uint32_t seconds, std::uint32_t failEvery) {
        for (std::uint32_t s = 0; s < seconds; ++s) {
            if (failEvery != 0 && s % failEvery == failEvery / 2)
                meters->Meter(0).Faults.failNextCalls = 1;
            for (int tick = 1; tick <= 10; ++tick) {
                clock.Advance(100);
                controller->OnTimer2();
                if (tick % 5 == 0) {
                    const std::int64_t before = Workflows().LastPollTick();
                    controller->OnTimer1();
                    if (Workflows().LastPollTick() != before)
                        ++polls;
                }
            }
            controller->OnDeviceEvents();
        }
    }

    std::size_t polls = 0;
};

struct SoakCase {
    const char* name;
    bool withMeterView;   // the Meter view redraws at every poll
    std::uint32_t hours;  // measured after the first hour
    friend void PrintTo(const SoakCase& c, std::ostream* os) { *os << c.name; }
};

class SoakRunTest : public SoakTest, public ::testing::WithParamInterface<SoakCase> {};

// Auto Refresh at 1 s, with an hourly missed exchange, leaves the open handles and the heap where
// they were after the first hour.
TEST_P(SoakRunTest, AutoRefreshLeavesHandlesAndHeapAsTheyWere) {
    constexpr std::uint32_t kHour = 3600;
    const std::uint32_t measured = (GetParam().hours - 1) * kHour;
    AddMeter(kDeviceTypeSound, 100);
    if (!GetParam().withMeterView)
        frame.DestroyViews();
    frame.app.EnAutoReadParam = 1;
    frame.app.ReadParamInterval = 1;
    ConnectOne();
    controller->AutoRefreshChanged();

    Run(kHour, kHour);
    const std::size_t handles = meters->OpenHandles();
    const std::size_t heap = HeapInUse();
    polls = 0;

    Run(measured, kHour);
    // One poll a second, less the ones after a reopen (its 300 ms settle moves the tick on).
    const std::size_t reopens = GetParam().hours - 1;
    EXPECT_GE(polls, measured - 2 * reopens);
    EXPECT_LE(polls, measured);
    EXPECT_TRUE(Workflows().StatusOk());
    EXPECT_EQ(handles, 1u);
    EXPECT_EQ(meters->OpenHandles(), handles);
    const std::size_t after = HeapInUse();
    constexpr std::size_t kTolerance = 64 * 1024;
    EXPECT_LE(after, heap + kTolerance) << "heap grew from " << heap << " to " << after;
    EXPECT_TRUE(Shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Days, SoakRunTest,
                         ::testing::Values(SoakCase{"DayWithoutViews", false, 25},
                                           SoakCase{"TwoHoursWithTheMeterView", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaro::test::instrument
