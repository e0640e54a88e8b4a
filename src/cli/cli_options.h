#pragma once

#include <optional>
#include <string>
#include <vector>

#include "meters/meter_choice.h"

namespace tessaro::cli {

struct GlobalOptions {
    MeterChoice source;         // which meters the tool talks to
    std::optional<int> device;  // --device N: index among the admitted meters
    // A TESSARO_HID that cannot be read; only commands that talk to a meter refuse it.
    std::string hidEnvironmentError;
    // --archive URL: the measurement archive (else TESSARO_ARCHIVE, else the default file).
    std::optional<std::string> archive;
    bool help = false;
    bool version = false;
};

struct ParsedCommand {
    GlobalOptions global;
    std::string command;            // empty with --help / --version alone
    std::vector<std::string> args;  // everything after the command
};

// Thrown for a command line that cannot be understood; the tool exits with code 2.
struct UsageError {
    std::string message;
};

// Parses the global options up to the command. `hidEnv` is TESSARO_HID when set.
[[nodiscard]] ParsedCommand ParseCommandLine(const std::vector<std::string>& argv,
                                             const char* hidEnv);

// The text of --help.
[[nodiscard]] const char* UsageText();

// Small helpers for the commands' own options.
class ArgReader {
public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}
    [[nodiscard]] bool Done() const { return pos_ >= args_.size(); }
    [[nodiscard]] const std::string& Peek() const { return args_[pos_]; }
    std::string Next() { return args_[pos_++]; }
    // The value of an option given as "--name VALUE" or "--name=VALUE"; nullopt when the next
    // argument is not this option. Throws UsageError when the value is missing.
    std::optional<std::string> Option(const std::string& name);
    bool Flag(const std::string& name);

private:
    std::vector<std::string> args_;
    std::size_t pos_ = 0;
};

// Whole-number parsing with a usage error naming the option.
[[nodiscard]] long long ParseInteger(const std::string& text, const std::string& what,
                                     long long min, long long max);
[[nodiscard]] double ParseSeconds(const std::string& text, const std::string& what);

}  // namespace tessaro::cli
