#include <gtest/gtest.h>

#include "instrument_fixture.h"

namespace tessaro::test::instrument {
namespace {

class TimerTest : public InstrumentTest {
protected:
    // Runs timer 1 every 500 ms for `ms` milliseconds and returns the times (ms since the call)
    // at which it polled.
    std::vector<std::uint32_t> PollTimes(std::uint32_t ms) {
        std::vector<std::uint32_t> polls;
        const std::uint32_t start = clock.TickMs();
        for (std::uint32_t t = 500; t <= ms; t += 500) {
            clock.Advance(500);
            const std::int64_t before = Workflows().LastPollTick();
            controller->OnTimer1();
            if (Workflows().LastPollTick() != before)
                polls.push_back(clock.TickMs() - start);
        }
        return polls;
    }

    // Runs timer 2 every 100 ms for `ms` milliseconds and returns the lamp after each tick.
    std::vector<int> LampTicks(std::uint32_t ms) {
        std::vector<int> lamps;
        for (std::uint32_t t = 100; t <= ms; t += 100) {
            clock.Advance(100);
            controller->OnTimer2();
            lamps.push_back(controller->StatusIcon());
        }
        return lamps;
    }

    void ConnectAndSettle(std::int32_t interval) {
        AddMeter(kDeviceTypeSound, 10);
        frame.app.EnAutoReadParam = 1;
        frame.app.ReadParamInterval = interval;
        ConnectOne();
        controller->AutoRefreshChanged();
    }
};

struct CadenceCase {
    std::int32_t interval;
    std::vector<std::uint32_t> polls;  // over 7 seconds
    friend void PrintTo(const CadenceCase& c, std::ostream* os) { *os << c.interval << " s"; }
};

class CadenceTest : public TimerTest, public ::testing::WithParamInterface<CadenceCase> {};

// A poll at the first tick, then on the first tick at least `interval` whole seconds later.
TEST_P(CadenceTest, PollsEveryIntervalFromTheHalfSecondTicks) {
    ConnectAndSettle(GetParam().interval);
    EXPECT_EQ(PollTimes(7000), GetParam().polls);
    EXPECT_TRUE(Workflows().StatusOk());
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, CadenceTest,
    ::testing::Values(CadenceCase{1, {500, 1500, 2500, 3500, 4500, 5500, 6500}},
                      CadenceCase{3, {500, 3500, 6500}}),
    [](const auto& info) { return "Every" + std::to_string(info.param.interval) + "s"; });

TEST_F(TimerTest, ChangingTheIntervalPollsAtTheNextTick) {
    ConnectAndSettle(3);
    EXPECT_EQ(PollTimes(1000), (std::vector<std::uint32_t>{500}));
    frame.app.ReadParamInterval = 1;
    frame.AutoRefreshChanged();  // the view resets LastPollTick through its host
    EXPECT_EQ(PollTimes(2000), (std::vector<std::uint32_t>{500, 1500}));
}

TEST_F(TimerTest, SwitchingAutoRefreshOffAndOn) {
    ConnectAndSettle(1);
    frame.app.EnAutoReadParam = 0;
    frame.AutoRefreshChanged();
    EXPECT_TRUE(PollTimes(5000).empty());
    frame.app.EnAutoReadParam = 1;
    frame.AutoRefreshChanged();
    EXPECT_EQ(PollTimes(1000), (std::vector<std::uint32_t>{500}));
}

// Polling is held off during a transfer by the workflows themselves (their own tests); here the
// timer must not poll without a meter or with Auto Refresh switched off.
TEST_F(TimerTest, NoPollWhileNotConnectedOrSwitchedOff) {
    AddMeter(kDeviceTypeLight, 10);
    EXPECT_TRUE(PollTimes(3000).empty());
    EXPECT_EQ(meters->OpenHandles(), 0u);
    ConnectOne();
    frame.app.EnAutoReadParam = 0;
    controller->AutoRefreshChanged();
    EXPECT_TRUE(PollTimes(3000).empty());
}

TEST_F(TimerTest, AFailedPollClosesAndTheNextReopens) {
    ConnectAndSettle(1);
    sim::SimMeter& meter = meters->Meter(0);
    meter.Faults.failNextCalls = 1;
    PollTimes(500);
    EXPECT_FALSE(Workflows().StatusOk());
    EXPECT_EQ(meters->OpenHandles(), 0u);
    EXPECT_EQ(Link().Connected(), 1);
    PollTimes(1000);
    EXPECT_TRUE(Workflows().StatusOk());
    EXPECT_EQ(meters->OpenHandles(), 1u);
}

// Connected with Auto Refresh on, the lamp blinks: picture 1 until more than 500 ms have passed,
// picture 7 until more than 300 ms more have passed, so a 100 ms timer shows 6 ticks on and 4
// off. It lights when Auto Refresh is confirmed, one tick before the timer's first.
TEST_F(TimerTest, LampBlinksFiveHundredOnThreeHundredOff) {
    LampTicks(100);
    EXPECT_EQ(controller->StatusIcon(), 8);  // no device
    ConnectAndSettle(1);
    EXPECT_EQ(LampTicks(2000),
              (std::vector<int>{1, 1, 1, 1, 1, 7, 7, 7, 7, 1, 1, 1, 1, 1, 1, 7, 7, 7, 7, 1}));
    // The picture is handed to the pane only when it changes: 8, then 1 7 1 7 1.
    EXPECT_EQ(frame.lampChanges, 6);
}

TEST_F(TimerTest, LampAfterAFailedPollAndAfterDisconnect) {
    ConnectAndSettle(1);
    LampTicks(300);
    ASSERT_EQ(controller->StatusIcon(), 1);
    meters->Meter(0).Faults.failNextCalls = 1000;
    PollTimes(500);
    ASSERT_FALSE(Workflows().StatusOk());
    EXPECT_EQ(LampTicks(1000), std::vector<int>(10, 7));
    ASSERT_TRUE(controller->Handle(CommandId::Disconnect));
    EXPECT_EQ(LampTicks(200), std::vector<int>(2, 8));
}

TEST_F(TimerTest, LampStaysStillWithAutoRefreshOff) {
    ConnectAndSettle(1);
    LampTicks(200);
    ASSERT_EQ(controller->StatusIcon(), 1);
    frame.app.EnAutoReadParam = 0;
    frame.AutoRefreshChanged();  // the view lets the lamp follow the switch
    EXPECT_EQ(controller->StatusIcon(), 7);
    EXPECT_EQ(LampTicks(2000), std::vector<int>(20, 7));
}

TEST_F(TimerTest, StartRunsTimersOneAndTwoAndStopEndsThem) {
    AddMeter(kDeviceTypeLight, 0);
    ConnectOne();
    controller->Start();
    EXPECT_TRUE(controller->TimersRunning());
    controller->Stop();
    EXPECT_FALSE(controller->TimersRunning());
    EXPECT_EQ(meters->OpenHandles(), 0u);
    EXPECT_EQ(Link().Connected(), 1);
}

}  // namespace
}  // namespace tessaro::test::instrument
