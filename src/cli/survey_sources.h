#pragma once

#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "cli/cli_app.h"
#include "cli/cli_options.h"
#include "model/record_data.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"

namespace tessaro::cli {

// What is known of one source besides its samples: the SHA-256 of its record-file bytes and,
// for a recording in the archive, its survey fields, its meter's product string and whether
// the archive's trail shows a change after it was added.
struct SourceFacts {
    std::string name;
    std::string sha256;
    std::optional<std::int64_t> archiveId;
    std::optional<archive::SurveyFields> survey;
    std::string model;
    std::optional<std::string> trail;  // archived only: "no change since it was added", ...
};

// The recordings a survey command was given, joined into one campaign, and their marks.
struct SurveyInput {
    std::vector<RecordData> records;  // the campaign's samples were taken from these
    Campaign campaign;
    std::vector<SurveyMark> marks;   // kept with the recordings (unless ignored)
    std::vector<SourceFacts> facts;  // by source, in the order given
};

// Loads every SOURCE (a record file, with the marks of its sidecar unless `readMarks` is off,
// or `archive:ID`, with the marks the archive keeps) and joins them. Throws CommandFailed for a
// source that cannot be read, a sidecar that cannot be parsed, and recordings that cannot be
// joined. Each kind of source is loaded here.
[[nodiscard]] SurveyInput LoadSurveySources(const CliContext& context, const GlobalOptions& options,
                                            const std::vector<std::string>& sources,
                                            bool readMarks);

// The marks kept beside one record file; throws CommandFailed for a sidecar that cannot be read.
[[nodiscard]] std::vector<SurveyMark> RecordFileMarks(const std::string& file);

}  // namespace tessaro::cli
