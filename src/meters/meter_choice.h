#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/socket_address.h"

namespace tessaro {

// Where the meters come from: real ones through hidapi, the in-process simulated meters, or a
// tessaro-meter-sim process over a Unix socket or loopback TCP. Both programs read it from the same
// options
// (--simulate[=sound|light|both], --hid VALUE) and the same variable (TESSARO_HID).
struct MeterChoice {
    enum class Kind { Hardware, Simulated, Socket };
    Kind kind = Kind::Hardware;
    std::string simulate = "both";     // "sound", "light" or "both" for Kind::Simulated
    std::string socketPath;            // for Kind::Socket over a Unix socket
    std::optional<SocketAddress> tcp;  // for Kind::Socket over loopback TCP instead

    // The socket of Kind::Socket.
    [[nodiscard]] SocketAddress Socket() const {
        return tcp ? *tcp : UnixSocketAddress(socketPath);
    }
};

// The environment variable that names the meters when the command line does not.
inline constexpr const char* kHidEnvironmentVariable = "TESSARO_HID";

// TESSARO_HID, or empty when it is not set.
[[nodiscard]] std::string HidEnvironment();

// The source a --hid value or TESSARO_HID names: "unix:PATH" or "tcp:127.0.0.1:PORT" for the
// socket, "hidapi" or empty for real meters; nothing for anything else (and for a TCP address
// off the loopback network, which `notLoopback` then tells).
[[nodiscard]] std::optional<MeterChoice> ParseHidValue(std::string_view value,
                                                       bool* notLoopback = nullptr);

// What is wrong with the meter options. Each program words it in its own way.
enum class MeterOptionFault {
    SimulateValue,   // --simulate=WHICH with another WHICH than sound, light or both
    HidMissing,      // --hid as the last argument
    HidValue,        // a --hid value (or TESSARO_HID) that names no source
    HidNotLoopback,  // a tcp: address off the loopback network
    SimulateAndHid,  // both given
};

struct MeterOptionError {
    MeterOptionFault fault;
    std::string value;  // the value refused, where there is one
};

// Reads the meter options among a program's own: each program walks its arguments and hands
// every option to Take, then asks Finish for the source.
class MeterSourceOptions {
public:
    // Takes the meter option at the front of `rest` (with the value that follows "--hid"), and
    // returns how many arguments it took: 0 when it is not a meter option. After a fault the
    // error is kept and the program should stop reading.
    [[nodiscard]] std::size_t Take(std::span<const std::string> rest);
    [[nodiscard]] const std::optional<MeterOptionError>& Error() const { return error_; }

    struct Result {
        MeterChoice choice;
        // A fault of the command line; the program refuses to start.
        std::optional<MeterOptionError> error;
        // A TESSARO_HID that names no source; `choice` is real meters then, and the program
        // decides whether to go on without meters.
        std::optional<MeterOptionError> environmentError;
    };
    // The source the options name; without --simulate or --hid, the one `environment`
    // (TESSARO_HID, empty when unset) names.
    [[nodiscard]] Result Finish(std::string_view environment) const;

private:
    bool simulate_ = false;
    bool hid_ = false;
    MeterChoice choice_;
    std::optional<MeterOptionError> error_;
};

}  // namespace tessaro
