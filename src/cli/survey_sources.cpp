#include "cli/survey_sources.h"

#include "cli/cli_app.h"
#include "cli/record_file_args.h"
#include "report/marks_sidecar.h"

namespace tessaro::cli {

std::vector<SurveyMark> RecordFileMarks(const std::string& file) {
    const std::filesystem::path sidecar = MarksSidecarPath(std::filesystem::path(file));
    MarksRead read = ReadMarksFile(sidecar);
    if (read.error) {
        throw CommandFailed{"File:" + sidecar.string() + "\n" + *read.error +
                            " (--no-marks ignores it)"};
    }
    return std::move(read.marks);
}

SurveyInput LoadSurveySources(const std::vector<std::string>& sources, bool readMarks) {
    SurveyInput input;
    input.records.reserve(sources.size());
    for (const std::string& source : sources) {
        input.records.push_back(LoadRecordFile(source));
        if (readMarks) {
            for (SurveyMark& mark : RecordFileMarks(source))
                input.marks.push_back(std::move(mark));
        }
    }
    std::vector<CampaignSource> joined;
    for (std::size_t i = 0; i < sources.size(); ++i)
        joined.push_back({sources[i], &input.records[i]});
    CampaignResult result = BuildCampaign(joined);
    if (!result.campaign)
        throw CommandFailed{result.error};
    input.campaign = std::move(*result.campaign);
    return input;
}

}  // namespace tessaro::cli
