// The live alarm's settings as the window and the command line take them: one rule for both.
#include <gtest/gtest.h>

#include "../support/decimal_comma_locale.h"
#include "report/alarm_settings.h"

namespace tessaro {
namespace {

TEST(AlarmSettingsTest, ProblemsAreSaidAndSoundSettingsPass) {
    struct Case {
        AlarmSettings settings;
        const char* problem;  // a part of the message, empty for none
    };
    // The NaN hold has a row of its own because every ordering comparison with NaN is false: a
    // range check written only as "below the least or above the most" would let it through.
    const Case cases[] = {
        {{85.0, 40.0, 10}, ""},
        {{std::nullopt, std::nullopt, 0}, ""},
        {{85.0, std::nullopt, 10}, ""},
        {{std::nullopt, 90.0, 10}, ""},  // no meter yet: only the sides given
        {{85.0, 85.0, 10}, "low limit must be below"},
        {{40.0, 85.0, 10}, "low limit must be below"},
        {{85.0, 40.0, -1}, "hold time"},
        {{85.0, 40.0, 86401}, "hold time"},
        {{85.0, 40.0, std::numeric_limits<double>::quiet_NaN()}, "hold time"},
        {{1e9, std::nullopt, 10}, "A limit must be a number"},
        {{std::numeric_limits<double>::infinity(), std::nullopt, 10}, "A limit must be"},
    };
    for (const Case& c : cases) {
        const std::string problem = AlarmSettingsProblem(c.settings);
        // An empty expectation needs its own branch, since find("") succeeds at position 0 in any
        // string and would accept every message.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(AlarmSettingsTest, AUserLimitIsComparedWithTheMetersOtherSide) {
    const AlarmLimits meter{85.0, 35.0, 0};
    // Only the low side is given, so 90 is held against the meter's high of 85 and refused. The
    // next line does the same with a high of 30 under the meter's low of 35.
    EXPECT_NE(AlarmSettingsProblem({std::nullopt, 90.0, 10}, meter), "");
    EXPECT_NE(AlarmSettingsProblem({30.0, std::nullopt, 10}, meter), "");
    // With both sides given the meter has no say: 90 is below 95 and passes, though it lies above
    // the meter's 85.
    EXPECT_EQ(AlarmSettingsProblem({95.0, 90.0, 10}, meter), "");
    EXPECT_EQ(AlarmSettingsProblem({std::nullopt, 40.0, 10}, meter), "");
}

TEST(AlarmSettingsTest, TheMetersLimitsServeWhereTheUserGaveNone) {
    const AlarmLimits meter{90.0, 30.0, 0};
    const AlarmLimits both = EffectiveLimits({80.0, std::nullopt, 5}, meter);
    EXPECT_EQ(both.high, 80.0);
    EXPECT_EQ(both.low, 30.0);
    // The hold comes from the user's settings (5), not from the meter's 0. Limits fall back side
    // by side, the hold does not.
    EXPECT_EQ(both.holdSeconds, 5);
    const AlarmLimits none = EffectiveLimits({}, AlarmLimits{std::nullopt, std::nullopt, 0});
    EXPECT_FALSE(none.high);
    EXPECT_FALSE(none.low);
    EXPECT_EQ(none.holdSeconds, 10);
}

TEST(AlarmSettingsTest, TypedNumbersTakeAPointOrACommaWhateverTheLocale) {
    test::DecimalCommaLocale comma;
    struct Case {
        const char* text;
        std::optional<double> value;
        // Tells an empty box from an unreadable one, as neither has a value: "" gives no value and
        // bad false, "8 5" gives no value and bad true.
        bool bad;
    };
    const Case cases[] = {
        {"85", 85.0, false},          {" 85.5 ", 85.5, false},     {"85,5", 85.5, false},
        {"-3", -3.0, false},          {"+2", 2.0, false},          {"", std::nullopt, false},
        {"   ", std::nullopt, false}, {"8 5", std::nullopt, true}, {"85dB", std::nullopt, true},
        {"1e3", std::nullopt, true},  {".", std::nullopt, true},   {"--1", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const TypedNumber n = ParseTypedNumber(c.text);
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.bad, c.bad) << c.text;
    }
}

}  // namespace
}  // namespace tessaro
