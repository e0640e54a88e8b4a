#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QStandardPaths>

#include "app/command_line.h"
#include "app/event_loop_clock.h"
#include "app/instrument_controller.h"
#include "app/main_frame.h"
#include "app/vireo_app.h"
#include "meters/meter_source.h"
#include "widgets/prompter.h"

int main(int argc, char** argv) {
    using tessaro::CommandLine;
    // The command line is read before the application object exists: --help and --version
    // answer without a display, where making the application would abort.
    // Not QString::fromLocal8Bit: it turns every byte that is not UTF-8 into U+FFFD, and the
    // file named could not be found again.
    const CommandLine commandLine =
        tessaro::ParseCommandLine(tessaro::ArgumentsOf(argc, argv), tessaro::HidEnvironment());
    switch (commandLine.outcome) {
        case CommandLine::Outcome::Help:
            std::fputs(qPrintable(tessaro::CommandLineUsage()), stdout);
            return 0;
        case CommandLine::Outcome::Version:
            std::printf("tessaro %s\n", TESSARO_VERSION);
            return 0;
        case CommandLine::Outcome::Error:
            std::fprintf(stderr, "tessaro: %s\n%s", qPrintable(commandLine.error),
                         qPrintable(tessaro::CommandLineUsage()));
            return 2;
        case CommandLine::Outcome::Run:
            break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(tessaro::AppTitle());
    QApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessaro"));

    // With an unusable TESSARO_HID there is no meter to reach, but record files still open; the
    // user is told why below.
    if (!commandLine.environmentError.isEmpty())
        std::fprintf(stderr, "tessaro: %s\n", qPrintable(commandLine.environmentError));
    tessaro::MeterSource meters =
        commandLine.environmentError.isEmpty()
            ? tessaro::InstrumentController::OpenMeters(commandLine.source)
            : tessaro::MeterSource::NoMeters();

    // Waits of the link and of a download turn the event loop, so the window keeps answering.
    tessaro::EventLoopClock clock;
    tessaro::QtPrompter prompter;
    tessaro::CVireoApp app(QApplication::applicationDirPath(),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!app.InitInstance(commandLine, std::move(meters), clock, prompter))
        return 1;
    prompter.SetParent(app.MainFrame());
    if (!commandLine.environmentError.isEmpty())
        prompter.Warning(commandLine.environmentError +
                         QStringLiteral("\nNo meter can be reached in this session."));
    const int code = QApplication::exec();
    app.ExitInstance();
    return code;
}
