/*
 * Checks the text and layout helpers of the trend chart: number labels, time stamps, tick
 * positions, X label boxes and the readout row above the plot. Most checks are table driven, with
 * a case struct feeding a parameterised test, so a new rule is usually a new row in a table.
 * Number texts are additionally compared with printf in the "C" locale over special and random
 * values. The time stamp tests change the process's TZ variable and put it back afterwards, since
 * other tests share that environment.
 */
#include "chart/trend_labels.h"

#include <locale.h>
#include <array>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../support/test_platform.h"
#include "chart_fixture.h"

namespace tessaro {
namespace {

struct TrimCase {
    const char* in;
    const char* out;
};

class TrimZerosTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimZerosTest, TrimsOnlyAfterADecimalPoint) {
    QString text = QString::fromLatin1(GetParam().in);
    // TrimZeros edits the string in place and returns the new length, so both results have to
    // agree.
    const int n = TrimZeros(text);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().out));
    EXPECT_EQ(n, text.size());
}

// Without a decimal point nothing is cut: "100" keeps its value and "1e+10" its exponent. When the
// whole fraction is zeros the point goes too, so "12.00" becomes "12" and not "12.".
INSTANTIATE_TEST_SUITE_P(Texts, TrimZerosTest,
                         ::testing::Values(TrimCase{"12.50", "12.5"}, TrimCase{"12.00", "12"},
                                           TrimCase{"100", "100"}, TrimCase{"0.0", "0"},
                                           TrimCase{"-0.250", "-0.25"}, TrimCase{"", ""},
                                           TrimCase{"1e+10", "1e+10"}));

struct AxisCase {
    float value;
    int decimals;
    const char* text;
};

class AxisValueTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisValueTest, FormatsValueLabels) {
    EXPECT_EQ(FormatAxisValue(GetParam().value, GetParam().decimals),
              QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Labels, AxisValueTest,
                         ::testing::Values(AxisCase{12.5f, 0, "12.5"}, AxisCase{100.0f, 0, "100"},
                                           AxisCase{12.5f, 2, "12.5"}, AxisCase{12.0f, 2, "12"},
                                           AxisCase{-200.0f, -1, "-200"},
                                           AxisCase{0.126f, 2, "0.13"},
                                           AxisCase{1234567.0f, 0, "1.23457e+06"}));

TEST(XTickValueTest, UsesFixedDecimalsThenTrims) {
    // Unlike an axis value, an X tick takes 0 decimals literally. 2.5 is an exact tie and rounds
    // to the even digit, giving "2".
    EXPECT_EQ(FormatXTickValue(2.5f, 0), QStringLiteral("2"));
    EXPECT_EQ(FormatXTickValue(2.5f, 3), QStringLiteral("2.5"));
}

TEST(ReadoutValueTest, AppendsTheUnitAndStaysWithinTheBuffer) {
    EXPECT_EQ(FormatReadoutValue(56.04, 1, QStringLiteral("dB")), QStringLiteral("56.0 dB"));
    // The separating space stays even when the unit is empty.
    EXPECT_EQ(FormatReadoutValue(3.0, 0, QString()), QStringLiteral("3 "));
    // 39 digits, the point, 8 decimals and " Lux" make 52 characters, which are cut to the limit.
    EXPECT_EQ(FormatReadoutValue(3.4e38, 8, QStringLiteral("Lux")).size(), kTrendTextLimit);
}

// printf in the "C" locale, whatever the process' locale is.
QString CPrintf(const char* format, int precision, double value) {
    // The longest text asked for here is 1e300 with 8 decimals, 310 characters, so 512 leaves
    // room.
    std::array<char, 512> buffer{};
    test::SnprintfInCLocale(buffer.data(), buffer.size(), format, precision, value);
    return QString::fromLatin1(buffer.data());
}

QString Trimmed(QString text) {
    // Trimming has to come before the cut. The other way round, a fraction such as .500001 cut
    // after its zeros would lose them, although they are significant digits of the longer text.
    TrimZeros(text);
    return text.left(kTrendTextLimit);
}

// The texts are byte for byte what printf writes in the "C" locale, ties, signs of zero,
// exponents and non-finite values included.
TEST(NumberTextTest, MatchesCLocalePrintf) {
    std::vector<double> values{0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               1.5,
                               2.5,
                               0.125,
                               1.005,
                               -1.005,
                               9.9999,
                               99999.95,
                               1e-5,
                               1e-30,
                               -2.5e-7,
                               123456.0,
                               1234567.0,
                               3.4e38,
                               -3.4e38,
                               1e300,
                               4.9e-324,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    // The fixed seed repeats the same values from run to run, so a failure can be reproduced.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 300; ++i)
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    for (const double v : values) {
        // Axis and X tick labels are compared at single precision, the readout at double. The
        // expected text must come from the same narrowed number: 99999.95 is 99999.953125 as a
        // float, which already differs at three decimals.
        const auto f = static_cast<float>(v);
        EXPECT_EQ(FormatAxisValue(f, 0), Trimmed(CPrintf("%.*g", 6, f))) << v;
        for (int decimals = 0; decimals <= 8; ++decimals) {
            // Zero decimals selects the significant-digit form for axis values, which is compared
            // once above, outside this loop.
            if (decimals >= 1) {
                EXPECT_EQ(FormatAxisValue(f, decimals), Trimmed(CPrintf("%.*f", decimals, f)))
                    << v << " " << decimals;
            }
            EXPECT_EQ(FormatXTickValue(f, decimals), Trimmed(CPrintf("%.*f", decimals, f)))
                << v << " " << decimals;
            // The readout keeps its trailing zeros, and the limit applies after the unit is
            // appended, so a long number can push the unit out.
            EXPECT_EQ(FormatReadoutValue(v, decimals, QStringLiteral("dB")),
                      (CPrintf("%.*f", decimals, v) + QStringLiteral(" dB")).left(kTrendTextLimit))
                << v << " " << decimals;
        }
    }
    // Precisions far beyond what the chart asks for still agree on the text that is kept.
    EXPECT_EQ(FormatAxisValue(1.5f, 600), QStringLiteral("1.5"));
    // The expected texts are literals because the helper's buffer could not hold this many
    // decimals. Both inputs are exact in binary, so the further digits are zeros and get trimmed.
    EXPECT_EQ(FormatXTickValue(-2.25f, INT_MAX), QStringLiteral("-2.25"));
}

// A desktop session with a decimal-comma locale must not turn "2.5" into "2,5".
TEST(NumberTextTest, DecimalPointDoesNotFollowTheLocale) {
    const testing::DecimalCommaLocale locale;
    // Without such a locale the checks below would pass without proving anything, so the test
    // reports a skip.
    if (!locale.active())
        GTEST_SKIP() << "no decimal-comma locale is installed";
    EXPECT_EQ(FormatAxisValue(12.5f, 0), QStringLiteral("12.5"));
    EXPECT_EQ(FormatAxisValue(2.25f, 2), QStringLiteral("2.25"));
    EXPECT_EQ(FormatAxisValue(1234567.0f, 0), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(FormatXTickValue(2.5f, 3), QStringLiteral("2.5"));
    EXPECT_EQ(FormatReadoutValue(56.04, 1, QStringLiteral("dB")), QStringLiteral("56.0 dB"));
}

struct TickCase {
    float lo, hi, step;
    std::vector<float> ticks;
};

class TickValuesTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickValuesTest, WalksFromTheFirstMultipleOfTheStep) {
    EXPECT_EQ(TickValues(GetParam().lo, GetParam().hi, GetParam().step), GetParam().ticks);
}

// Both ends of the range count: -5 to 5 by 5 includes -5 and 5. From 3 by 4 the first multiple is
// 4, then 8, and 12 is past 10. Between 0.5 and 0.9 there is no multiple of 1. Near 1e9
// neighbouring floats are 64 apart, so adding 0.001 changes nothing and the walk ends after one
// tick.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TickValuesTest,
    ::testing::Values(TickCase{0, 10, 2, {0, 2, 4, 6, 8, 10}}, TickCase{3, 10, 4, {4, 8}},
                      TickCase{-5, 5, 5, {-5, 0, 5}}, TickCase{0.5f, 0.9f, 1, {}},
                      // A step that cannot walk the range draws no ticks instead of hanging.
                      TickCase{0, 10, 0, {}}, TickCase{0, 10, -1, {}},
                      TickCase{1e9f, 2e9f, 1e-3f, {1e9f}}));

TEST(TickValuesTest, TinyStepsStopAtTheTickLimit) {
    // The range would hold about a billion ticks at this step.
    EXPECT_EQ(TickValues(0, 1e6f, 1e-3f).size(), static_cast<std::size_t>(kTrendMaxTicks));
}

struct BoxCase {
    const char* text;
    bool twoLines;
    int left, right;
};

class XLabelBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(XLabelBoxTest, CentresTheBoxOnTheTick) {
    const GdiRect box =
        XLabelBox(100, QString::fromLatin1(GetParam().text), GetParam().twoLines, 7, 50, 80);
    EXPECT_EQ(box.left, GetParam().left);
    EXPECT_EQ(box.right, GetParam().right);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.bottom, 80);
}

