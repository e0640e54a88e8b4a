/*
 * Turns the start arguments into one result that says whether to run, show the help or the
 * version, or stop with an error. ParseCommandLine walks the list from ArgumentsOf once, left to
 * right, picking out the record file itself and handing the meter options to a MeterSourceOptions.
 * The environment's value is looked at only after that walk, and meter faults from either source
 * get their text from Wording.
 */
#include "app/command_line.h"

#include <vector>

#include "ui_base/file_names.h"

namespace tessaro {

namespace {

// The program's words for a mistake in the meter options.
QString Wording(const MeterOptionError& error) {
    const QString value = FromNativeString(error.value);
    switch (error.fault) {
        case MeterOptionFault::SimulateValue:
            return QStringLiteral("--simulate takes sound, light or both, not \"%1\"").arg(value);
        case MeterOptionFault::HidMissing:
            return QStringLiteral("--hid needs a value (unix:PATH or tcp:127.0.0.1:PORT)");
        case MeterOptionFault::HidValue:
            return QStringLiteral(
                       "unknown HID transport \"%1\" (expected unix:PATH or tcp:127.0.0.1:PORT)")
                .arg(value);
        case MeterOptionFault::HidNotLoopback:
            return QStringLiteral(
                       "\"%1\" is not a loopback address: meters are only reached "
                       "on this computer (tcp:127.0.0.1:PORT)")
                .arg(value);
        case MeterOptionFault::SimulateAndHid:
            return QStringLiteral("--simulate and --hid cannot be used together");
    }
    // Reached only by a fault outside the cases above; with no default label, a compiler can warn
    // when a new fault has no text.
    return {};
}

// Starts from a fresh CommandLine, so a file found before the mistake is not carried into the
// error.
CommandLine Failed(QString error) {
    CommandLine line;
    line.outcome = CommandLine::Outcome::Error;
    line.error = std::move(error);
    return line;
}

}  // namespace

QStringList ArgumentsOf(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DecodeFileName(argv[i]);
    return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments, const std::string& hidEnvironment) {
    CommandLine line;
    // The meter options read the arguments as the bytes they came as, so a socket path keeps
    // every byte.
    std::vector<std::string> bytes;
    bytes.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& arg : arguments)
        bytes.push_back(ToNativeString(arg));
    MeterSourceOptions meters;
    bool optionsEnded = false;
    // The first argument that decides the outcome ends the walk: "a b --help" reports the second
    // file, "--help a b" shows the help.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const QString& arg = arguments[static_cast<qsizetype>(i)];
        // A lone "-" and everything after "--" count as file names, so "-- -x.TRec" opens
        // "-x.TRec".
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-")) {
            if (!line.file.isEmpty())
                return Failed(QStringLiteral("only one record file can be opened at start"));
            line.file = arg;
            continue;
        }
        if (arg == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            line.outcome = CommandLine::Outcome::Help;
            return line;
        } else if (arg == QStringLiteral("--version")) {
            line.outcome = CommandLine::Outcome::Version;
            return line;
        } else if (const std::size_t taken = meters.Take(std::span(bytes).subspan(i))) {
            if (meters.Error())
                return Failed(Wording(*meters.Error()));
            // The loop's own ++i steps over one argument, so only the rest is added: if Take used
            // 2 at i = 0, i becomes 1 here and the next round starts at 2.
            i += taken - 1;
        } else {
            return Failed(QStringLiteral("unknown option \"%1\"").arg(arg));
        }
    }
    const MeterSourceOptions::Result meterSource = meters.Finish(hidEnvironment);
    if (meterSource.error)
        return Failed(Wording(*meterSource.error));
    line.source = meterSource.choice;
    // Unlike a bad option, a bad environment value leaves the outcome at Run.
    if (meterSource.environmentError)
        line.environmentError =
            QStringLiteral("TESSARO_HID: ") + Wording(*meterSource.environmentError);
    return line;
}

QString CommandLineUsage() {
    return QStringLiteral(
        "Usage: tessaro [--simulate[=sound|light|both]] [--hid ADDRESS] [FILE]\n"
        "\n"
        "  FILE                a record file (.TRec) to open in the Record view\n"
        "  --simulate[=WHICH]  use simulated meters instead of USB (default: both)\n"
        "  --hid unix:PATH     use the meters a tessaro-meter-sim serves on PATH\n"
        "  --hid tcp:127.0.0.1:PORT\n"
        "                      or on a TCP port of this computer\n"
        "                      (TESSARO_HID=ADDRESS does the same)\n"
        "  --help              show this text\n"
        "  --version           show the version\n");
}

}  // namespace tessaro
