/*
 * Loads the recordings named on a survey command line and joins them into one campaign, collecting
 * marks and facts on the way. Each source takes one of two paths, record file or archive, and both
 * fill the same lists, so records and facts stay at the same index as their source. BuildCampaign
 * runs once at the end, over all the records.
 */
#include "cli/survey_sources.h"

#include "archive/live_recording.h"
#include "archive/recording_facts.h"
#include "archive/sha256.h"
#include "archive/survey_proof.h"
#include "cli/cli_app.h"
#include "cli/record_file_args.h"
#include "cli/record_source.h"
#include "report/marks_sidecar.h"

namespace tessaro::cli {

std::vector<SurveyMark> RecordFileMarks(const std::string& file) {
    const std::filesystem::path sidecar = MarksSidecarPath(std::filesystem::path(file));
    MarksRead read = ReadMarksFile(sidecar);
    if (read.error) {
        throw CommandFailed{"File:" + sidecar.string() + "\n" + *read.error +
                            " (--no-marks ignores it)"};
    }
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(read.marks);
}

SurveyInput LoadSurveySources(const CliContext& context, const GlobalOptions& options,
                              const std::vector<std::string>& sources, bool readMarks) {
    SurveyInput input;
    input.records.reserve(sources.size());
    // Opened at the first `archive:ID` and shared by later ones; record files alone never open an
    // archive.
    std::unique_ptr<archive::ArchiveStore> store;
    for (const std::string& source : sources) {
        SourceFacts facts;
        facts.name = source;
        const std::optional<std::int64_t> id = ArchiveIdOf(source);
        if (!id) {
            const std::vector<std::uint8_t> bytes = ReadFileBytes(source);
            facts.sha256 = archive::Sha256Hex(bytes);
            // Only the last part of the path is kept as the name, `site1/a.rec` giving `a.rec`,
            // while an archived source keeps its `archive:ID` text.
            facts.name = std::filesystem::path(source).filename().string();
            input.records.push_back(LoadRecordFile(source));
            if (readMarks) {
                for (SurveyMark& mark : RecordFileMarks(source))
                    input.marks.push_back(std::move(mark));
            }
            input.facts.push_back(std::move(facts));
            continue;
        }
        try {
            if (!store)
                store = OpenCliArchive(context, options, archive::OpenMode::Existing);
            const auto recording = store->Get(*id);
            if (!recording)
                throw CommandFailed{"Archive: no recording " + std::to_string(*id)};
            input.records.push_back(archive::LoadArchivedRecord(*store, *recording));
            facts.archiveId = id;
            facts.sha256 = recording->info.sha256;
            facts.survey = recording->info.survey;
            facts.model = recording->info.model;
            facts.trail = archive::TrailText(store->Audit(*id));
            if (readMarks) {
                for (const archive::Mark& m : recording->marks)
                    input.marks.push_back(archive::SurveyMarkOf(m));
            }
        } catch (const archive::ArchiveError& e) {
            FailArchive(e);
        }
        input.facts.push_back(std::move(facts));
    }
    std::vector<CampaignSource> joined;
    // Pointers are taken only after the last push_back, as a growing vector could move the
    // records.
    for (std::size_t i = 0; i < sources.size(); ++i)
        joined.push_back({sources[i], &input.records[i]});
    CampaignResult result = BuildCampaign(joined);
    if (!result.campaign)
        throw CommandFailed{result.error};
    input.campaign = std::move(*result.campaign);
    return input;
}

}  // namespace tessaro::cli