// The width is 7 px per character and half of it, rounded down, lies left of the tick at 100. For
// 35 px that is 100 - 17 = 83 and 83 + 35 = 118, so an odd pixel falls on the right. On two lines
// the wider part decides: "2024-06-21" is 70 px, giving 65 to 135.
INSTANTIATE_TEST_SUITE_P(
    Boxes, XLabelBoxTest,
    ::testing::Values(BoxCase{"12345", false, 83, 118},              // 35 px
                      BoxCase{"21/06/24 08:00:00", false, 41, 160},  // 17 chars
                      BoxCase{"21/06/24 08:00:00", true, 72, 128},   // 8 chars a line
                      BoxCase{"2024-06-21 8:00", true, 65, 135},     // the longer part
                      BoxCase{"", false, 100, 100}));

TEST(SplitLabelTest, PutsThePartAfterTheLastSpaceOnTop) {
    const LabelLines lines = SplitLabel(QStringLiteral("21/06/24 08:00:00"));
    EXPECT_EQ(lines.upper, QStringLiteral("08:00:00"));
    EXPECT_EQ(lines.lower, QStringLiteral("21/06/24"));
}

struct ShownCase {
    std::vector<const char*> texts;
    std::vector<int> lefts;  // each box 10 px wide
    std::vector<bool> shown;
};

class XLabelsShownTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(XLabelsShownTest, AppliesTheCrowdingAndRepeatRules) {
    std::vector<QString> texts;
    std::vector<GdiRect> boxes;
    for (std::size_t i = 0; i < GetParam().texts.size(); ++i) {
        texts.push_back(QString::fromLatin1(GetParam().texts[i]));
        // The right edge is left + 10, so boxes at 20 and 30 have no pixel between them and count
        // as touching.
        boxes.push_back({GetParam().lefts[i], 0, GetParam().lefts[i] + 10, 10});
    }
    EXPECT_EQ(XLabelsShown(texts, boxes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, XLabelsShownTest,
    ::testing::Values(
        // Room for all.
        ShownCase{{"a", "b", "c"}, {0, 20, 40}, {true, true, true}},
        // One box touching its neighbour crowds them all: first and last only.
        ShownCase{{"a", "b", "c", "d"}, {0, 20, 30, 50}, {true, false, false, true}},
        // Neighbours with the same text: drawn once.
        ShownCase{{"a", "a", "b", "b"}, {0, 20, 40, 60}, {true, false, true, false}},
        // Crowded, and the last repeats the first.
        ShownCase{{"a", "b", "a"}, {0, 5, 10}, {true, false, false}}, ShownCase{{"a"}, {0}, {true}},
        ShownCase{{}, {}, {}}));

class TimeStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied before TZ is changed, because the pointer from getenv may not
        // survive the change.
        saved_ = tz != nullptr ? tz : "";
        // Kept apart from the text because an empty TZ and an unset one are different settings,
        // and TearDown has to restore the right one.
        hadTz_ = tz != nullptr;
        test::SetEnvironment("TZ", "UTC");
        // The C library may hold on to a zone it has already loaded, so changing the variable has
        // to be followed by a re-read, here and in TearDown.
        test::ReadTimeZone();
    }
    void TearDown() override {
        if (hadTz_) {
            test::SetEnvironment("TZ", saved_.c_str());
        } else {
            test::UnsetEnvironment("TZ");
        }
        test::ReadTimeZone();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(TimeStampTest, FormatsLocalTimeWithStrftime) {
    EXPECT_EQ(FormatTimeStamp(1718956800, QStringLiteral("%d/%m/%y %H:%M:%S")),
              QStringLiteral("21/06/24 08:00:00"));
    EXPECT_EQ(FormatTimeStamp(0, QStringLiteral("%y-%m-%d %H:%M:%S")),
              QStringLiteral("70-01-01 00:00:00"));
}

TEST_F(TimeStampTest, TextsLongerThanTheBufferAreLeftOut) {
    // The count is that of the output: two stamps of 19 characters and a space. One character more
    // and the result is empty, not a shortened stamp.
    const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S");  // 39 chars
    EXPECT_EQ(FormatTimeStamp(0, format).size(), 39);
    EXPECT_TRUE(FormatTimeStamp(0, format + u'!').isEmpty());
    EXPECT_TRUE(FormatTimeStamp(0, QString()).isEmpty());
}

TEST(ReadoutLayoutTest, RowEndsAtThePlotsRightEdge) {
    const std::vector<ReadoutCurveWidths> curves{{30, 10}, {12, 0}};
    // The row is laid out from the right edge: the last value spans 489 to 500, its name 472 to
    // 488, the first value 397 to 471, its name 362 to 396, the X value 231 to 361 and the caption
    // 206 to 230. Each width is the text's pixels plus 4.
    const ReadoutBoxes boxes = LayoutReadoutBoxes(500, 27, 1, 7, 14, 20, 18, curves);
    // band: bottom = 27 - 1 - 4, top = bottom - 14 - 2
    for (const GdiRect& r : {boxes.caption, boxes.value, boxes.names[0], boxes.values[1]}) {
        EXPECT_EQ(r.top, 6);
        EXPECT_EQ(r.bottom, 22);
    }
    EXPECT_EQ(boxes.values.back().right, 500);
    EXPECT_EQ(boxes.values[1].Width(), 7 + 4);  // at least one character
    EXPECT_EQ(boxes.names[1].Width(), 12 + 4);
    EXPECT_EQ(boxes.values[0].Width(), 70 + 4);
    EXPECT_EQ(boxes.names[0].Width(), 34);
    EXPECT_EQ(boxes.value.Width(), 18 * 7 + 4);
    EXPECT_EQ(boxes.caption.Width(), 24);
    // One pixel between neighbours, left to right.
    EXPECT_EQ(boxes.value.left, boxes.caption.right + 1);
    EXPECT_EQ(boxes.names[0].left, boxes.value.right + 1);
    EXPECT_EQ(boxes.values[0].left, boxes.names[0].right + 1);
    EXPECT_EQ(boxes.names[1].left, boxes.values[0].right + 1);
    EXPECT_EQ(boxes.values[1].left, boxes.names[1].right + 1);
}

// Character counts and font widths come from the owner; absurd ones give capped boxes, not an
// overflowed row.
TEST(ReadoutLayoutTest, HugeWidthsAreCappedAndTheRowStillEndsAtThePlot) {
    // One count is far too large and one negative: the first is capped at the maximum, the second
    // raised to one character.
    const std::vector<ReadoutCurveWidths> curves{{30, INT_MAX}, {12, -5}};
    const ReadoutBoxes boxes = LayoutReadoutBoxes(500, 27, 1, 7, 14, 20, INT_MAX, curves);
    EXPECT_EQ(boxes.value.Width(), kTrendReadoutMaxChars * 7 + 4);
    EXPECT_EQ(boxes.values[0].Width(), kTrendReadoutMaxChars * 7 + 4);
    EXPECT_EQ(boxes.values[1].Width(), 7 + 4);
    EXPECT_EQ(boxes.values[1].right, 500);
    EXPECT_EQ(boxes.values[0].left, boxes.names[0].right + 1);

    // A font width whose products pass the int range: the boxes saturate far left.
    const ReadoutBoxes wide = LayoutReadoutBoxes(500, 27, 1, INT_MAX / 2, 14, 20, 1000, curves);
    EXPECT_EQ(wide.values[1].right, 500);
    // Equality is allowed because saturated boxes can end up with the same left edge.
    EXPECT_LE(wide.caption.left, wide.value.left);
    EXPECT_LT(wide.values[1].left, 500);
}

TEST(ReadoutLayoutTest, WithoutCurvesTheXValueBoxEndsTheRow) {
    const ReadoutBoxes boxes = LayoutReadoutBoxes(300, 27, 1, 7, 14, 0, 0, {});
    EXPECT_EQ(boxes.value.right, 300);
    // A caption of zero width still gets its 4 pixels of padding.
    EXPECT_EQ(boxes.caption.Width(), 4);
}

}  // namespace
}  // namespace tessaro
