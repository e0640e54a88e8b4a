/*
 * Checks the fixed byte layouts of the meter's parameter and status blocks, then the small value
 * types beside them: bounded text, UTF-8/UTF-16 conversion and the panel font table. The block
 * tests write through setters and look at raw bytes or overlapping getters, so a moved offset
 * shows up even when a setter and its getter still agree with each other.
 */
#include <gtest/gtest.h>

#include "model/byte_order.h"
#include "model/fixed_text.h"
#include "model/meter_param.h"
#include "model/meter_status.h"
#include "model/test_ctrl.h"
#include "model/text_encoding.h"

namespace tessaro {
namespace {

TEST(MeterParam, FieldsLandAtTheirOffsetsLittleEndian) {
    MeterParam p;
    p.SetClockAux(0x0102);
    p.SetTotalRecords(0x0304);
    p.SetLuxAlarmLow(0x05060708);
    p.SetLuxAlarmHigh(0x090A0B0C);
    p.SetSettingTime(0x11121314);
    p.SetStartTime(0x21222324);
    p.SetTestRecords(0x3132);
    p.SetTestName(u"AB");
    EXPECT_EQ(p.bytes[49], 0x02);
    EXPECT_EQ(p.bytes[50], 0x01);
    EXPECT_EQ(p.bytes[51], 0x04);
    EXPECT_EQ(LoadLE32(&p.bytes[56]), 0x05060708u);
    EXPECT_EQ(LoadLE32(&p.bytes[60]), 0x090A0B0Cu);
    EXPECT_EQ(LoadLE32(&p.bytes[66]), 0x11121314u);
    EXPECT_EQ(LoadLE32(&p.bytes[71]), 0x21222324u);
    EXPECT_EQ(LoadLE16(&p.bytes[75]), 0x3132);
    EXPECT_EQ((std::vector<int>{p.bytes[11], p.bytes[12], p.bytes[13], p.bytes[14]}),
              (std::vector<int>{0x41, 0, 0x42, 0}));
    // The sound fields overlay the light ones.
    EXPECT_EQ(p.SampleLevel(), 0x08);
    // Bytes 56 to 61 hold 08 07 06 05 0C 0B. The low limit is bytes 57 and 58 (0x0607), and the
    // high limit is bytes 59 and 60 (0x0C05), so it straddles the two lux limits.
    EXPECT_EQ(p.NoiseAlarmLow(), 0x0607);
    EXPECT_EQ(p.NoiseAlarmHigh(), 0x0C05);
    EXPECT_EQ(p.NoiseLevel(), 0x0B);
}

TEST(MeterStatus, Offsets) {
    MeterStatus s;
    s.SetDeviceTime(0xA1A2A3A4);
    s.SetRecordCount(0xB1B2);
    s.SetLuxValue(0x00C1C2C3);
    s.SetLuxUnit(1);
    s.SetParamFlags(3);
    s.SetRecording(1);
    EXPECT_EQ(s.bytes[0], 0xA4);
    EXPECT_EQ(s.bytes[4], 0xB2);
    EXPECT_EQ(s.bytes[6], 0xC3);
    EXPECT_EQ(s.bytes[18], 1);
    EXPECT_EQ(s.bytes[19], 3);
    EXPECT_EQ(s.bytes[20], 1);
    // The sound value shares the low two bytes of the lux value, C3 and C2 at offsets 6 and 7.
    EXPECT_EQ(s.NoiseValue(), 0xC2C3);
}

TEST(FixedText, NeverOverrunsItsCapacity) {
    FixedText<4> t;
    t.AssignBytes("12345");
    // The capacity of 4 counts the terminator, which leaves room for three characters.
    EXPECT_EQ(t.Utf8(), "123");
    EXPECT_EQ(t.c_str()[3], u'\0');
    t.Assign(u"x");
    EXPECT_EQ(t.Utf8(), "x");
    EXPECT_EQ(t.c_str()[1], u'\0');
    t.AssignBytes("\xB5");
    EXPECT_EQ(t.Utf8(), "\xC2\xB5");  // a byte widens to one character
}

TEST(TextEncoding, RoundTripsAndReplacesBrokenInput) {
    const std::u16string text = u"Halle \u00e4\u6e2c\U0001F50A";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xE0\x80\x80"), u"\uFFFD\uFFFD\uFFFD");  // overlong
}

TEST(CTestCtrl, StartsClearWithTheSixPanelFonts) {
    CTestCtrl ctrl;
    EXPECT_EQ(ctrl.StatusValid, 0);
    EXPECT_EQ(ctrl.SetParam, MeterParam{});
    EXPECT_EQ(ctrl.Fonts[4], (FontDesc{"Arial", 24, 10, 900}));
    EXPECT_EQ(ctrl.Fonts[3].weight, 1100);
    // CreateFonts must overwrite a changed entry, not merely fill empty ones.
    ctrl.Fonts[0].height = 1;
    ctrl.CreateFonts();
    EXPECT_EQ(ctrl.Fonts[0], (FontDesc{"Courier New", 14, 7, 800}));
}

}  // namespace
}  // namespace tessaro
