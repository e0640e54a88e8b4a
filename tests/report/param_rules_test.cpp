/*
 * Checks the rules between a form of typed texts and the byte block of a meter's settings, in both
 * directions. Loading turns the block's numbers into texts and bends odd values to something the
 * form can show; storing reads the texts, stops at the first field that fails and writes the block
 * only when all of them pass. The typing checks, the order rule for alarm limits and the reading
 * check can also be called alone, and several tests run them on the same form to show where they
 * agree and where they differ. Sound and light meters share most fields but have their own limits,
 * alarm fields and units.
 */
#include "report/param_rules.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::TzGuard;

// The range messages carry zero-width spaces before "should": two in the general one, one in the
// interval one.
const std::u16string kZw = u"\u200B";

TEST(ApplyDefaults, NewBlockOpensWithTheDefaults) {
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        SCOPED_TRACE(type);
        MeterParam block;
        // A fill that is no default value, so the checks at the end can tell that the old content
        // was replaced and not merely read over.
        block.bytes.fill(0x5A);
        // A setting time of 0 marks the block as new. InitialForm then writes the defaults into it
        // and shows those, where a block with a setting time is loaded as it stands.
        block.SetSettingTime(0);
        const ParamForm form = InitialForm(block, type);
        EXPECT_EQ(form.address, u"1");
        EXPECT_EQ(form.totalRecords, u"100");
        EXPECT_EQ(form.interval, u"5");
        EXPECT_EQ(form.intervalUnit, 0);
        EXPECT_EQ(form.workLed, 1);  // "Testing"
        EXPECT_EQ(form.serial, u"");
        EXPECT_EQ(form.testName, u"");
        EXPECT_EQ(form.startMode, 0);
        // 100 records at 5 seconds are 500 seconds, which is 8 minutes and 20 seconds.
        EXPECT_EQ(DurationText(form.totalRecords, form.interval, form.intervalUnit),
                  u"8Minutes 20Seconds ");
        if (type == kDeviceTypeLight) {
            EXPECT_EQ(form.alarmLow, u"100");
            EXPECT_EQ(form.alarmHigh, u"1000");
            EXPECT_EQ(form.luxUnit, 0);
            EXPECT_EQ(block.LuxAlarmHigh(), 1000u);
        } else {
            EXPECT_EQ(form.noiseLow, u"30");
            EXPECT_EQ(form.noiseHigh, u"130");
            EXPECT_EQ(form.sampleLevel, 0);
            EXPECT_EQ(form.noiseLevel, 0);
        }
        // The block itself was replaced by the defaults.
        EXPECT_EQ(block.bytes[MeterParam::kSerialNumber], 0);
        EXPECT_EQ(block.TotalRecords(), 100);
        EXPECT_EQ(block.WorkLed(), 1);
    }
}

