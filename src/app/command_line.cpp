#include "app/command_line.h"

#include "widgets/file_names.h"

namespace tessaro {

namespace {

const QString kUnixPrefix = QStringLiteral("unix:");

// Fills `source` from a transport text: "unix:PATH", or "hidapi" / empty for real meters.
bool SetTransport(HidSource& source, const QString& transport, QString& error) {
    if (transport.isEmpty() || transport == QStringLiteral("hidapi")) {
        source = HidSource{};
        return true;
    }
    if (transport.startsWith(kUnixPrefix) && transport.size() > kUnixPrefix.size()) {
        source = HidSource{
            HidSource::Kind::Socket, {}, ToNativeString(transport.mid(kUnixPrefix.size()))};
        return true;
    }
    error = QStringLiteral("unknown HID transport \"%1\" (expected unix:PATH)").arg(transport);
    return false;
}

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
    bool simulate = false;
    bool explicitHid = false;
    QString hid;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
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
        } else if (arg == QStringLiteral("--simulate")) {
            simulate = true;
            line.source.simulate = "both";
        } else if (arg.startsWith(QStringLiteral("--simulate="))) {
            const QString which = arg.mid(QStringLiteral("--simulate=").size());
            if (which != QStringLiteral("sound") && which != QStringLiteral("light") &&
                which != QStringLiteral("both"))
                return Failed(
                    QStringLiteral("--simulate takes sound, light or both, not \"%1\"").arg(which));
            simulate = true;
            line.source.simulate = which.toStdString();
        } else if (arg == QStringLiteral("--hid")) {
            if (i + 1 >= arguments.size())
                return Failed(QStringLiteral("--hid needs a value (unix:PATH)"));
            hid = arguments[++i];
            explicitHid = true;
        } else if (arg.startsWith(QStringLiteral("--hid="))) {
            hid = arg.mid(QStringLiteral("--hid=").size());
            explicitHid = true;
        } else {
            return Failed(QStringLiteral("unknown option \"%1\"").arg(arg));
        }
    }
    if (simulate && explicitHid)
        return Failed(QStringLiteral("--simulate and --hid cannot be used together"));
    if (simulate) {
        line.source.kind = HidSource::Kind::Simulated;
        return line;
    }
    QString error;
    if (explicitHid) {
        if (!SetTransport(line.source, hid, error))
            return Failed(error);
        return line;
    }
    if (!SetTransport(line.source, FromNativeString(hidEnvironment), error))
        line.environmentError = QStringLiteral("TESSARO_HID: ") + error;
    return line;
}

QString CommandLineUsage() {
    return QStringLiteral(
        "Usage: tessaro [--simulate[=sound|light|both]] [--hid unix:PATH] [FILE]\n"
        "\n"
        "  FILE                a record file (.TRec) to open in the Record view\n"
        "  --simulate[=WHICH]  use simulated meters instead of USB (default: both)\n"
        "  --hid unix:PATH     use the meters a tessaro-meter-sim serves on PATH\n"
        "                      (TESSARO_HID=unix:PATH does the same)\n"
        "  --help              show this text\n"
        "  --version           show the version\n");
}

}  // namespace tessaro
