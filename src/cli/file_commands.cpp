// The commands that work on record files only.
#include <ctime>
#include <filesystem>
#include <ostream>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/progress_bar.h"
#include "cli/record_file_args.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "model/text_encoding.h"
#include "report/browse_filter.h"
#include "report/export_format.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report/record_summary.h"
#include "report/text_export.h"
#include "report/workbook_export.h"

namespace tessaro::cli {

int CmdInfo(CliContext& context, const GlobalOptions&, ArgReader& args) {
    std::optional<std::string> file;
    BrowseOptions browseOptions;
    while (!args.Done()) {
        if (browseOptions.Take(args))
            continue;
        if (!file && (args.Peek().empty() || args.Peek()[0] != '-')) {
            file = args.Next();
        } else {
            throw UsageError{"info: unexpected argument '" + args.Peek() + "'"};
        }
    }
    if (!file)
        throw UsageError{"info needs a record FILE"};
    const BrowseChoice browse = browseOptions.Choice(std::time(nullptr));
    const RecordData record = LoadRecordFile(*file);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    for (std::size_t row = 0; row < params.RowCount(); ++row) {
        PrintRow(*context.out, params.Cell(row, 0), params.Cell(row, 1));
    }
    *context.out << '\n';
    // The statistics of the rows the browse lets through, as the Record view shows them.
    const RecordRows rows = FillRecords(record, browse.bounds);
    PrintRow(*context.out, u"Browse", browse.filterText);
    for (const SummaryRow& row : SummaryRows(ComputeStatistics(rows))) {
        PrintRow(*context.out, row.label, row.value);
    }
    return kExitOk;
}

int CmdExport(CliContext& context, const GlobalOptions&, ArgReader& args) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    BrowseOptions browseOptions;
    bool force = false;
    while (!args.Done()) {
        if (auto v = args.Option("-o")) {
            output = v;
        } else if (auto v2 = args.Option("--output")) {
            output = v2;
        } else if (browseOptions.Take(args)) {
            continue;
        } else if (args.Flag("--force")) {
            force = true;
        } else if (!file && (args.Peek().empty() || args.Peek()[0] != '-')) {
            file = args.Next();
        } else {
            throw UsageError{"export: unexpected argument '" + args.Peek() + "'"};
        }
    }
    if (!file)
        throw UsageError{"export needs a record FILE"};
    if (!output || output->empty())
        throw UsageError{"export needs -o OUT"};
    const BrowseChoice browse = browseOptions.Choice(std::time(nullptr));

    // The same naming rule as the Record view's export (an .xls name is written as .xlsx).
    const ExportTarget target = ExportTargetOf(*output, ExportFormat::None);
    if (target.format == ExportFormat::None) {
        throw UsageError{"OUT must end in .txt, .csv, .xlsx or .xls"};
    }
    const ExportFormat format = target.format;

    const std::filesystem::path& out = target.path;
    std::error_code ec;
    if (std::filesystem::exists(out, ec) && !force) {
        throw CommandFailed{"File:" + out.string() + " exists; use --force to replace it."};
    }

    ProgressBar bar(context.progress, "Exporting");
    const RecordData record = LoadRecordFile(*file);
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    const RecordRows rows = FillRecords(record, browse.bounds);
    const ExportExtras extras = ExportExtrasOf(rows);
    bar.Update(30, "rows ready");

    std::string error;
    bool ok = false;
    if (format == ExportFormat::Text) {
        ok = ExportText(out, params, rows.table, &error);
    } else if (format == ExportFormat::Csv) {
        ok = ExportCsv(out, params, rows.table, &error, extras);
    } else {
        ok = ExportWorkbook(
            out, params, rows.table, &error,
            [&bar](std::size_t done, std::size_t total) {
                if (total > 0) {
                    bar.Update(30 + static_cast<int>(done * 70 / total),
                               std::to_string(done) + "/" + std::to_string(total));
                }
            },
            extras);
    }
    if (ok)
        bar.Update(100, "done");
    bar.Finish();
    if (!ok)
        FailNotSaved(out.string(), error);
    *context.out << "Exported " << rows.RowsShown() << " of " << rows.sampleCount << " samples to "
                 << out.string() << '\n';
    return kExitOk;
}

}  // namespace tessaro::cli
