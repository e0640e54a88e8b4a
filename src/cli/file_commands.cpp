// The commands that work on record files only.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/progress_bar.h"
#include "cli/record_file_args.h"
#include "cli/record_source.h"
#include "cli/survey_sources.h"
#include "cli/terminal.h"
#include "model/file_path.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "model/text_encoding.h"
#include "report/browse_filter.h"
#include "report/export_format.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report/record_summary.h"
#include "report/survey_campaign.h"
#include "report/survey_export.h"
#include "report/survey_marks.h"

namespace tessaro::cli {

namespace {

// The marks that count for a record file: those kept beside it (unless --no-marks) and the
// --exclude ranges.
std::vector<SurveyMark> MarksOf(const RecordFileArgs& read) {
    std::vector<SurveyMark> marks;
    if (!read.noMarks)
        marks = RecordFileMarks(read.file);
    marks.insert(marks.end(), read.excludes.begin(), read.excludes.end());
    return marks;
}

// The survey sheets and mark rows of an export, of the samples the browse lets through.
void AddSurveyOf(ExportExtras& extras, const RecordFileArgs& read, const RecordData& record) {
    CampaignResult joined = BuildCampaign({{read.file, &record}});
    if (!joined.campaign)
        throw CommandFailed{joined.error};
    if (read.browse.bounds)
        KeepBetween(*joined.campaign, read.browse.bounds->from, read.browse.bounds->to);
    AddSurveySheets(extras, *joined.campaign, MarksOf(read));
}

}  // namespace

int CmdInfo(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("info", args, {.marks = true});
    const RecordData record = LoadRecordSource(context, options, read.file);
    const std::vector<SurveyMark> marks = MarksOf(read);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    for (std::size_t row = 0; row < params.RowCount(); ++row) {
        const std::u16string_view value = params.Cell(row, 1);
        PrintRow(*context.out, params.Cell(row, 0),
                 context.outIsTerminal ? ShownOnTerminal(value) : std::u16string(value));
    }
    *context.out << '\n';
    // The statistics of the rows the browse lets through, as the Record view shows them.
    const RecordRows rows = FillRecords(record, read.browse.bounds);
    PrintRow(*context.out, u"Browse", read.browse.filterText);
    for (const SummaryRow& row : SummaryRows(ComputeStatistics(rows))) {
        PrintRow(*context.out, row.label, row.value);
    }
    // With exclusions, the same block again for the samples the marks keep.
    if (HasExclusions(marks)) {
        PrintRow(*context.out, u"Browse", u"Excluding marks");
        for (const SummaryRow& row : SummaryRows(ComputeStatistics(WithoutExcluded(rows, marks))))
            PrintRow(*context.out, row.label, row.value);
    }
    return kExitOk;
}

int CmdExport(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("export", args, {.output = true, .marks = true});

    // The same naming rule as the Record view's export (an .xls name is written as .xlsx).
    const ExportTarget target = ExportTargetOf(read.output, ExportFormat::None);
    if (target.format == ExportFormat::None) {
        throw UsageError{"OUT must end in .txt, .csv, .xlsx or .xls"};
    }
    const std::filesystem::path& out = target.path;
    RefuseToReplace(out, read.force);

    ProgressBar bar(context.progress, "Exporting");
    const RecordData record = LoadRecordSource(context, options, read.file);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    const RecordRows rows = FillRecords(record, read.browse.bounds);
    ExportExtras extras = ExportExtrasOf(rows);
    AddSurveyOf(extras, read, record);
    bar.Update(30, "rows ready");

    std::string error;
    const bool ok = ExportLists(
        out, target.format, params, rows.table, &error,
        [&bar](std::size_t done, std::size_t total) {
            if (total > 0) {
                bar.Update(30 + static_cast<int>(done * 70 / total),
                           std::to_string(done) + "/" + std::to_string(total));
            }
        },
        extras);
    if (ok)
        bar.Update(100, "done");
    bar.Finish();
    if (!ok)
        FailNotSaved(NameOfPath(out), error);
    *context.out << "Exported " << rows.RowsShown() << " of " << rows.sampleCount << " samples to "
                 << NameOfPath(out) << '\n';
    return kExitOk;
}

}  // namespace tessaro::cli
