/*
 * Turns the program's arguments and an environment string into one MeterChoice. Take is called
 * along the arguments and gathers two flags, a partial choice and the first fault; Finish then
 * settles them, so it belongs after the last Take. ParseHidValue reads both the option's value and
 * the environment's, which gives the two the same syntax.
 */
#include "meters/meter_choice.h"

#include <cstdlib>

namespace tessaro {

namespace {

constexpr std::string_view kUnixScheme = "unix:";
constexpr std::string_view kTcpScheme = "tcp:";
constexpr std::string_view kSimulateOption = "--simulate";
constexpr std::string_view kHidOption = "--hid";

}  // namespace

std::string HidEnvironment() {
    const char* value = std::getenv(kHidEnvironmentVariable);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value == nullptr ? std::string() : std::string(value);
}

std::optional<MeterChoice> ParseHidValue(std::string_view value, bool* notLoopback) {
    if (notLoopback != nullptr)
        *notLoopback = false;
    if (value.empty() || value == "hidapi")
        return MeterChoice{};
    if (value.starts_with(kTcpScheme)) {
        auto address = ParseSocketAddress(value);
        if (!address) {
            // The value is already refused here; this second parse, with remote addresses allowed,
            // only finds the reason. If it succeeds, the address was well formed but off the
            // loopback network.
            if (notLoopback != nullptr)
                *notLoopback =
                    ParseSocketAddress(value, nullptr, RemoteAddresses::Allow).has_value();
            return std::nullopt;
        }
        // No client can connect to port 0. The flag stays false, so Take and Finish report it as a
        // plain bad value.
        if (address->port == 0)
            return std::nullopt;
        MeterChoice choice;
        choice.kind = MeterChoice::Kind::Socket;
        choice.tcp = std::move(*address);
        return choice;
    }
    // A bare "unix:" has no path and falls through to the refusal below.
    if (value.starts_with(kUnixScheme) && value.size() > kUnixScheme.size()) {
        MeterChoice choice;
        choice.kind = MeterChoice::Kind::Socket;
        choice.socketPath = std::string(value.substr(kUnixScheme.size()));
        return choice;
    }
    return std::nullopt;
}

std::size_t MeterSourceOptions::Take(std::span<const std::string> rest) {
    // Once a fault is kept, this 0 looks the same as "not a meter option"; Error() tells the two
    // apart.
    if (rest.empty() || error_)
        return 0;
    const std::string_view arg = rest.front();
    if (arg == kSimulateOption) {
        simulate_ = true;
        choice_.simulate = "both";
        return 1;
    }
    // The '=' must follow directly: "--simulate=light" gives "light", while "--simulated" is left
    // to the program.
    if (arg.starts_with(kSimulateOption) && arg.size() > kSimulateOption.size() &&
        arg[kSimulateOption.size()] == '=') {
        const std::string_view which = arg.substr(kSimulateOption.size() + 1);
        if (which != "sound" && which != "light" && which != "both")
            error_ = MeterOptionError{MeterOptionFault::SimulateValue, std::string(which)};
        simulate_ = true;
        choice_.simulate = std::string(which);
        return 1;
    }
    std::size_t taken = 1;
    std::string_view value;
    if (arg == kHidOption) {
        if (rest.size() < 2) {
            error_ = MeterOptionError{MeterOptionFault::HidMissing, {}};
            return 1;
        }
        // The next argument is the value whatever it looks like, so "--hid --simulate" is refused
        // as a bad value.
        value = rest[1];
        taken = 2;
    } else if (arg.starts_with(kHidOption) && arg.size() > kHidOption.size() &&
               arg[kHidOption.size()] == '=') {
        value = arg.substr(kHidOption.size() + 1);
    } else {
        return 0;
    }
    hid_ = true;
    bool notLoopback = false;
    if (auto named = ParseHidValue(value, &notLoopback)) {
        // The assignment below replaces the whole choice, so the simulated set chosen earlier is
        // carried over.
        named->simulate = choice_.simulate;
        choice_ = std::move(*named);
    } else {
        error_ = MeterOptionError{
            notLoopback ? MeterOptionFault::HidNotLoopback : MeterOptionFault::HidValue,
            std::string(value)};
    }
    return taken;
}

MeterSourceOptions::Result MeterSourceOptions::Finish(std::string_view environment) const {
    Result result;
    if (error_) {
        result.error = error_;
        return result;
    }
    if (simulate_ && hid_) {
        result.error = MeterOptionError{MeterOptionFault::SimulateAndHid, {}};
        return result;
    }
    result.choice = choice_;
    if (simulate_) {
        result.choice.kind = MeterChoice::Kind::Simulated;
        result.choice.socketPath.clear();
        result.choice.tcp.reset();
        return result;
    }
    if (hid_)
        return result;
    // Reached only when neither option was given, so a bad environment value goes unnoticed beside
    // an option.
    bool notLoopback = false;
    if (auto named = ParseHidValue(environment, &notLoopback))
        result.choice = std::move(*named);
    else
        result.environmentError = MeterOptionError{
            notLoopback ? MeterOptionFault::HidNotLoopback : MeterOptionFault::HidValue,
            std::string(environment)};
    return result;
}

}  // namespace tessaro
