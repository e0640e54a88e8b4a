/*
 * Checks which points of a live curve each time window returns, how gaps are stored among the
 * readings, and what happens when the series is full. A window is measured back from the newest
 * point, so what it returns changes with each later reading.
 */
#include <gtest/gtest.h>

#include "report/live_series.h"

namespace tessaro {
namespace {

TEST(LiveSeries, WindowsEndWithTheNewestAndGapsBreakTheCurveOnce) {
    LiveSeries s;
    for (std::time_t t = 0; t < 7200; ++t)
        s.Add(t, 50);
    s.Gap(7200);
    s.Gap(7201);  // a gap that goes on is one break
    s.Add(7300, 60);
    // The newest time is 7300 and ten minutes are 600 s, so the window starts at 6700: 500
    // readings, one gap and the last reading make 502.
    const auto ten = s.InWindow(LiveSeries::Window::TenMinutes);
    // 6700..7199, the gap, the reading at 7300.
    ASSERT_EQ(ten.size(), 502u);
    EXPECT_EQ(ten.front().time, 6700);
    EXPECT_FALSE(ten[500].value.has_value());
    EXPECT_EQ(ten.back().value, 60);
    EXPECT_EQ(s.InWindow(LiveSeries::Window::OneHour).front().time, 3700);
    EXPECT_EQ(s.InWindow(LiveSeries::Window::Day).size(), s.Size());
    EXPECT_EQ(s.InWindow(LiveSeries::Window::Session).size(), 7202u);
}

TEST(LiveSeries, AWindowNeverOpensOnAGapAndAClockSetBackKeepsTheOrder) {
    LiveSeries s;
    s.Gap(5);  // nothing yet to break from
    EXPECT_TRUE(s.Empty());
    s.Add(100, 1);
    s.Gap(101);
    s.Add(1000, 2);
    const auto ten = s.InWindow(LiveSeries::Window::TenMinutes);
    ASSERT_EQ(ten.size(), 1u);
    EXPECT_EQ(ten.front().time, 1000);
    s.Add(900, 3);  // the PC's clock went back
    EXPECT_EQ(s.LastTime(), 1000);
}

TEST(LiveSeries, ASessionKeepsAtMostItsLimit) {
    LiveSeries s;
    // Ten more than the limit go in, so the ten oldest, times 0 to 9, must have been dropped.
    for (std::size_t i = 0; i < LiveSeries::kMostPoints + 10; ++i)
        s.Add(static_cast<std::time_t>(i), 1);
    EXPECT_EQ(s.Size(), LiveSeries::kMostPoints);
    EXPECT_EQ(s.InWindow(LiveSeries::Window::Session).front().time, 10);
}

}  // namespace
}  // namespace tessaro