TEST(LoadFromBlock, ValuesAreHeldToWhatTheFormShows) {
    MeterParam block;
    // Any setting time but 0 keeps InitialForm from putting defaults over the values set below.
    block.SetSettingTime(1);
    // Ten characters fill the serial field to its last byte, so reading it back must stop at the
    // field's length without a closing zero.
    block.SetSerialNumber("ABCDEFGHIJ");
    block.SetTotalRecords(0);
    block.SetIntervalValue(3);
    block.SetIntervalUnit(2);
    block.SetWorkLed(7);
    // The form offers entries 0 and 1 for these two levels; the 5 here and the 9 below both show
    // as 1.
    block.SetSampleLevel(5);
    block.SetNoiseLevel(9);
    // The block holds noise limits in tenths and the form in whole numbers. 305 and 304 lie on
    // either side of the rounding point, so the low limit loads as 31 and the high one as 30.
    block.SetNoiseAlarmLow(305);
    block.SetNoiseAlarmHigh(304);
    // Addresses outside 1 to 254 are moved to the nearer end, and one inside is left alone.
    const std::pair<std::uint8_t, const char16_t*> addresses[] = {
        {0, u"1"}, {255, u"254"}, {17, u"17"}};
    for (const auto& [address, text] : addresses) {
        block.SetAddress(address);
        EXPECT_EQ(InitialForm(block, kDeviceTypeSound).address, text);
    }
    const ParamForm form = LoadFromBlock(block, kDeviceTypeSound);
    EXPECT_EQ(form.serial, u"ABCDEFGHIJ");
    EXPECT_EQ(form.totalRecords, u"1");
    EXPECT_EQ(form.intervalUnit, 2);
    EXPECT_EQ(form.workLed, 0);  // no entry has code 7
    EXPECT_EQ(form.sampleLevel, 1);
    EXPECT_EQ(form.noiseLevel, 1);
    EXPECT_EQ(form.noiseLow, u"31");  // 30.5 rounds up
    EXPECT_EQ(form.noiseHigh, u"30");
    block.SetTotalRecords(40000);
    // The same stored 40000 is cut to a different top for each meter type, so the type passed in
    // must match the block.
    EXPECT_EQ(LoadFromBlock(block, kDeviceTypeSound).totalRecords, u"32512");
    EXPECT_EQ(LoadFromBlock(block, kDeviceTypeLight).totalRecords, u"21000");

    block.SetLuxUnit(0x21);
    // The block keeps light limits in lux even when the form shows FC. One FC is about 10.7639
    // lux: 1076 / 10.7639 is 99.96 and shows as 100, 200000 / 10.7639 is 18580.6 and shows as
    // 18581.
    block.SetLuxAlarmLow(1076);
    block.SetLuxAlarmHigh(200000);
    const ParamForm light = LoadFromBlock(block, kDeviceTypeLight);
    EXPECT_EQ(light.luxUnit, 1);
    EXPECT_EQ(light.alarmLow, u"100");
    EXPECT_EQ(light.alarmHigh, u"18581");
    // A unit code the meter shows as lux is lux here too.
    block.SetLuxUnit(2);
    EXPECT_EQ(LoadFromBlock(block, kDeviceTypeLight).luxUnit, 0);
    // Once the unit reads as lux the stored 1076 appears undivided, which shows that only the view
    // depends on the unit.
    EXPECT_EQ(LoadFromBlock(block, kDeviceTypeLight).alarmLow, u"1076");
}

TEST(DurationText, Parts) {
    // Units are 0 for seconds, 1 for minutes and 2 for hours; -1, nothing selected, counts as
    // seconds. Parts that are zero are left out and each part ends in a space. A text counts by
    // its leading number, so " 20x" is 20 and 20 times 3 seconds is one minute, while a text
    // without one gives an empty result.
    struct {
        const char16_t* records;
        const char16_t* interval;
        int unit;
        const char16_t* text;
    } const cases[] = {
        {u"100", u"5", 0, u"8Minutes 20Seconds "},
        {u"21000", u"24", 2, u"21000Days "},
        {u"32512", u"24", 2, u"32512Days "},  // beyond 32 bits of seconds
        {u"1", u"61", 0, u"1Minutes 1Seconds "},
        {u"90061", u"1", 0, u"1Days 1Hours 1Minutes 1Seconds "},
        {u"25", u"1", 2, u"1Days 1Hours "},
        {u"100", u"5", 1, u"8Hours 20Minutes "},
        {u"100", u"5", -1, u"8Minutes 20Seconds "},
        {u"", u"5", 0, u""},
        {u"abc", u"5", 0, u""},
        {u" 20x", u"3", 0, u"1Minutes "},
        // Texts too large for 32 bits count as the largest 32-bit values; their product of
        // seconds does not fit 64 bits and is still spelled out exactly.
        {u"99999999999", u"99999999999", 2, u"192153583922184192Days 1Hours "},
        {u"-99999999999", u"99999999999", 2, u"-192153584011662677Days -8Hours "},
        {u"99999999999", u"-99999999999", 1, u"-3202559733527711Days -6Hours -56Minutes "},
        {u"-99999999999", u"-99999999999", 2, u"192153584101141162Days 16Hours "},
        {u"99999999999", u"99999999999", 0, u"53375995533940Days 1Hours 16Minutes 49Seconds "},
    };
    // In the first of the huge cases both texts become 2147483647. Their product is
    // 4611686014132420609 hours, or 192153583922184192 days and 1 hour. Large negative texts
    // become -2147483648, and a negative total puts the sign on each part.
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(c.records, c.interval, c.unit), c.text)
            << std::string(c.records, c.records + std::char_traits<char16_t>::length(c.records));
    }
}

