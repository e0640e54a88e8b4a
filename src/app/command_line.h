#pragma once

#include <string>

#include <QString>
#include <QStringList>

#include "meters/meter_choice.h"

namespace tessaro {

// What `tessaro [--simulate[=sound|light|both]] [--hid unix:PATH] [FILE]` asks for.
struct CommandLine {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Run;
    MeterChoice source;
    QString file;   // the record file to open at start, as given; empty for none
    QString error;  // for Outcome::Error, one line for standard error
    // A TESSARO_HID the program cannot use. The program still starts (record files need no
    // meter) but reaches no meter, and says why.
    QString environmentError;
};

// The arguments after the program name as the program's text, every byte of a file name kept
// (see DecodeFileName): a name that is not UTF-8 still names its file.
[[nodiscard]] QStringList ArgumentsOf(int argc, const char* const* argv);

// Parses the arguments after the program name (Qt's own options already removed).
// `hidEnvironment` is TESSARO_HID; an explicit --hid or --simulate wins over it.
[[nodiscard]] CommandLine ParseCommandLine(const QStringList& arguments,
                                           const std::string& hidEnvironment);

// The usage text of --help.
[[nodiscard]] QString CommandLineUsage();

}  // namespace tessaro
