/*
 * Checks two calculations of the survey summary: the drift between two calibration readings, and
 * the noise exposure over eight hours with the action value it reaches. Numbers and exact wording
 * are both compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../support/decimal_comma_locale.h"
#include "report/survey_summary.h"

namespace tessaro {
namespace {

TEST(CheckCalibration, DriftAgainstItsTolerances) {
    struct Case {
        std::optional<double> before, after;
        CalibrationCheck::Verdict verdict;
        const char* text;
    };
    using V = CalibrationCheck::Verdict;
    // The limits belong to the milder side: exactly 0.5 dB is still Within, exactly 1.0 dB still a
    // Warning. The text keeps the sign of after minus before, but the size alone decides, so -1.2
    // dB fails like 1.2 dB. NaN counts as not given.
    const Case cases[] = {
        {94.0, 94.3, V::Within, "0.3 dB"},
        {94.0, 94.5, V::Within, "0.5 dB"},
        {94.0, 94.6, V::Warning, "0.6 dB: more than 0.5 dB"},
        {94.0, 95.0, V::Warning, "1.0 dB: more than 0.5 dB"},
        {94.0, 95.2, V::Exceeded, "1.2 dB: more than 1.0 dB, the measurement is not valid"},
        {94.0, 92.8, V::Exceeded, "-1.2 dB: more than 1.0 dB, the measurement is not valid"},
        {std::nullopt, 94.0, V::NotGiven, "not given"},
        {94.0, std::nan(""), V::NotGiven, "not given"},
    };
    for (const Case& c : cases) {
        const CalibrationCheck check = CheckCalibration(c.before, c.after);
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.text, c.text);
    }
}

// The windows run under the user's LC_NUMERIC; the report says "1.2 dB" there as the command
// line does.
TEST(CheckCalibration, DecimalPointWhateverTheLocale) {
    const test::DecimalCommaLocale comma;
    // Without such a locale the check would pass under a decimal point and prove nothing.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(CheckCalibration(94.0, 95.2).text,
              "1.2 dB: more than 1.0 dB, the measurement is not valid");
}

TEST(ExposureOf, MatchesTheFormulaAndNamesTheActionValue) {
    // 4 h at 88 dB(A): 88 + 10 lg(0.5) = 84.99 → 85.0 shown: the upper action value.
    const auto e = ExposureOf(88.0, 4);
    ASSERT_TRUE(e);
    // The stored value stays unrounded, while the verdict goes by the tenth shown; comparing 84.99
    // itself would miss the 85.
    EXPECT_NEAR(e->lex8h, 88.0 + 10 * std::log10(0.5), 1e-12);
    EXPECT_EQ(e->verdict, "at or above the upper exposure action value (85 dB(A))");
    EXPECT_EQ(ExposureOf(90.0, 8)->verdict, "above the exposure limit value (87 dB(A))");
    EXPECT_EQ(ExposureOf(82.0, 8)->verdict,
              "at or above the lower exposure action value (80 dB(A))");
    EXPECT_EQ(ExposureOf(70.0, 10)->verdict, "below the lower exposure action value (80 dB(A))");
    // No level or no working time gives no result, since lg(0) has no finite value.
    EXPECT_FALSE(ExposureOf(std::nullopt, 8));
    EXPECT_FALSE(ExposureOf(85.0, 0));
}

}  // namespace
}  // namespace tessaro
