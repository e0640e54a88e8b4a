#pragma once

#include <optional>
#include <string>
#include <vector>

#include "archive/archive_types.h"
#include "report/survey_marks.h"

namespace tessaro::archive {

// What the archive's audit trail says of a recording after it was added, as a survey report
// prints it: "no change since it was added", or "changed after it was added: " and each change
// (its action, who, when and what).
[[nodiscard]] std::string TrailText(const std::vector<AuditEntry>& trail);

// A mark the archive keeps, as the survey figures and the report take it.
[[nodiscard]] SurveyMark SurveyMarkOf(const Mark& mark);

// What a survey report needs of an archived recording besides its samples: where it comes from
// ("archive:ID"), its survey fields, its meter's product string, the SHA-256 the archive keeps,
// its trail and its marks. The windows and tessaro-cli report build it the same way.
struct ArchivedSource {
    std::int64_t id = 0;
    SurveyFields survey;
    std::string model;
    std::string sha256;
    std::string trail;
    std::vector<SurveyMark> marks;

    [[nodiscard]] std::string Name() const { return "archive:" + std::to_string(id); }
};
[[nodiscard]] ArchivedSource ArchivedSourceOf(const ArchivedRecording& recording,
                                              const std::vector<AuditEntry>& trail);

}  // namespace tessaro::archive
