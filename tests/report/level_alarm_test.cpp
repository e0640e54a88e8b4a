/*
 * Plays timed readings into a level alarm and compares the events it returns with short texts. One
 * helper builds steady stretches of readings, another joins them, and a third feeds them in order
 * to a single alarm, so the hold and the raised state carry over from one reading to the next.
 * Gaps are told to the alarm just before the reading they precede, because their effect shows only
 * in how that reading is judged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/level_alarm.h"

namespace tessaro {
namespace {

// Readings as (seconds, value); the events as "t:raised high" strings, so a table reads plainly.
std::vector<std::string> Feed(AlarmLimits limits, const std::vector<std::pair<double, double>>& in,
                              std::vector<double> gapsBefore = {}) {
    LevelAlarm alarm(limits);
    std::vector<std::string> out;
    for (const auto& [t, v] : in) {
        for (double g : gapsBefore) {
            // Exact comparison of doubles works here because the times are whole numbers. A gap
            // time that equals no reading's time is not passed on at all.
            if (g == t)
                alarm.Gap();
        }
        // The alarm takes whole milliseconds while the tables are in seconds, so 11 becomes 11000.
        for (const AlarmEvent& e : alarm.Feed(static_cast<std::int64_t>(t * 1000), v)) {
            out.push_back(std::to_string(static_cast<int>(t)) + ":" +
                          std::string(AlarmWhatText(e.what)) + " " +
                          std::string(AlarmSideText(e.side)));
        }
    }
    return out;
}

std::vector<std::pair<double, double>> Steady(double from, double to, double step, double v) {
    std::vector<std::pair<double, double>> r;
    // The small allowance keeps the end point in when repeated adding of the step lands a hair
    // above it. Both ends are included: 4 to 7 by 1 gives four readings.
    for (double t = from; t <= to + 1e-9; t += step)
        r.emplace_back(t, v);
    return r;
}

template <typename... Parts>
std::vector<std::pair<double, double>> Join(Parts... parts) {
    std::vector<std::pair<double, double>> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

TEST(LevelAlarm, RaisesOnceAfterTheHoldAndClearsOnce) {
    // The time above must exceed the hold, not just reach it: at t=10 exactly 10 s have passed and
    // nothing is raised, at t=11 it is. Clearing needs no hold and comes with the first reading
    // below.
    const AlarmLimits limits{85.0, std::nullopt, 10};
    // Above from t=0 to t=20 every second, then back below.
    const auto events = Feed(limits, Join(Steady(0, 20, 1, 90), Steady(21, 30, 1, 70)));
    EXPECT_EQ(events, (std::vector<std::string>{"11:raised high", "21:cleared high"}));
}

TEST(LevelAlarm, ShortExcursionsRaiseNothing) {
    const AlarmLimits limits{85.0, 40.0, 10};
    // Nine seconds above, a dip, nine more: never above for longer than the hold.
    const auto events =
        Feed(limits, Join(Steady(0, 9, 1, 90), Steady(10, 10, 1, 80), Steady(11, 20, 1, 90),
                          Steady(21, 30, 1, 30), Steady(31, 31, 1, 50)));
    EXPECT_TRUE(events.empty());
}

TEST(LevelAlarm, TableOfHoldsLimitsAndSides) {
    struct Case {
        const char* what;
        AlarmLimits limits;
        std::vector<std::pair<double, double>> readings;
        std::vector<std::string> expected;
    };
    // With a hold of 0 the first reading past the limit raises at once, though no time has passed
    // yet. In the jump case the high alarm clears at 4, the low hold starts there, and 7 - 4 = 3
    // is the first span longer than 2.
    const std::vector<Case> cases = {
        {"hold 0 raises at the first reading past the limit",
         {85.0, std::nullopt, 0},
         {{0, 80}, {1, 86}, {2, 80}},
         {"1:raised high", "2:cleared high"}},
        {"exactly at the limit is not past it", {85.0, 40.0, 0}, {{0, 85}, {1, 40}}, {}},
        {"the hold counts from the first reading past the limit, at a 5 s poll",
         {85.0, std::nullopt, 10},
         {{0, 90}, {5, 90}, {10, 90}, {15, 90}},
         {"15:raised high"}},
        {"low side",
         {std::nullopt, 40.0, 3},
         Join(Steady(0, 5, 1, 35), Steady(6, 6, 1, 45)),
         {"4:raised low", "6:cleared low"}},
        {"a jump from high to low clears one and starts the other's hold",
         {85.0, 40.0, 2},
         Join(Steady(0, 3, 1, 90), Steady(4, 7, 1, 30)),
         {"3:raised high", "4:cleared high", "7:raised low"}},
        {"no limits, no alarms", {std::nullopt, std::nullopt, 0}, Steady(0, 5, 1, 1000), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Feed(c.limits, c.readings), c.expected) << c.what;
}

TEST(LevelAlarm, AGapRestartsTheHoldButKeepsARaisedAlarm) {
    // Without the gap the second stretch would count from t=0 and raise at t=30.
    const AlarmLimits limits{85.0, std::nullopt, 10};
    // 8 s above, a gap, 8 s above again: 16 s of readings above but never 10 s known.
    EXPECT_TRUE(Feed(limits, Join(Steady(0, 8, 1, 90), Steady(30, 38, 1, 90)), {30}).empty());
    // Raised, then a gap: still raised, cleared by the first reading below.
    EXPECT_EQ(Feed(limits, Join(Steady(0, 12, 1, 90), Steady(40, 41, 1, 90), Steady(42, 42, 1, 50)),
                   {40}),
              (std::vector<std::string>{"11:raised high", "42:cleared high"}));
}

TEST(LevelAlarm, NonFiniteReadingsAndHoldsAreHarmless) {
    LevelAlarm alarm(AlarmLimits{85.0, 40.0, std::nan("")});
    EXPECT_TRUE(alarm.Feed(0, std::nan("")).empty());
    // The infinite reading is above 85 and no hold is in force, so it would raise here if it were
    // compared with the limit; it has to be ignored before that.
    EXPECT_TRUE(alarm.Feed(1, INFINITY).empty());
    // A NaN hold counts as none.
    EXPECT_EQ(alarm.Feed(2, 90).size(), 1u);
}

}  // namespace
}  // namespace tessaro
