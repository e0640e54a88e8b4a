#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_types.h"
#include "render/report_document.h"
#include "report/survey_days.h"
#include "report/survey_marks.h"

namespace tessaro {

struct Campaign;
struct RecordData;

// The report's purpose, which decides its results section.
enum class ReportTemplate { Plain, Environmental, Workplace, Lighting };

[[nodiscard]] std::string_view ReportTemplateName(ReportTemplate t);  // "environmental", ...
[[nodiscard]] std::optional<ReportTemplate> ParseReportTemplate(std::string_view text);

// What shows that a download's numbers are the meter's own: the SHA-256 of its record-file
// bytes and whether the archive's trail shows a change after it was added.
struct DownloadProof {
    std::string name;    // the file or "archive:ID"
    std::string sha256;  // lowercase hex
    // Empty for a record file outside the archive (nothing to say about edits).
    std::optional<std::string> trail;  // "no change since it was added", "edited: site (...)"
};

struct SurveyReportInput {
    ReportTemplate kind = ReportTemplate::Environmental;
    std::string title;  // UTF-8; the test name unless the user gave another
    std::string model;  // the meter's product string, when known
    const Campaign* campaign = nullptr;
    std::vector<const RecordData*> records;  // the campaign's recordings, by start
    std::vector<SurveyMark> marks;           // exclusions and events
    archive::SurveyFields survey;
    std::vector<DownloadProof> proofs;
    DayRating rating = PresetRating(DayPreset::Lden);
    std::optional<double> exposureHours;  // workplace: the exposure time; the duration when empty
    std::time_t reportTime = 0;
};

// The survey report of a campaign as a document: the cover (title, site, position, operator,
// dates, coverage, instrument, calibration check, weather, notes; "not given" for what is empty),
// the results of the template (statistics with and without exclusions; sound days of the preset
// with its bounds and penalties and the hourly levels; light days with exposure and daylight
// bands; workplace LEX,8h against the action values), the trend, every mark, and the proof.
[[nodiscard]] ReportDocument SurveyReportOf(const SurveyReportInput& input);

}  // namespace tessaro
