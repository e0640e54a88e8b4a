#include "report/survey_form.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaro {
namespace {

struct NumberCase {
    const char* text;
    bool ok;
    std::optional<double> value;
};

// One rule for the dialog and the command line: a plain decimal with a point, in range, blanks
// around it allowed, nothing after it; empty means not given.
TEST(SurveyForm, CalibrationLevels) {
    const NumberCase cases[] = {
        {"", true, std::nullopt}, {"  ", true, std::nullopt}, {"94", true, 94.0},
        {"94.0", true, 94.0},     {" 114.2 ", true, 114.2},   {"0", true, 0.0},
        {"200", true, 200.0},     {"94,0", false, {}},        {"200.01", false, std::nullopt},
        {"-0.5", false, {}},      {"-0", true, 0.0},          {"loud", false, {}},
        {"94 dB", false, {}},     {"9e1", false, {}},         {"inf", false, {}},
        {"nan", false, {}},       {"94.0.1", false, {}},      {"+93.8", false, {}},
        {".", false, {}},         {"-", false, {}},           {"1-2", false, {}},
    };
    for (const NumberCase& c : cases) {
        const SurveyNumber n = ParseCalibrationLevel(c.text);
        EXPECT_EQ(n.ok, c.ok) << c.text;
        ASSERT_EQ(n.value.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(*n.value, *c.value) << c.text;
            EXPECT_FALSE(std::signbit(*n.value)) << c.text;
        }
    }
}

TEST(SurveyForm, ExposureHours) {
    const NumberCase cases[] = {
        {"", true, std::nullopt}, {"8", true, 8.0},    {"7.5", true, 7.5}, {"0.01", true, 0.01},
        {"168", true, 168.0},     {"0", false, {}},    {"-1", false, {}},  {"168.5", false, {}},
        {"8h", false, {}},        {"8:30", false, {}}, {"7,5", false, {}},
    };
    for (const NumberCase& c : cases) {
        const SurveyNumber n = ParseExposureHours(c.text);
        EXPECT_EQ(n.ok, c.ok) << c.text;
        EXPECT_EQ(n.value.has_value(), c.value.has_value()) << c.text;
    }
}

// OK stops at the first refused field in the form's order and names it; the exposure time
// only counts when the template uses it; texts take anything, a 2,000-character note too.
TEST(SurveyForm, OkNamesTheFirstRefusedField) {
    SurveyForm form;
    form.site = std::string(60, 'S');
    form.note = std::string(2000, 'n');
    form.calBefore = "94.0";
    form.calAfter = "95.2";
    form.exposure = "8";
    EXPECT_EQ(CheckSurveyForm(form, true), std::nullopt);

    form.exposure = "eight";
    EXPECT_EQ(CheckSurveyForm(form, false), std::nullopt);
    ASSERT_TRUE(CheckSurveyForm(form, true));
    EXPECT_EQ(CheckSurveyForm(form, true)->field, SurveyField::Exposure);
    EXPECT_EQ(CheckSurveyForm(form, true)->message,
              "Exposure Time(h) expects hours, more than 0 and at most 168, not 'eight'.");

    form.calAfter = " 300 ";
    EXPECT_EQ(CheckSurveyForm(form, true)->field, SurveyField::CalAfter);
    EXPECT_EQ(CheckSurveyForm(form, true)->message,
              "Calibration After(dB) expects decibels from 0 to 200, not '300'.");
    form.calBefore = "x";
    EXPECT_EQ(CheckSurveyForm(form, true)->field, SurveyField::CalBefore);
    EXPECT_EQ(CheckSurveyField(form, SurveyField::Site), std::nullopt);
}

}  // namespace
}  // namespace tessaro
