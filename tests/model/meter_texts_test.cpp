/*
 * Checks how raw meter blocks become the texts and flags shown to the user. StatusToDisplay turns
 * a status block into the live reading with its range and alarm flags, ParamToText turns a
 * parameter block into one text per setting, and LuxAlarmLimits and RoundHalfUp are the arithmetic
 * helpers tested beside them. The tests that compare date texts hold a TzGuard while converting,
 * because device times are formatted through the local time zone.
 */
#include "model/meter_texts.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/meter_status.h"

namespace tessaro {
namespace {

using test::TzGuard;

// The default limits span the whole 32-bit range, so tests about the reading can ignore the
// alarms.
MeterStatus LightStatus(std::uint32_t lux, std::uint8_t unit, std::uint32_t low = 0,
                        std::uint32_t high = 0xFFFFFFFF) {
    MeterStatus s;
    s.SetLuxValue(lux);
    s.SetLuxUnit(unit);
    s.SetLuxAlarmLow(low);
    s.SetLuxAlarmHigh(high);
    return s;
}

TEST(StatusToDisplay, LightReadingAndRange) {
    // Lux below 2000 is shown whole, from 2000 divided by 10 and from 20000 by 100, with the range
    // counting those steps. Digits are cut, not rounded, so 19999 gives 1999, and 300000 would
    // give 3000 but stops at 1999. Foot-candles are lux divided by about 10.764: 21528 lux is
    // 2000.02 fc, shown as 200 in range 1. A million lux is still range 1 in foot-candles, capped
    // at 1999.
    struct {
        std::uint32_t lux;
        std::uint8_t unit;
        const char* value;
        std::uint8_t range;
    } const cases[] = {
        {0, 0, "   0", 0},
        {1999, 0, "1999", 0},
        {2000, 0, " 200", 1},
        {19999, 0, "1999", 1},
        {20000, 0, " 200", 2},
        {300000, 0, "1999", 2},  // capped
        {1000, 1, " 93.0", 0},   // 92.9 fc + 0.05
        {0, 1, "  0.1", 0},      // the + 0.05 shows even at zero
        {2152, 1, "200.0", 0},   // 199.93 fc: still below 199.95, one decimal
        {2153, 1, " 200", 0},    // 200.02 fc, whole numbers
        {21528, 1, " 200", 1},   // 2000.02 fc, X10
        {1000000, 1, "1999", 1},
        {1000, 0x21, " 93.0", 0},  // only the low nibble selects
                                   // foot-candles
        {1000, 0x12, "1000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lux) + " unit " + std::to_string(c.unit));
        const MeterStatus status = LightStatus(c.lux, c.unit);
        MeterDisplay d;
        StatusToDisplay(&status, &d, kDeviceTypeLight);
        EXPECT_EQ(d.lightValue.Utf8(), c.value);
        EXPECT_EQ(d.lightRange, c.range);
        // The unit byte is passed on whole, so 0x21 stays 0x21 although its low nibble alone
        // selects the conversion.
        EXPECT_EQ(d.lightUnit, c.unit);
        EXPECT_TRUE(d.soundValue.Empty());
    }
}

// Both comparisons include the limit itself, so a reading of 0 with both limits at 0 is under and
// over at once. With unit 1, 700 lux is about 65 fc; comparing that with the low limit of 500
// would raise a false under alarm.
TEST(StatusToDisplay, LightAlarmsCompareRawLux) {
    struct {
        std::uint32_t lux, low, high;
        std::uint8_t unit;
        int under, over;
    } const cases[] = {
        {500, 500, 1000, 0, 1, 0},   // equal to the low limit is under
        {1000, 500, 1000, 0, 0, 1},  // equal to the high limit is over
        {700, 500, 1000, 0, 0, 0},
        {700, 500, 1000, 1, 0, 0},  // foot-candles do not change the comparison
        {0, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        const MeterStatus status = LightStatus(c.lux, c.unit, c.low, c.high);
        MeterDisplay d;
        StatusToDisplay(&status, &d, kDeviceTypeLight);
        EXPECT_EQ(d.lightUnder, c.under) << c.lux;
        EXPECT_EQ(d.lightOver, c.over) << c.lux;
    }
}

// Readings and limits arrive in tenths of a decibel. The limits are rounded to whole decibels
// before the comparison while the reading keeps its tenth, so a reading equal to its raw limit can
// fall on either side of it.
TEST(StatusToDisplay, SoundReadingLimitsAndFlags) {
    struct {
        std::uint16_t value, low, high;
        const char* text;
        int under, over;
    } const cases[] = {
        {655, 300, 655, " 65.5", 0, 0},  // 65.5 rounds to 66: not over
        {655, 300, 650, " 65.5", 0, 1},  // 65 <= 65.5: over
        {300, 295, 900, " 30.0", 1, 0},  // 29.5 rounds to 30 >= 30.0: under
        {1300, 0, 1300, "130.0", 0, 1}, {0, 0, 0, "  0.0", 1, 1},
    };
    for (const auto& c : cases) {
        MeterStatus s;
        s.SetNoiseValue(c.value);
        s.SetNoiseAlarmLow(c.low);
        s.SetNoiseAlarmHigh(c.high);
        // The two levels get different values so that swapping response and weighting would be
        // noticed.
        s.SetSampleLevel(1);
        s.SetNoiseLevel(0);
        MeterDisplay d;
        StatusToDisplay(&s, &d, kDeviceTypeSound);
        EXPECT_EQ(d.soundValue.Utf8(), c.text);
        EXPECT_EQ(d.soundUnder, c.under) << c.value;
        EXPECT_EQ(d.soundOver, c.over) << c.value;
        EXPECT_EQ(d.response, 1);
        EXPECT_EQ(d.weighting, 0);
        EXPECT_TRUE(d.lightValue.Empty());
    }
}

TEST(StatusToDisplay, ClockCountAndClearing) {
    TzGuard tz("UTC");
    MeterStatus s;
    s.SetDeviceTime(86400 + 12 * 3600 + 34 * 60 + 56);
    // The largest 16-bit count must print unsigned and fit its text.
    s.SetRecordCount(65535);
    MeterDisplay d;
    // A display is reused from one status to the next, so a light reading left from before must
    // not survive a sound status.
    d.lightValue.AssignBytes("stale");
    d.soundOver = 7;
    StatusToDisplay(&s, &d, kDeviceTypeSound);
    EXPECT_EQ(d.dateTime.Utf8(), "02/01/1970 12:34:56");
    EXPECT_EQ(d.recordCount.Utf8(), "65535");
    EXPECT_TRUE(d.lightValue.Empty());

    // A null status leaves the display as it was, unlike ParamToText, which clears its texts when
    // the block is null.
    StatusToDisplay(nullptr, &d, kDeviceTypeSound);  // nothing happens
    StatusToDisplay(&s, nullptr, kDeviceTypeSound);
    EXPECT_EQ(d.recordCount.Utf8(), "65535");
}

// Common starting block for the parameter tests. The fields left unset matter too: the start time
// stays empty, and the untouched sample and noise levels read as FAST and A.
MeterParam SampleParam() {
    MeterParam p;
    p.SetAddress(12);
    p.SetSerialNumber("SN12345678");
    p.SetTestName(u"Hall B");
    p.SetTotalRecords(32000);
    p.SetTestRecords(1234);
    p.SetIntervalValue(5);
    p.SetIntervalUnit(1);
    p.SetSettingTime(86400);
    p.SetStartMode(1);
    return p;
}

TEST(ParamToText, Texts) {
    TzGuard tz("UTC");
    MeterParam p = SampleParam();
    MeterParamText t;
    ParamToText(&p, &t, kDeviceTypeSound);
    EXPECT_EQ(t.address.Utf8(), "12");
    EXPECT_EQ(t.serialNumber.Utf8(), "SN12345678");
    EXPECT_EQ(t.testName.Utf8(), "Hall B");
    EXPECT_EQ(t.totalRecords.Utf8(), "32000");
    EXPECT_EQ(t.testRecords.Utf8(), "1234");
    EXPECT_EQ(t.recordInterval.Utf8(), "5 min");
    EXPECT_EQ(t.settingTime.Utf8(), "02/01/1970 00:00:00");
    EXPECT_TRUE(t.startTime.Empty());  // no start time yet
    EXPECT_EQ(t.startMode.Utf8(), "Immediately");
    EXPECT_EQ(t.sampleLevel.Utf8(), "FAST");
    EXPECT_EQ(t.noiseLevel.Utf8(), "A");
    EXPECT_TRUE(t.isNoiseAlarm.Empty());
}

// Each case changes one aspect of a fresh sample block and picks out the text it affects. The
// lambdas capture nothing, which lets them convert to the plain function pointers in Case; one
// that captured would not compile.
TEST(ParamToText, FieldRules) {
    TzGuard tz("UTC");
    struct Case {
        const char* name;
        void (*edit)(MeterParam&);
        std::string (*pick)(const MeterParamText&);
        const char* expected;
    };
    const Case cases[] = {
        {"address 255 is none", [](MeterParam& p) { p.SetAddress(255); },
         [](const MeterParamText& t) { return t.address.Utf8(); }, ""},
        {"unit 4 is min", [](MeterParam& p) { p.SetIntervalUnit(4); },
         [](const MeterParamText& t) { return t.recordInterval.Utf8(); }, "5 min"},
        {"unit 2 is hour", [](MeterParam& p) { p.SetIntervalUnit(2); },
         [](const MeterParamText& t) { return t.recordInterval.Utf8(); }, "5 hour"},
        {"noise limits round half up",
         [](MeterParam& p) {
             // In tenths, 304 is 30.4 dB and becomes 30, while 305 is 30.5 dB and becomes 31.
             p.SetNoiseAlarmLow(304);
             p.SetNoiseAlarmHigh(305);
         },
         [](const MeterParamText& t) { return t.noiseAlarm.Utf8(); }, "L:30 H:31 dB"},
        {"lux limits",
         [](MeterParam& p) {
             p.SetLuxAlarmLow(100);
             p.SetLuxAlarmHigh(1000);
         },
         [](const MeterParamText& t) { return t.luxAlarm.Utf8(); }, "L:100 H:1000 Lux"},
        {"lux limits in fc",
         [](MeterParam& p) {
             // 100 lux is 9.29 fc and 1000 lux is 92.9 fc, rounded to 9 and 93.
             p.SetLuxAlarmLow(100);
             p.SetLuxAlarmHigh(1000);
             p.SetLuxUnit(1);
         },
         [](const MeterParamText& t) { return t.luxAlarm.Utf8(); }, "L:9 H:93 FC"},
        {"largest lux limits fit",
         [](MeterParam& p) {
             // The longest limits the block can hold, so this also fixes the room luxAlarm needs.
             p.SetLuxAlarmLow(0xFFFFFFFF);
             p.SetLuxAlarmHigh(0xFFFFFFFF);
         },
         [](const MeterParamText& t) { return t.luxAlarm.Utf8(); },
         "L:4294967295 H:4294967295 Lux"},
        {"slow and C",
         [](MeterParam& p) {
             // Values beyond 1 still select the second choice: 2 reads as SLOW and 9 as C.
             p.SetSampleLevel(2);
             p.SetNoiseLevel(9);
         },
         [](const MeterParamText& t) { return t.sampleLevel.Utf8() + t.noiseLevel.Utf8(); },
         "SLOWC"},
        {"both alarms",
         [](MeterParam& p) {
             // A flag counts as set for values other than 1 too, here 3. One pair of flags feeds
             // both the sound and the light text, and each entry ends in a space.
             p.SetIsLowAlarm(1);
             p.SetIsHighAlarm(3);
         },
         [](const MeterParamText& t) { return t.isNoiseAlarm.Utf8() + "|" + t.isLuxAlarm.Utf8(); },
         "Low(dB) High(dB) |Low(Lux) High(Lux) "},
        {"high alarm only", [](MeterParam& p) { p.SetIsHighAlarm(1); },
         [](const MeterParamText& t) { return t.isNoiseAlarm.Utf8() + "|" + t.isLuxAlarm.Utf8(); },
         "High(dB) |High(Lux) "},
        {"manual start with a start time",
         [](MeterParam& p) {
             p.SetStartMode(0);
             p.SetStartTime(3600);
         },
         [](const MeterParamText& t) { return t.startMode.Utf8() + "|" + t.startTime.Utf8(); },
         "Manual|01/01/1970 01:00:00"},
        {"zero setting time still shows", [](MeterParam& p) { p.SetSettingTime(0); },
         [](const MeterParamText& t) { return t.settingTime.Utf8(); }, "01/01/1970 00:00:00"},
        {"name stops at its first zero", [](MeterParam& p) { p.SetTestName(u"AB\0CD"); },
         [](const MeterParamText& t) { return t.testName.Utf8(); }, "AB"},
        {"eighteen characters fill the name",
         [](MeterParam& p) { p.SetTestName(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"); },
         [](const MeterParamText& t) { return t.testName.Utf8(); }, "ABCDEFGHIJKLMNOPQR"},
        {"short serial", [](MeterParam& p) { p.SetSerialNumber("AB"); },
         [](const MeterParamText& t) { return t.serialNumber.Utf8(); }, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so an edit cannot leak into the next one.
        MeterParam p = SampleParam();
        c.edit(p);
        MeterParamText t;
        // The light type is passed even for the noise cases: the sound texts are filled whatever
        // the model, and the profile's rows decide which are shown.
        ParamToText(&p, &t, kDeviceTypeLight);
        EXPECT_EQ(c.pick(t), c.expected);
    }
}

// The texts are filled first, so the null block has something to clear; a null text must simply
// return.
TEST(ParamToText, NullBlockClearsAndNullTextIsIgnored) {
    MeterParam p = SampleParam();
    MeterParamText t;
    ParamToText(&p, &t, kDeviceTypeSound);
    ASSERT_FALSE(t.address.Empty());
    ParamToText(nullptr, &t, kDeviceTypeSound);
    EXPECT_EQ(t, MeterParamText{});
    ParamToText(&p, nullptr, kDeviceTypeSound);
}

TEST(ParamToText, GarbageBlockNeverOverrunsCapacities) {
    MeterParam p;
    // No field contains a zero, so the texts can end only because the conversion stops at the
    // field's width or the text's capacity.
    p.bytes.fill(0xFF);
    MeterParamText t;
    ParamToText(&p, &t, kDeviceTypeLight);
    // Every text is terminated inside its array.
    EXPECT_LT(t.serialNumber.View().size(), decltype(t.serialNumber)::kCapacity);
    EXPECT_LT(t.luxAlarm.View().size(), decltype(t.luxAlarm)::kCapacity);
    EXPECT_EQ(t.recordInterval.Utf8(), "255 sec");  // 255 mod 3 is 0
    EXPECT_EQ(t.testName.View().size(), 18u);
}

// Returns 1 for foot-candles and 0 for lux, and puts the limits in that unit into the pair: 1076
// lux is 99.964 fc.
TEST(LuxAlarmLimits, UnitConversion) {
    MeterParam p;
    p.SetLuxAlarmLow(1076);
    p.SetLuxAlarmHigh(0xFFFFFFFF);
    std::pair<double, double> limits;
    EXPECT_EQ(LuxAlarmLimits(p, limits), 0);
    EXPECT_DOUBLE_EQ(limits.first, 1076.0);
    EXPECT_DOUBLE_EQ(limits.second, 4294967295.0);  // unsigned, not -1
    // The low nibble of 0xF1 is 1, so the high nibble must be ignored here as well.
    p.SetLuxUnit(0xF1);
    EXPECT_EQ(LuxAlarmLimits(p, limits), 1);
    EXPECT_NEAR(limits.first, 99.964, 1e-3);
}

TEST(Rounding, AddHalfThenCutTowardZero) {
    // -9.8 + 0.5 is -9.3, cut to -9; rounding down instead of toward zero would give -10.
    EXPECT_EQ(RoundHalfUp(-9.8), -9);
    EXPECT_EQ(RoundHalfUp(30.4), 30);
    EXPECT_EQ(RoundHalfUp(30.5), 31);
    EXPECT_EQ(RoundHalfUp(-0.4), 0);
    EXPECT_EQ(ModelLabel(kDeviceTypeSound), "Meter");
}

}  // namespace
}  // namespace tessaro
