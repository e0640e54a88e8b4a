// Command lines and TESSARO_HID values as the programs read them: the input is a list of
// NUL-separated arguments, the first one the environment variable (a leading 0xFF byte: unset).
// tessaro-cli's global and command options, the meter options both programs share, and the
// simulators' number and meter-kind options must each either take a value or refuse it with
// their own error, and what they take must hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "fuzz_input.h"
#include "meters/meter_choice.h"
#include "sim/sim_program_options.h"

using namespace tessaro;

namespace {

void CheckHidValue(const std::string& value) {
    const std::optional<MeterChoice> choice = ParseHidValue(value);
    if (value.empty() || value == "hidapi") {
        CHECK(choice && choice->kind == MeterChoice::Kind::Hardware);
    } else if (value.starts_with("unix:") && value.size() > 5) {
        // The path is the rest of the value, byte for byte.
        CHECK(choice && choice->kind == MeterChoice::Kind::Socket &&
              choice->socketPath == value.substr(5));
    } else if (value.starts_with("tcp:")) {
        // Only a port on the loopback network, written as it reads back.
        if (choice) {
            CHECK(choice->kind == MeterChoice::Kind::Socket && choice->tcp);
            CHECK(choice->tcp->kind == SocketAddress::Kind::Tcp && choice->tcp->port != 0);
            CHECK(choice->tcp->host.starts_with("127."));
            const auto again = ParseHidValue(choice->tcp->Text());
            CHECK(again && again->tcp == choice->tcp);
        }
    } else {
        CHECK(!choice);
    }
}

void CheckCliCommandLine(const std::vector<std::string>& argv, const char* env) {
    try {
        const cli::ParsedCommand parsed = cli::ParseCommandLine(argv, env);
        // The command and its arguments are the end of the command line, untouched.
        const std::size_t tail = parsed.args.size() + (parsed.command.empty() ? 0 : 1);
        CHECK(tail < argv.size());
        CHECK(std::equal(parsed.args.begin(), parsed.args.end(), argv.end() - parsed.args.size()));
        if (!parsed.command.empty())
            CHECK(argv[argv.size() - tail] == parsed.command);
        if (parsed.global.device)
            CHECK(*parsed.global.device >= 0 && *parsed.global.device <= (1 << 20));
        if (parsed.global.source.kind == MeterChoice::Kind::Socket)
            CHECK(!parsed.global.source.socketPath.empty() || parsed.global.source.tcp);
        // The commands' own options, as they read them.
        cli::ArgReader reader(parsed.args);
        while (!reader.Done()) {
            if (const auto seconds = reader.Option("--interval")) {
                const double s = cli::ParseSeconds(*seconds, "--interval");
                CHECK(s >= 0 && s <= 86400);
            } else if (const auto count = reader.Option("--count")) {
                const long long n = cli::ParseInteger(*count, "--count", 1, 1000000);
                CHECK(n >= 1 && n <= 1000000);
            } else if (!reader.Flag("--force") && !reader.Flag("--record")) {
                (void)reader.Next();
            }
        }
    } catch (const cli::UsageError& error) {
        CHECK(!error.message.empty());
    }
}

void CheckSimOptions(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        try {
            const std::uint32_t n = sim::ParseOptionNumber(arg, "count", 65535);
            // Only plain decimal digits are taken, within the bound.
            CHECK(n <= 65535 && !arg.empty());
            for (char c : arg)
                CHECK(c >= '0' && c <= '9');
        } catch (const sim::OptionError& error) {
            CHECK(!error.message.empty());
        }
        try {
            const std::int32_t type = sim::ParseMeterKind(arg);
            CHECK((arg == "sound" && type == 6) || (arg == "light" && type == 7));
        } catch (const sim::OptionError& error) {
            CHECK(arg != "sound" && arg != "light");
        }
    }
    // The meter options as tessaro-meter-sim and the windows read them from their arguments.
    MeterSourceOptions meters;
    for (std::size_t i = 0; i < args.size();) {
        const std::size_t taken = meters.Take(std::span(args).subspan(i));
        if (meters.Error())
            break;
        i += taken == 0 ? 1 : taken;
    }
    const MeterSourceOptions::Result result = meters.Finish("");
    if (!result.error && result.choice.kind == MeterChoice::Kind::Simulated) {
        const std::string& which = result.choice.simulate;
        CHECK(which == "sound" || which == "light" || which == "both");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    if (parts.size() > 64)
        return 0;
    const bool unset = !parts[0].empty() && static_cast<unsigned char>(parts[0][0]) == 0xFF;
    const std::string env = parts[0];
    CheckHidValue(env);

    std::vector<std::string> argv(parts.begin(), parts.end());
    argv[0] = "tessaro-cli";
    CheckCliCommandLine(argv, unset ? nullptr : env.c_str());
    CheckSimOptions(std::vector<std::string>(parts.begin() + 1, parts.end()));
    return 0;
}
