// The commands that work on record files only.
#include <filesystem>
#include <ostream>
#include <string>

#include "cli/cli_commands.h"
#include "cli/progress_bar.h"
#include "cli/record_file_args.h"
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

namespace tessaro::cli {

int CmdInfo(CliContext& context, const GlobalOptions&, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("info", args, {});
    const RecordData record = LoadRecordFile(read.file);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    for (std::size_t row = 0; row < params.RowCount(); ++row) {
        PrintRow(*context.out, params.Cell(row, 0), params.Cell(row, 1));
    }
    *context.out << '\n';
    // The statistics of the rows the browse lets through, as the Record view shows them.
    const RecordRows rows = FillRecords(record, read.browse.bounds);
    PrintRow(*context.out, u"Browse", read.browse.filterText);
    for (const SummaryRow& row : SummaryRows(ComputeStatistics(rows))) {
        PrintRow(*context.out, row.label, row.value);
    }
    return kExitOk;
}

int CmdExport(CliContext& context, const GlobalOptions&, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("export", args, {.output = true});

    // The same naming rule as the Record view's export (an .xls name is written as .xlsx).
    const ExportTarget target = ExportTargetOf(read.output, ExportFormat::None);
    if (target.format == ExportFormat::None) {
        throw UsageError{"OUT must end in .txt, .csv, .xlsx or .xls"};
    }
    const std::filesystem::path& out = target.path;
    RefuseToReplace(out, read.force);

    ProgressBar bar(context.progress, "Exporting");
    const RecordData record = LoadRecordFile(read.file);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    const RecordRows rows = FillRecords(record, read.browse.bounds);
    const ExportExtras extras = ExportExtrasOf(rows);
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
