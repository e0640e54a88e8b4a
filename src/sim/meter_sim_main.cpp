// tessaro-meter-sim: simulated meters served over the HID socket transport, for scripts, demos
// and end-to-end tests.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "model/device_type.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_program_options.h"

namespace {

// Goes to standard output for --help, but to standard error after a bad option, where it follows
// the message.
constexpr const char* kUsage =
    "Usage: tessaro-meter-sim --socket PATH [OPTIONS]\n"
    "       tessaro-meter-sim --listen tcp:127.0.0.1:PORT [OPTIONS]\n"
    "\n"
    "Serves simulated meters over a Unix socket or a TCP port to every client at once; point\n"
    "tessaro or tessaro-cli at it with --hid ADDRESS or TESSARO_HID=ADDRESS (unix:PATH or\n"
    "tcp:127.0.0.1:PORT). Runs until interrupted.\n"
    "\n"
    "Options:\n"
    "  --socket PATH               the Unix socket to serve on\n"
    "  --listen ADDRESS            the address to serve on: unix:PATH or tcp:HOST:PORT; port 0\n"
    "                              takes a free port, printed on the first line\n"
    "  --listen-beyond-loopback    let --listen take an address off 127.0.0.0/8: anyone who\n"
    "                              reaches it can use the meters\n"
    "  --meter sound|light|both    add a meter, or both (repeatable; default: one sound\n"
    "                              level meter)\n"
    "  --product TEXT              product string of the last --meter (of every meter when\n"
    "                              given first)\n"
    "  --samples N                 samples each meter holds in its stored recording\n"
    "                              (default 600)\n"
    "  --interval 1s|1min|1h       record interval of the stored recording (default 1min)\n"
    "  --latency-ms N              time each HID call takes\n"
    "  --not-ready N               'not ready' replies before each data packet\n"
    "  --seed N                    seed of the simulated readings\n"
    "  --without-lock              refuse the LOCK operation, as a peer that does not know it\n"
    "                              (clients then fall back to their machine-wide lock)\n"
    "  --help                      show this text\n"
    "  --version                   show the version\n";

// "30s", "1min", "2h" or plain seconds.
std::uint32_t ParseInterval(const std::string& text) {
    struct Unit {
        const char* suffix;
        std::uint32_t seconds;
    };
    static constexpr Unit kUnits[] = {{"min", 60}, {"s", 1}, {"h", 3600}};
    for (const Unit& unit : kUnits) {
        const std::string suffix = unit.suffix;
        // The size test leaves out a bare unit: "min" has no count in front, so it goes on to the
        // plain number parse below.
        if (text.size() > suffix.size() && text.ends_with(suffix)) {
            const auto count = tessaro::sim::ParseOptionNumber(
                text.substr(0, text.size() - suffix.size()), "interval", 255);
            // A zero count such as "0s" is not returned; the whole text goes to the plain parse
            // instead, where a zero result is refused too.
            if (count == 0)
                break;
            // "255h" gives 255 * 3600 = 918000 seconds, which the meter's SetInterval turns back
            // into 255 steps of an hour.
            return count * unit.seconds;
        }
    }
    const auto seconds = tessaro::sim::ParseOptionNumber(text, "interval", 255);
    if (seconds == 0)
        throw tessaro::sim::OptionError{"invalid interval: " + text};
    return seconds;
}

// One meter asked for on the command line. A product left unset is filled from defaultProduct, and
// only once the options have been read.
struct MeterChoice {
    std::int32_t deviceType;
    std::optional<std::string> product;
};

}  // namespace

