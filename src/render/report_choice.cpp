/*
 * Turns the picks for a report into captions, names and yes/no rules, and carries survey input to
 * and from its text form. The rules are plain switches and comparisons on the template, and
 * DefaultTemplate builds on TemplateFits. SurveyFormOf writes stored numbers as text through
 * Decimal and TakeSurveyForm parses that text back, so a field added to one must be added to the
 * other.
 */
#include "render/report_choice.h"

#include <charconv>

#include "report/survey_form.h"

namespace tessaro {

namespace {

// The shortest text that reads back as the same value, whatever the locale; a level keeps at
// least one decimal ("94.0").
std::string Decimal(const std::optional<double>& v, bool level) {
    // An unset value becomes empty text, which keeps it apart from a level of 0, shown as "0.0".
    if (!v)
        return {};
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, *v, std::chars_format::fixed);
    std::string s(text, end.ptr);
    // 94 arrives here as "94" and gains ".0", while 93.85 already has its point; hours pass false,
    // so 8 stays "8".
    if (level && s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

}  // namespace

std::string_view ReportTemplateCaption(ReportTemplate kind) {
    switch (kind) {
        case ReportTemplate::Environmental:
            return "Environmental noise";
        case ReportTemplate::Workplace:
            return "Workplace noise";
        case ReportTemplate::Lighting:
            return "Lighting survey";
        case ReportTemplate::Plain:
            break;
    }
    // Plain and a value outside the enum both end here.
    return "Plain report";
}

bool TemplateFits(ReportTemplate kind, bool sound) {
    switch (kind) {
        case ReportTemplate::Environmental:
        case ReportTemplate::Workplace:
            return sound;
        case ReportTemplate::Lighting:
            return !sound;
        case ReportTemplate::Plain:
            break;
    }
    return true;
}

// After a Workplace report a sound recording starts with Workplace again, but a light one gets
// Lighting because TemplateFits refuses the old choice.
ReportTemplate DefaultTemplate(bool sound, std::optional<ReportTemplate> last) {
    if (last && TemplateFits(*last, sound))
        return *last;
    return sound ? ReportTemplate::Environmental : ReportTemplate::Lighting;
}

bool TemplateUsesPreset(ReportTemplate kind) {
    return kind == ReportTemplate::Environmental;
}

bool TemplateUsesExposure(ReportTemplate kind) {
    return kind == ReportTemplate::Workplace;
}

bool TemplateUsesSurveyFields(ReportTemplate kind) {
    return kind != ReportTemplate::Plain;
}

std::string_view PaperName(PaperSize paper) {
    return paper == PaperSize::Letter ? "letter" : "a4";
}

// The match is exact: "A4" or an empty text gives nullopt, and the fallback is left to the caller.
std::optional<PaperSize> ParsePaperName(std::string_view text) {
    if (text == "a4")
        return PaperSize::A4;
    if (text == "letter")
        return PaperSize::Letter;
    return std::nullopt;
}

SurveyForm SurveyFormOf(const SurveyReportInput& input) {
    SurveyForm form;
    form.title = input.title;
    form.site = input.survey.site;
    form.position = input.survey.position;
    form.operatorName = input.survey.operatorName;
    form.weather = input.survey.weather;
    form.note = input.survey.note;
    form.calBefore = Decimal(input.survey.calBefore, true);
    form.calAfter = Decimal(input.survey.calAfter, true);
    form.exposure = Decimal(input.exposureHours, false);
    return form;
}

void TakeSurveyForm(const SurveyForm& form, SurveyReportInput& input) {
    if (!form.title.empty())
        input.title = form.title;
    // Unlike the title, these fields are overwritten even when empty, so clearing one in the form
    // clears it in the input.
    input.survey.site = form.site;
    input.survey.position = form.position;
    input.survey.operatorName = form.operatorName;
    input.survey.weather = form.weather;
    input.survey.note = form.note;
    input.survey.calBefore = ParseCalibrationLevel(form.calBefore).value;
    input.survey.calAfter = ParseCalibrationLevel(form.calAfter).value;
    input.exposureHours = ParseExposureHours(form.exposure).value;
}

}  // namespace tessaro