TEST(TypingChecks, RangeMessages) {
    const std::u16string range = u"The value range " + kZw + kZw + u"should be between ";
    const std::u16string interval = u"The value range " + kZw + u"should be between 1-";
    // The top of the range depends on the unit: 60 for seconds and minutes, 24 for hours. The
    // bounds themselves are allowed.
    EXPECT_EQ(CheckInterval(u"61", 0), interval + u"60!");
    EXPECT_EQ(CheckInterval(u"60", 1), std::nullopt);
    EXPECT_EQ(CheckInterval(u"25", 2), interval + u"24!");
    EXPECT_EQ(CheckInterval(u"24", 2), std::nullopt);
    EXPECT_EQ(CheckInterval(u"", 0), interval + u"60!");  // empty counts as 0

    // 20000 is too much in FC but would pass in lux. The FC top of 18580 is about 199993 lux, just
    // under the lux top of 200000.
    EXPECT_EQ(CheckAlarmRange(u"20000", 1), range + u"0-18580!");
    EXPECT_EQ(CheckAlarmRange(u"18580", 1), std::nullopt);
    EXPECT_EQ(CheckAlarmRange(u"200000", 0), std::nullopt);
    EXPECT_EQ(CheckAlarmRange(u"200001", 0), range + u"0-200000!");
    EXPECT_EQ(CheckAlarmRange(u"-1", 0), range + u"0-200000!");
    // Far beyond 32 bits, this must still count as too large; a value that wrapped round could
    // land inside the range.
    EXPECT_EQ(CheckAlarmRange(u"99999999999999", 0), range + u"0-200000!");

    EXPECT_EQ(CheckTotalRecords(u"32512", kDeviceTypeSound), std::nullopt);
    EXPECT_EQ(CheckTotalRecords(u"32513", kDeviceTypeSound), range + u"1-32512!");
    EXPECT_EQ(CheckTotalRecords(u"21001", kDeviceTypeLight), range + u"1-21000!");
    EXPECT_EQ(CheckTotalRecords(u"0", kDeviceTypeLight), range + u"1-21000!");
    EXPECT_EQ(LuxUnitLabel(0), u"Lux");
    EXPECT_EQ(LuxUnitLabel(1), u"FC");
}

