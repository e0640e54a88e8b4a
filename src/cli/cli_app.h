#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace tessaro {
class Clock;
class HidLibrary;
}  // namespace tessaro

namespace tessaro::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Everything the tool touches outside itself, so tests can run it in-process.
struct CliContext {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    // Where progress bars go (only drawn when it is a terminal); null for none.
    std::FILE* progress = nullptr;
    // Whether `out` is a terminal: texts from record files are then shown with their control
    // characters escaped (a script reading a file or a pipe gets them as they are).
    bool outIsTerminal = false;
    // Makes the HID library in place of the meters the options name (tests); null with `error`
    // filled when it cannot. Unset, the tool opens the meters the options name.
    std::function<std::unique_ptr<HidLibrary>(const GlobalOptions&, std::string& error)>
        makeLibrary;
    // The clock of the link and of `watch`; null for the system clock.
    Clock* clock = nullptr;
    // True once the user asked to stop (Ctrl+C); `watch` ends then.
    std::function<bool()> interrupted;
    // Called by commands that end on Ctrl+C themselves (watch); other commands keep the
    // default, so an interrupt ends them at once.
    std::function<void()> catchInterrupts;
    // TESSARO_HID, when set.
    const char* hidEnvironment = nullptr;
    // TESSARO_ARCHIVE, when set.
    const char* archiveEnvironment = nullptr;
    // Where the recordings downloaded are remembered (shared with the windows); empty: in memory
    // for the one command only.
    std::filesystem::path downloadsFile;
};

// Runs one command line (argv[0] is the program name) and returns the exit code.
[[nodiscard]] int RunCli(const std::vector<std::string>& argv, CliContext& context);

// A failure the command reports on stderr (exit code 1).
struct CommandFailed {
    std::string message;
};

}  // namespace tessaro::cli
