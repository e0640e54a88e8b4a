#include "render/report_choice.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "model/device_type.h"
#include "report/survey_campaign.h"
#include "report/survey_form.h"
#include "support/decimal_comma_locale.h"
#include "support/record_builder.h"
#include "support/tz_guard.h"

namespace tessaro {
namespace {

TEST(ReportChoice, TemplatesFitTheirMeter) {
    struct Case {
        ReportTemplate kind;
        bool sound, light;
    };
    for (const Case c :
         {Case{ReportTemplate::Environmental, true, false},
          Case{ReportTemplate::Workplace, true, false}, Case{ReportTemplate::Lighting, false, true},
          Case{ReportTemplate::Plain, true, true}}) {
        EXPECT_EQ(TemplateFits(c.kind, true), c.sound) << ReportTemplateName(c.kind);
        EXPECT_EQ(TemplateFits(c.kind, false), c.light) << ReportTemplateName(c.kind);
    }
    // The last choice comes back when it fits the recording, else the meter's own template.
    EXPECT_EQ(DefaultTemplate(true, ReportTemplate::Workplace), ReportTemplate::Workplace);
    EXPECT_EQ(DefaultTemplate(false, ReportTemplate::Workplace), ReportTemplate::Lighting);
    EXPECT_EQ(DefaultTemplate(true, std::nullopt), ReportTemplate::Environmental);
    EXPECT_EQ(DefaultTemplate(false, ReportTemplate::Plain), ReportTemplate::Plain);
}

// The form shows what the report would print and gives back exactly what it showed, whatever
// the locale's decimal mark: a stored 94.03 dB does not become 94.0 by passing through it.
TEST(ReportChoice, TheFormRoundTripsTheSurveyFields) {
    const test::DecimalCommaLocale comma;
    SurveyReportInput in;
    in.title = "Quarry";
    in.survey.site = "North fence";
    in.survey.note = "line one\nline two";
    in.survey.calBefore = 94.03;
    in.survey.calAfter = 94.0;
    in.exposureHours = 7.5;
    const SurveyForm form = SurveyFormOf(in);
    EXPECT_EQ(form.calBefore, "94.03");
    EXPECT_EQ(form.calAfter, "94.0");
    EXPECT_EQ(form.exposure, "7.5");
    EXPECT_EQ(CheckSurveyForm(form, true), std::nullopt);

    SurveyReportInput back;
    back.title = "Test name";
    TakeSurveyForm(form, back);
    EXPECT_EQ(back.survey, in.survey);
    EXPECT_EQ(back.exposureHours, in.exposureHours);
    EXPECT_EQ(back.title, "Quarry");

    // Fields emptied in the form are emptied in the report ("not given"); an empty title keeps
    // the test name.
    SurveyForm cleared;
    TakeSurveyForm(cleared, back);
    EXPECT_EQ(back.survey, archive::SurveyFields{});
    EXPECT_EQ(back.exposureHours, std::nullopt);
    EXPECT_EQ(back.title, "Quarry");
}

std::vector<std::u16string> CoverValues(const ReportDocument& doc) {
    for (const ReportBlock& b : doc.blocks) {
        if (b.kind != ReportBlock::Kind::Fields)
            continue;
        std::vector<std::u16string> values;
        for (std::size_t r = 0; r < b.table.RowCount(); ++r)
            values.emplace_back(b.table.Cell(r, 1));
        return values;
    }
    return {};
}

// What the dialog takes under a comma locale (as the windows run) reaches the report as the
// command line prints it: decimal points, and the drift flagged.
TEST(ReportChoice, TypedLevelsPrintWithAPointWhateverTheLocale) {
    const test::TzGuard tz("UTC0");
    const test::DecimalCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {55.5f, 60.25f, 58.0f}, 1700000000, 1, 1);
    const CampaignResult campaign = BuildCampaign({{"day.TRec", &record}});
    ASSERT_TRUE(campaign.campaign) << campaign.error;
    SurveyReportInput in;
    in.campaign = &*campaign.campaign;
    in.records = {&record};
    SurveyForm form;
    form.site = "North fence";
    form.calBefore = "94";
    form.calAfter = "95.2";
    ASSERT_EQ(CheckSurveyForm(form, false), std::nullopt);
    TakeSurveyForm(form, in);
    const std::vector<std::u16string> cover = CoverValues(SurveyReportOf(in));
    const auto has = [&](std::u16string_view text) {
        return std::find(cover.begin(), cover.end(), text) != cover.end();
    };
    EXPECT_TRUE(has(u"North fence"));
    EXPECT_TRUE(has(u"94.0 dB"));
    EXPECT_TRUE(has(u"95.2 dB"));
    EXPECT_TRUE(has(u"1.2 dB: more than 1.0 dB, the measurement is not valid"));
}

}  // namespace
}  // namespace tessaro
