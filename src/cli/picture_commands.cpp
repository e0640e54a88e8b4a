// The commands that draw a record file: its trend as a picture and its report as a PDF. They
// need Qt's drawing, so they alone start a (display-free) Qt application.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/record_file_args.h"
#include "cli/record_source.h"

#ifdef TESSARO_CLI_PICTURES
#include "cli/drawing_session.h"
#include "model/file_path.h"
#include "render/record_pictures.h"
#include "render/record_report.h"
#endif

namespace tessaro::cli {

int CmdPlot(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("plot", args, {.output = true});
#ifdef TESSARO_CLI_PICTURES
    const PictureFormat format = PictureFormatOf(read.output);
    if (format == PictureFormat::None)
        throw UsageError{"OUT must end in .png, .svg or .pdf"};
    RefuseToReplace(read.output, read.force);
    const RecordData record = LoadRecordSource(context, options, read.file);
    const DrawingSession session;
    RecordTrend trend = RecordTrendOf(record, read.browse.bounds, read.browse.filterText);
    std::string error;
    if (!WriteTrendPicture(TrendPicture(std::move(trend.content)), read.output, format, &error))
        FailNotSaved(NameOfPath(read.output), error);
    *context.out << "Plotted " << trend.rows.RowsShown() << " of " << trend.rows.sampleCount
                 << " samples to " << NameOfPath(read.output) << '\n';
    return kExitOk;
#else
    (void)context;
    (void)options;
    (void)read;
    throw CommandFailed{"tessaro-cli: plot needs the build with Qt"};
#endif
}

int CmdReport(CliContext& context, const GlobalOptions& options, ArgReader& given) {
    // A survey template reports one or several recordings joined; without one (or with
    // "plain") the report of one record file, as before.
    std::vector<std::string> all;
    bool survey = false;
    while (!given.Done()) {
        all.push_back(given.Next());
        const std::string& a = all.back();
        if ((a == "--template" && !given.Done() && given.Peek() != "plain") ||
            (a.starts_with("--template=") && a != "--template=plain"))
            survey = true;
    }
    if (survey) {
        ArgReader args(all);
        return CmdSurveyReport(context, options, args);
    }
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == "--template" && i + 1 < all.size()) {
            ++i;  // --template plain
            continue;
        }
        if (all[i] != "--template=plain")
            rest.push_back(all[i]);
    }
    ArgReader args(rest);
    const RecordFileArgs read =
        ReadRecordFileArgs("report", args, {.output = true, .samples = true});
#ifdef TESSARO_CLI_PICTURES
    if (PictureFormatOf(read.output) != PictureFormat::Pdf)
        throw UsageError{"OUT must end in .pdf"};
    RefuseToReplace(read.output, read.force);
    const RecordData record = LoadRecordSource(context, options, read.file);
    const DrawingSession session;
    const RecordReport report =
        RecordReportOf(record, read.browse.bounds, read.browse.filterText, read.samples);
    std::string error;
    if (!WriteReportPdf(report, read.output, &error))
        FailNotSaved(NameOfPath(read.output), error);
    *context.out << "Reported " << report.trend.values.size() << " of " << record.SampleCount()
                 << " samples to " << NameOfPath(read.output) << '\n';
    return kExitOk;
#else
    (void)context;
    (void)options;
    (void)read;
    throw CommandFailed{"tessaro-cli: report needs the build with Qt"};
#endif
}

}  // namespace tessaro::cli
