// The commands that draw a record file: its trend as a picture and its report as a PDF. They
// need Qt's drawing, so they alone start a (display-free) Qt application.
#include <filesystem>
#include <memory>
#include <optional>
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

namespace {

#ifdef TESSARO_CLI_PICTURES
// The steps both commands take around their drawing: OUT is not replaced without --force, the
// recording is read, then drawn in a drawing session by `draw`, which writes OUT and returns
// what to tell ("Plotted 5 of 9 samples"), or nothing with `error` saying why it was not saved.
template <class Draw>
int DrawRecording(CliContext& context, const GlobalOptions& options, const RecordFileArgs& read,
                  Draw draw) {
    RefuseToReplace(read.output, read.force);
    const RecordData record = LoadRecordSource(context, options, read.file);
    const DrawingSession session;
    std::string error;
    const std::optional<std::string> done = draw(record, error);
    if (!done)
        FailNotSaved(NameOfPath(read.output), error);
    *context.out << *done << " to " << NameOfPath(read.output) << '\n';
    return kExitOk;
}
#else
[[noreturn]] void NeedsQt(const char* command) {
    throw CommandFailed{std::string("tessaro-cli: ") + command + " needs the build with Qt"};
}
#endif

}  // namespace

int CmdPlot(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("plot", args, {.output = true});
#ifdef TESSARO_CLI_PICTURES
    const PictureFormat format = PictureFormatOf(read.output);
    if (format == PictureFormat::None)
        throw UsageError{"OUT must end in .png, .svg or .pdf"};
    return DrawRecording(
        context, options, read,
        [&](const RecordData& record, std::string& error) -> std::optional<std::string> {
            RecordTrend trend = RecordTrendOf(record, read.browse.bounds, read.browse.filterText);
            if (!WriteTrendPicture(TrendPicture(std::move(trend.content)), read.output, format,
                                   &error))
                return std::nullopt;
            return "Plotted " + std::to_string(trend.rows.RowsShown()) + " of " +
                   std::to_string(trend.rows.sampleCount) + " samples";
        });
#else
    (void)context;
    (void)options;
    (void)read;
    NeedsQt("plot");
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
    return DrawRecording(
        context, options, read,
        [&](const RecordData& record, std::string& error) -> std::optional<std::string> {
            const RecordReport report =
                RecordReportOf(record, read.browse.bounds, read.browse.filterText, read.samples);
            if (!WriteReportPdf(report, read.output, &error))
                return std::nullopt;
            return "Reported " + std::to_string(report.trend.values.size()) + " of " +
                   std::to_string(record.SampleCount()) + " samples";
        });
#else
    (void)context;
    (void)options;
    (void)read;
    NeedsQt("report");
#endif
}

}  // namespace tessaro::cli