// Settles the options before it builds the library or opens a socket. Returns 2 for bad options, 1
// when the socket cannot be set up and 0 otherwise.
int main(int argc, char** argv) {
    using namespace tessaro;
    std::string socketPath;
    SocketAddress address;
    std::string listen;
    bool beyondLoopback = false;
    std::vector<MeterChoice> meters;
    std::optional<std::string> defaultProduct;
    sim::SimulatedMetersOptions options;
    std::uint32_t latencyMs = 0;
    std::uint32_t notReady = 0;
    bool locking = true;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the next argument as the option's value and moves i past it, so the loop does
            // not read it as an option: after "--seed 7" it goes on behind the 7. An option that
            // ends the command line without its value throws.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw sim::OptionError{arg + " needs a value"};
                return argv[++i];
            };
            // Acts as soon as it is reached: options after it are not read, while a bad one before
            // it has already ended in the error below.
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "--version") {
                std::cout << "tessaro-meter-sim " << TESSARO_VERSION << "\n";
                return 0;
            } else if (arg == "--socket") {
                socketPath = value();
            } else if (arg == "--listen") {
                listen = value();
            } else if (arg == "--listen-beyond-loopback") {
                beyondLoopback = true;
            } else if (arg == "--meter") {
                const std::string kind = value();
                // "both", as --simulate=both names them: a sound and a light meter.
                if (kind == "both") {
                    meters.push_back({kDeviceTypeSound, std::nullopt});
                    // The light meter goes in last, so a --product right after "--meter both"
                    // names it and leaves the sound meter with the default.
                    meters.push_back({kDeviceTypeLight, std::nullopt});
                } else {
                    meters.push_back({sim::ParseMeterKind(kind), std::nullopt});
                }
            } else if (arg == "--product") {
                (meters.empty() ? defaultProduct : meters.back().product) = value();
            } else if (arg == "--samples") {
                options.storedSamples = static_cast<std::uint16_t>(
                    sim::ParseOptionNumber(value(), "sample count", 65535));
            } else if (arg == "--interval") {
                options.intervalSeconds = ParseInterval(value());
            } else if (arg == "--latency-ms") {
                latencyMs = sim::ParseOptionNumber(value(), "latency", 60000);
            } else if (arg == "--not-ready") {
                notReady = sim::ParseOptionNumber(value(), "not-ready count", 1000);
            } else if (arg == "--without-lock") {
                locking = false;
            } else if (arg == "--seed") {
                options.seed = sim::ParseOptionNumber(value(), "seed");
            } else {
                throw sim::OptionError{"unknown option: " + arg};
            }
        }
        // Equal when both are missing or both are given, so one test refuses both cases. An empty
        // value counts as missing.
        if (socketPath.empty() == listen.empty())
            throw sim::OptionError{"one of --socket PATH and --listen ADDRESS is required"};
        if (!listen.empty()) {
            std::string why;
            // Parsed after the loop, so --listen-beyond-loopback counts whether it stands before
            // or after --listen.
            const auto parsed = ParseSocketAddress(
                listen, &why, beyondLoopback ? RemoteAddresses::Allow : RemoteAddresses::Refuse);
            if (!parsed)
                throw sim::OptionError{"--listen: " + why};
            address = *parsed;
        } else {
            address = UnixSocketAddress(socketPath);
        }
    } catch (const sim::OptionError& error) {
        std::cerr << "tessaro-meter-sim: " << error.message << "\n\n" << kUsage;
        return 2;
    }
    if (meters.empty())
        meters.push_back({kDeviceTypeSound, std::nullopt});

    sim::SimHidLibrary library(std::make_unique<SystemClock>());
    for (std::size_t i = 0; i < meters.size(); ++i) {
        sim::SimMeter& meter = library.AddMeter(
            sim::ProgramMeterConfig(meters[i].deviceType, i, options,
                                    meters[i].product ? meters[i].product : defaultProduct));
        // Set before the server runs, so the first request already meets them. With --not-ready 2,
        // each data request is followed by two 'not ready' replies before the data.
        meter.Faults.latencyMs = latencyMs;
        meter.Faults.notReadyReplies = notReady;
    }

    // Holds a reference to the library, so it is declared after it and destroyed before it.
    sim::HidSocketServer server(library, address);
    if (!locking)
        server.ServeWithoutLocking();
    std::string error;
    // Comes before anything is printed: with port 0, Address() names the real port only after
    // Listen.
    if (!server.Listen(&error)) {
        std::cerr << "tessaro-meter-sim: " << error << "\n";
        return 1;
    }
    std::atomic<bool>& stop = sim::StopOnInterrupt();
#ifdef SIGPIPE
    // Sending to a client that has gone raises SIGPIPE, which by default ends the whole process.
    // Ignored, it leaves the send to fail with an error. Platforms without the signal skip this.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    std::cout << "tessaro-meter-sim: listening on "
              << (listen.empty() ? socketPath : server.Address().Text()) << "\n";
    for (std::size_t i = 0; i < library.MeterCount(); ++i) {
        const sim::SimMeterConfig& config = library.Meter(i).Config();
        std::cout << "  meter " << i << ": \"" << config.product << "\" at " << config.path << ", "
                  << config.storedSamples << " samples stored\n";
    }
    // Output to a pipe is buffered and Run does not return until the end, so without the flush a
    // script waiting for the chosen port could wait forever.
    std::cout << std::flush;
    server.Run(stop);
    return 0;
}
