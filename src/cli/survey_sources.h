#pragma once

#include <string>
#include <vector>

#include "model/record_data.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"

namespace tessaro::cli {

// The recordings a survey command was given, joined into one campaign, and their marks.
struct SurveyInput {
    std::vector<RecordData> records;  // the campaign's samples were taken from these
    Campaign campaign;
    std::vector<SurveyMark> marks;  // kept with the recordings (unless ignored)
};

// Loads every SOURCE (a record file, with the marks of its sidecar unless `readMarks` is off)
// and joins them. Throws CommandFailed for a source that cannot be read, a sidecar that cannot
// be parsed, and recordings that cannot be joined. Each kind of source is loaded here.
[[nodiscard]] SurveyInput LoadSurveySources(const std::vector<std::string>& sources,
                                            bool readMarks);

// The marks kept beside one record file; throws CommandFailed for a sidecar that cannot be read.
[[nodiscard]] std::vector<SurveyMark> RecordFileMarks(const std::string& file);

}  // namespace tessaro::cli