TEST(CheckRanges, FirstTypingCheckThatFails) {
    const std::u16string range = u"The value range " + kZw + kZw + u"should be between ";
    MeterParam block;
    const ParamForm light = ApplyDefaults(block, kDeviceTypeLight);
    // The untouched defaults pass, so each error below comes from the change made in its row.
    EXPECT_EQ(CheckRanges(light, kDeviceTypeLight), std::nullopt);
    struct {
        void (*change)(ParamForm&);
        ParamField field;
        std::u16string message;
    } const cases[] = {
        {[](ParamForm& f) { f.totalRecords = u"21001"; }, ParamField::TotalRecords,
         range + u"1-21000!"},
        {[](ParamForm& f) {
             // Two fields are wrong here on purpose. The interval comes before the alarm limits,
             // so it is the one reported.
             f.interval = u"25";
             f.intervalUnit = 2;
             f.alarmLow = u"-1";
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-24!"},
        {[](ParamForm& f) { f.interval = u"0"; }, ParamField::Interval,
         u"The value range " + kZw + u"should be between 1-60!"},
        {[](ParamForm& f) {
             f.luxUnit = 1;
             f.alarmHigh = u"20000";  // fine in lux, too much in FC
         },
         ParamField::AlarmHigh, range + u"0-18580!"},
        {[](ParamForm& f) { f.alarmLow = u"200001"; }, ParamField::AlarmLow, range + u"0-200000!"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps one row's change out of the next.
        ParamForm form = light;
        c.change(form);
        const auto error = CheckRanges(form, kDeviceTypeLight);
        // Must stop the test when there is no error, as the next lines read through the optional.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->field, c.field);
        EXPECT_EQ(error->message, c.message);
    }
    // The light limits are not the sound meter's business.
    ParamForm sound = ApplyDefaults(block, kDeviceTypeSound);
    sound.alarmLow = u"-5";
    EXPECT_EQ(CheckRanges(sound, kDeviceTypeSound), std::nullopt);
}

ParamForm ValidLightForm() {
    // The block is needed only because ApplyDefaults writes to one; it is dropped and the form is
    // kept.
    MeterParam block;
    return ApplyDefaults(block, kDeviceTypeLight);
}

TEST(StoreToBlock, WritesTheFormAndKeepsWhatItDoesNotShow) {
    MeterParam block;
    // A recognisable fill: any byte that still holds 0xAB afterwards was not written. The serial
    // is set on top so that its old tail can be told apart too.
    block.bytes.fill(0xAB);
    block.SetSerialNumber("0123456789");
    const MeterParam before = block;

    ParamForm form = ValidLightForm();
    form.address = u" 12 ";
    form.serial = u"XYZ";
    // Six characters of two bytes each, then a zero of two bytes, so the write ends 14 bytes into
    // the field. The check at kTestName + 2 * 7 looks at the first byte after that.
    form.testName = u"Hall \u6d4b";
    form.totalRecords = u"21000";
    form.interval = u"30";
    form.intervalUnit = 1;
    // The form holds the position in the list and the block holds the entry's code: position 6 is
    // stored as 60.
    form.workLed = 6;
    form.luxUnit = 1;
    form.alarmLow = u"10";
    form.alarmHigh = u"18580";
    form.startMode = 1;
    ASSERT_EQ(StoreToBlock(form, kDeviceTypeLight, block, 0), std::nullopt);

    EXPECT_EQ(block.Address(), 12);
    // Three characters, a zero, then the old serial's bytes.
    EXPECT_EQ(std::string(block.bytes.begin() + 1, block.bytes.begin() + 11), std::string("XYZ\0"
                                                                                          "456789",
                                                                                          10));
    EXPECT_EQ(block.TestName(), u"Hall \u6d4b");
    EXPECT_EQ(block.bytes[MeterParam::kTestName + 2 * 7], 0xAB);  // after the zero: untouched
    EXPECT_EQ(block.TotalRecords(), 21000);
    EXPECT_EQ(block.IntervalValue(), 30);
    EXPECT_EQ(block.IntervalUnit(), 1);
    EXPECT_EQ(block.WorkLed(), 60);
    EXPECT_EQ(block.LuxUnit(), 1);
    // 10 times 10.7639 is 107.6 and the fraction is dropped, not rounded. The high limit goes the
    // same way, from 18580 to 199993.
    EXPECT_EQ(block.LuxAlarmLow(), 107u);  // 10 FC, truncated to whole lux
    EXPECT_EQ(block.LuxAlarmHigh(), 199993u);
    EXPECT_EQ(block.StartMode(), 1);
    // This byte takes the last argument of StoreToBlock, 0 here; the sound test passes 3 and finds
    // 3.
    EXPECT_EQ(block.ClockAux(), 0);
    // None of these bytes has a field in the form, so storing must leave them as they were.
    // Compare with the block from before, since not every one is sure to hold the fill.
    for (const std::size_t kept :
         {MeterParam::kSettingTime, MeterParam::kStartTime, MeterParam::kTestRecords,
          MeterParam::kIsLowAlarm, MeterParam::kIsHighAlarm, MeterParam::kAlarmMode,
          std::size_t{47}, std::size_t{79}, std::size_t{87}}) {
        EXPECT_EQ(block.bytes[kept], before.bytes[kept]) << kept;
    }
}

TEST(StoreToBlock, SoundFieldsAndTotalsInTheirRange) {
    MeterParam block;
    ParamForm form = ApplyDefaults(block, kDeviceTypeSound);
    form.noiseLow = u"35";
    form.noiseHigh = u"150";
    form.sampleLevel = 1;
    form.noiseLevel = 1;
    // A selection that matches no entry is no error: work LED 42 and interval unit -1 are both
    // stored as 0.
    form.workLed = 42;  // nothing selected
    form.intervalUnit = -1;
    const std::pair<const char16_t*, int> totals[] = {
        {u"32512", 32512}, {u"1", 1}, {u"500", 500}, {u" 20", 20}};
    for (const auto& [text, stored] : totals) {
        form.totalRecords = text;
        ASSERT_EQ(StoreToBlock(form, kDeviceTypeSound, block, 3), std::nullopt);
        EXPECT_EQ(block.TotalRecords(), stored);
    }
    // Whole numbers in the form become tenths in the block: 35 is stored as 350 and 150 as 1500.
    EXPECT_EQ(block.NoiseAlarmLow(), 350);
    EXPECT_EQ(block.NoiseAlarmHigh(), 1500);
    EXPECT_EQ(block.SampleLevel(), 1);
    EXPECT_EQ(block.NoiseLevel(), 1);
    EXPECT_EQ(block.WorkLed(), 0);
    EXPECT_EQ(block.IntervalUnit(), 0);
    EXPECT_EQ(block.ClockAux(), 3);
}

TEST(StoreToBlock, FirstFailingFieldStopsAndBlockStaysAsItWas) {
    const std::u16string range = u"The value range " + kZw + kZw + u"should be between ";
    const std::u16string positive = u"Enter a positive integer.";
    const std::u16string integer = u"Enter an integer.";
    struct Case {
        std::int32_t type;
        void (*change)(ParamForm&);
        ParamField field;
        std::u16string message;
    };
    // The message depends on how far a text gets. An address of "0" reads as a number and fails
    // its range, while "+0" is not accepted as a positive integer at all. Likewise an interval of
    // 300 gets the range message, but 99999999999, too large for 32 bits, gets the one for
    // unreadable numbers.
    const Case cases[] = {
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u""; }, ParamField::Address, positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u"-1"; }, ParamField::Address, positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u"1x"; }, ParamField::Address, positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u"+0"; }, ParamField::Address, positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u"0"; }, ParamField::Address,
         u"Enter an integer between 1 and 254."},
        {kDeviceTypeLight, [](ParamForm& f) { f.address = u"255"; }, ParamField::Address,
         u"Enter an integer between 1 and 254."},
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.address = u"0";
             f.serial = u"12345678901";
         },
         ParamField::Address, u"Enter an integer between 1 and 254."},
        {kDeviceTypeLight, [](ParamForm& f) { f.serial = u"12345678901"; }, ParamField::Serial,
         u"Enter no more than 10 characters."},
        {kDeviceTypeLight, [](ParamForm& f) { f.interval = u"five"; }, ParamField::Interval,
         positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.interval = u"99999999999"; }, ParamField::Interval,
         positive},
        {kDeviceTypeLight, [](ParamForm& f) { f.testName = std::u16string(19, u'n'); },
         ParamField::TestName, u"Enter no more than 18 characters."},
        {kDeviceTypeLight, [](ParamForm& f) { f.alarmLow = u"1.5"; }, ParamField::AlarmLow,
         integer},
        {kDeviceTypeLight, [](ParamForm& f) { f.alarmHigh = u""; }, ParamField::AlarmHigh, integer},
        {kDeviceTypeLight, [](ParamForm& f) { f.alarmLow = u"-5"; }, ParamField::AlarmLow,
         range + u"0-200000!"},
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.luxUnit = 1;
             // In lux this would be about 4.3 thousand million, more than 32 unsigned bits hold,
             // so the range has to be checked on the typed value and not after the conversion.
             f.alarmHigh = u"400000000";
         },
         ParamField::AlarmHigh, range + u"0-18580!"},
        {kDeviceTypeLight, [](ParamForm& f) { f.interval = u"300"; }, ParamField::Interval,
         u"The value range " + kZw + u"should be between 1-60!"},
        // What the boxes refuse while typing, OK refuses too, with the same message.
        {kDeviceTypeLight, [](ParamForm& f) { f.interval = u"0"; }, ParamField::Interval,
         u"The value range " + kZw + u"should be between 1-60!"},
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.interval = u"61";
             f.intervalUnit = 1;
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-60!"},
        {kDeviceTypeSound,
         [](ParamForm& f) {
             f.interval = u"60";
             f.intervalUnit = 2;
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-24!"},
        {kDeviceTypeSound, [](ParamForm& f) { f.totalRecords = u"0"; }, ParamField::TotalRecords,
         range + u"1-32512!"},
        {kDeviceTypeSound, [](ParamForm& f) { f.totalRecords = u"99999"; },
         ParamField::TotalRecords, range + u"1-32512!"},
        {kDeviceTypeLight, [](ParamForm& f) { f.totalRecords = u"abc"; }, ParamField::TotalRecords,
         range + u"1-21000!"},
        {kDeviceTypeLight, [](ParamForm& f) { f.totalRecords = u"12345678901234567890"; },
         ParamField::TotalRecords, range + u"1-21000!"},
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.luxUnit = 1;
             f.alarmHigh = u"20000";  // fine in lux
         },
         ParamField::AlarmHigh, range + u"0-18580!"},
        {kDeviceTypeLight, [](ParamForm& f) { f.alarmLow = u"200001"; }, ParamField::AlarmLow,
         range + u"0-200000!"},
        // The fields are taken in the form's order: the address, the serial number, Total
        // Records, then the interval.
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.serial = u"12345678901";
             f.totalRecords = u"0";
         },
         ParamField::Serial, u"Enter no more than 10 characters."},
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.totalRecords = u"0";
             f.interval = u"0";
         },
         ParamField::TotalRecords, range + u"1-21000!"},
        {kDeviceTypeSound,
         [](ParamForm& f) {
             f.interval = u"0";
             f.noiseLow = u"151";
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-60!"},
        // A count too large for its byte is refused where the interval is read, before the
        // fields after it.
        {kDeviceTypeLight,
         [](ParamForm& f) {
             f.interval = u"300";
             f.testName = std::u16string(19, u'n');
             f.alarmLow = u"x";
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-60!"},
        {kDeviceTypeSound,
         [](ParamForm& f) {
             // One more than a byte holds; cut to eight bits it would become 0. The range message
             // still names the hour limit, 24, because the unit is 2.
             f.interval = u"256";
             f.intervalUnit = 2;
             f.noiseLow = u"200";
         },
         ParamField::Interval, u"The value range " + kZw + u"should be between 1-24!"},
        {kDeviceTypeSound,
         [](ParamForm& f) {
             f.interval = u"256";
             f.serial = u"12345678901";
         },
         ParamField::Serial, u"Enter no more than 10 characters."},
        {kDeviceTypeSound, [](ParamForm& f) { f.noiseLow = u"x"; }, ParamField::NoiseLow, integer},
        {kDeviceTypeSound, [](ParamForm& f) { f.noiseLow = u"-1"; }, ParamField::NoiseLow,
         u"Enter an integer between 0 and 150."},
        {kDeviceTypeSound, [](ParamForm& f) { f.noiseHigh = u"151"; }, ParamField::NoiseHigh,
         u"Enter an integer between 0 and 150."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        MeterParam block;
        ParamForm form = ApplyDefaults(block, c.type);
        c.change(form);
        // Filled only after the form was made, because ApplyDefaults writes to the block as well.
        // Filling first would leave the defaults in it and hide a store that wrote them again.
        block.bytes.fill(0x11);
        const MeterParam before = block;
        const auto error = StoreToBlock(form, c.type, block);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->field, c.field);
        EXPECT_EQ(error->message, c.message);
        // Holds even when the failing field is a late one such as the noise high limit, so nothing
        // may be written until every field has passed.
        EXPECT_EQ(block, before);
    }
}

// A unit radio reads the values as OK does but leaves their ranges to the new unit.
TEST(CheckEntries, ReadsTheFieldsWithoutTheTypingRanges) {
    MeterParam block;
    ParamForm form = ApplyDefaults(block, kDeviceTypeLight);
    form.luxUnit = 1;
    // Over the FC top of 18580, and the two zeros below are under their ranges too; CheckEntries
    // accepts all three because they read as integers.
    form.alarmHigh = u"200000";
    form.interval = u"0";
    form.totalRecords = u"0";
    EXPECT_EQ(CheckEntries(form, kDeviceTypeLight), std::nullopt);
    // The same form is refused by StoreToBlock, which applies the ranges as well.
    EXPECT_TRUE(StoreToBlock(form, kDeviceTypeLight, block));
    form.alarmHigh = u"lots";
    EXPECT_EQ(CheckEntries(form, kDeviceTypeLight),
              (ParamError{ParamField::AlarmHigh, u"Enter an integer."}));
    form.alarmHigh = u"5";
    // The width of the stored byte is still checked, unlike the range of 1 to 60: 0 passes, 256
    // does not.
    form.interval = u"256";  // more than its byte holds
    EXPECT_EQ(CheckEntries(form, kDeviceTypeLight)->field, ParamField::Interval);
}

TEST(StoreToBlock, RoundTripThroughTheForm) {
    // Loading a written block and storing it again changes nothing the form shows.
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        MeterParam block;
        ParamForm form = ApplyDefaults(block, type);
        form.serial = u"S1";
        form.testName = u"T";
        form.luxUnit = type == kDeviceTypeLight ? 1 : 0;
        // Rounding on load undoes the truncation on store. 9 FC is stored as 96 lux, 96 / 10.7639
        // is 8.92 and loads as 9, which stores as 96 again; 93 FC goes through 1001 lux in the
        // same way. Truncating both ways would lose one at each round.
        form.alarmLow = u"9";
        form.alarmHigh = u"93";
        ASSERT_EQ(StoreToBlock(form, type, block), std::nullopt);
        // Starts as a copy, so bytes the form does not carry are equal from the outset and any
        // difference comes from the second store.
        MeterParam again = block;
        ASSERT_EQ(StoreToBlock(LoadFromBlock(block, type), type, again), std::nullopt);
        EXPECT_EQ(again, block) << type;
    }
}

// Limits the wrong way round would have the meter show under and over at once: the one order
// rule refuses them on every way a form is taken, for both meters and in either light unit.
TEST(CheckAlarmOrder, LowMustBeBelowHighOnEveryWayIn) {
    const std::u16string order(kAlarmOrderMessage);
    struct Case {
        std::int32_t type;
        int luxUnit;
        const char16_t* low;
        const char16_t* high;
        bool refused;
    };
    // Equal limits are refused too. The limits are compared as numbers, not as texts: "10" sorts
    // before "9" yet is refused as the low limit, and " 7 " equals "+7".
    const Case cases[] = {
        {kDeviceTypeSound, 0, u"90", u"20", true},    {kDeviceTypeSound, 0, u"60", u"60", true},
        {kDeviceTypeSound, 0, u"59", u"60", false},   {kDeviceTypeSound, 0, u"0", u"150", false},
        {kDeviceTypeLight, 0, u"900", u"200", true},  {kDeviceTypeLight, 0, u"500", u"500", true},
        {kDeviceTypeLight, 0, u"499", u"500", false}, {kDeviceTypeLight, 1, u"10", u"9", true},
        {kDeviceTypeLight, 1, u"9", u"10", false},    {kDeviceTypeLight, 0, u" 7 ", u"+7", true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        MeterParam block;
        ParamForm form = ApplyDefaults(block, c.type);
        const MeterParam before = block;
        if (c.type == kDeviceTypeSound) {
            form.noiseLow = c.low;
            form.noiseHigh = c.high;
        } else {
            form.luxUnit = c.luxUnit;
            form.alarmLow = c.low;
            form.alarmHigh = c.high;
        }
        // The error points at the low limit's field whichever of the two was typed last, and that
        // field differs by meter type.
        const ParamField low =
            c.type == kDeviceTypeSound ? ParamField::NoiseLow : ParamField::AlarmLow;
        const std::optional<ParamError> expected =
            c.refused ? std::optional<ParamError>(ParamError{low, order}) : std::nullopt;
        EXPECT_EQ(CheckAlarmOrder(form, c.type), expected);
        // Every limit in the table is within its own range, so the order is the only thing left
        // for CheckRanges and StoreToBlock to refuse.
        EXPECT_EQ(CheckRanges(form, c.type), expected);
        EXPECT_EQ(StoreToBlock(form, c.type, block), expected);
        if (c.refused) {
            EXPECT_EQ(block, before);
        }
        // A unit radio only reads the values; the order is told by the rule, not by it.
        EXPECT_EQ(CheckEntries(form, c.type), std::nullopt);
    }
}

TEST(CheckAlarmOrder, LeavesLimitsThatAreNoNumbersToTheirOwnChecks) {
    MeterParam block;
    ParamForm form = ApplyDefaults(block, kDeviceTypeLight);
    // With no number on the low side there is nothing to compare, even though the high side is 0.
    // The user then gets the message about the unreadable text and not one about the order.
    form.alarmLow = u"x";
    form.alarmHigh = u"0";
    EXPECT_EQ(CheckAlarmOrder(form, kDeviceTypeLight), std::nullopt);
    EXPECT_EQ(StoreToBlock(form, kDeviceTypeLight, block),
              (ParamError{ParamField::AlarmLow, u"Enter an integer."}));
    // The light limits are not the sound meter's, and the other way round.
    ParamForm sound = ApplyDefaults(block, kDeviceTypeSound);
    // Swapped light limits in a sound meter's form are passed over, since only the noise limits
    // are compared for that type.
    sound.alarmLow = u"90";
    sound.alarmHigh = u"20";
    EXPECT_EQ(CheckAlarmOrder(sound, kDeviceTypeSound), std::nullopt);
}

TEST(CurrentTimeText, LocalDayFirst) {
    // The text is in local time, so the zone has to be set before Local builds the time and stay
    // set until it is formatted. 5 March is written 05/03, which would read 03/05 with the month
    // first.
    TzGuard tz(test::kBerlin);
    EXPECT_EQ(CurrentTimeText(static_cast<std::time_t>(test::Local(2015, 3, 5, 9, 8, 7))),
              u"05/03/2015 09:08:07");
}

}  // namespace
}  // namespace tessaro
