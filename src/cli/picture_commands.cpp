// The commands that draw a record file: its trend as a picture and its report as a PDF. They
// need Qt's drawing, so they alone start a (display-free) Qt application.
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli_commands.h"
#include "cli/record_file_args.h"

#ifdef TESSARO_CLI_PICTURES
#include <cstdio>

#include <QGuiApplication>

#include "model/file_path.h"
#include "render/record_pictures.h"
#include "render/record_report.h"
#endif

namespace tessaro::cli {

#ifdef TESSARO_CLI_PICTURES
namespace {

// A Qt application for the drawing, on the offscreen platform unless one is asked for, and
// only while the command runs; one already running (a test's) is used as it is.
class DrawingSession {
public:
    DrawingSession() {
        if (QCoreApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing here needs a runtime folder; Qt's note that there is none is no news to the
        // user of a command-line tool.
        previous_ = qInstallMessageHandler(&DrawingSession::Filter);
        installed_ = true;
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~DrawingSession() {
        app_.reset();
        if (installed_)
            qInstallMessageHandler(previous_);
    }
    DrawingSession(const DrawingSession&) = delete;
    DrawingSession& operator=(const DrawingSession&) = delete;

private:
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg &&
            text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        if (previous_ != nullptr) {
            previous_(type, context, text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        }
    }

    static inline QtMessageHandler previous_ = nullptr;
    bool installed_ = false;
    static inline char name_[] = "tessaro-cli";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace
#endif

int CmdPlot(CliContext& context, const GlobalOptions&, ArgReader& args) {
    const RecordFileArgs read = ReadRecordFileArgs("plot", args, {.output = true});
#ifdef TESSARO_CLI_PICTURES
    const PictureFormat format = PictureFormatOf(read.output);
    if (format == PictureFormat::None)
        throw UsageError{"OUT must end in .png, .svg or .pdf"};
    RefuseToReplace(read.output, read.force);
    const RecordData record = LoadRecordFile(read.file);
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
    (void)read;
    throw CommandFailed{"tessaro-cli: plot needs the build with Qt"};
#endif
}

int CmdReport(CliContext& context, const GlobalOptions&, ArgReader& args) {
    const RecordFileArgs read =
        ReadRecordFileArgs("report", args, {.output = true, .samples = true});
#ifdef TESSARO_CLI_PICTURES
    if (PictureFormatOf(read.output) != PictureFormat::Pdf)
        throw UsageError{"OUT must end in .pdf"};
    RefuseToReplace(read.output, read.force);
    const RecordData record = LoadRecordFile(read.file);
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
    (void)read;
    throw CommandFailed{"tessaro-cli: report needs the build with Qt"};
#endif
}

}  // namespace tessaro::cli
