#pragma once

#include <optional>
#include <string_view>

#include "render/report_document.h"
#include "render/survey_report.h"
#include "report/survey_days.h"

namespace tessaro {

struct SurveyForm;

// What the user picks before a report is made: its template, the preset of the environmental
// survey days and the paper (a PDF's; a printer keeps its own).
struct ReportChoice {
    ReportTemplate kind = ReportTemplate::Environmental;
    DayPreset preset = DayPreset::Lden;
    PaperSize paper = PaperSize::A4;

    friend bool operator==(const ReportChoice&, const ReportChoice&) = default;
};

// The templates in the order the windows offer them, and their captions: "Environmental noise",
// "Workplace noise", "Lighting survey", "Plain report".
inline constexpr ReportTemplate kReportTemplates[] = {
    ReportTemplate::Environmental, ReportTemplate::Workplace, ReportTemplate::Lighting,
    ReportTemplate::Plain};
[[nodiscard]] std::string_view ReportTemplateCaption(ReportTemplate kind);

// Whether a template reports a recording of a meter: the noise templates a sound recording, the
// lighting survey a light one, the plain report either.
[[nodiscard]] bool TemplateFits(ReportTemplate kind, bool sound);
// The template a recording starts with: environmental noise for sound, the lighting survey for
// light; `last` (the previous choice) when it fits.
[[nodiscard]] ReportTemplate DefaultTemplate(bool sound, std::optional<ReportTemplate> last);
// Whether the template uses the preset of survey days, and the exposure time.
[[nodiscard]] bool TemplateUsesPreset(ReportTemplate kind);
[[nodiscard]] bool TemplateUsesExposure(ReportTemplate kind);
// Whether the template prints the survey fields (all but the plain report).
[[nodiscard]] bool TemplateUsesSurveyFields(ReportTemplate kind);

// "a4" / "letter", and back.
[[nodiscard]] std::string_view PaperName(PaperSize paper);
[[nodiscard]] std::optional<PaperSize> ParsePaperName(std::string_view text);

// The survey fields of `input` as the form shows them (numbers with one decimal), and the form
// taken back into `input` once CheckSurveyForm let it pass. An empty title leaves the one
// `input` has (the test name).
[[nodiscard]] SurveyForm SurveyFormOf(const SurveyReportInput& input);
void TakeSurveyForm(const SurveyForm& form, SurveyReportInput& input);

}  // namespace tessaro
