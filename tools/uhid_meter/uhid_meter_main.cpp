// tessaro-uhid-meter: simulated meters plugged in as HID devices through the kernel's uhid
// driver, so that the real HID stack (hidraw, libudev, hidapi) carries their reports. Used by the
// virtual-machine test of the hidapi transport; needs /dev/uhid (root).

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "model/device_type.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_program_options.h"
#include "uhid_meter.h"

namespace {

// Goes to stdout for --help and to stderr after an option error. The 4000 for --latency-ms is
// repeated in the option parsing below, so change both together.
constexpr const char* kUsage =
    "usage: tessaro-uhid-meter [--samples N] [--interval SECONDS] [--seed N] [--start-time T]\n"
    "                          --meter sound|light [METER OPTIONS] [--meter ...]\n"
    "\n"
    "Plugs simulated meters in through /dev/uhid until interrupted. The meters are those of\n"
    "tessaro-meter-sim given the same --meter, --samples, --interval and --seed, with the\n"
    "stored recording ending at device time T (default: now).\n"
    "Meter options, for the --meter before them:\n"
    "  --product TEXT              product string\n"
    "  --unplug-after-packets N    pull the meter out right after its Nth data packet\n"
    "  --unplug-after-reports N    pull it out right after its Nth answered report\n"
    "  --replug-after-ms N         plug it in again N ms after it was pulled out\n"
    "  --mute-after N              leave every request after the Nth unanswered\n"
    "  --latency-ms N              answer each request N ms late (at most 4000)\n";

// One --meter with the options that followed it. An empty product means none was given, and the
// meter then gets its default.
struct MeterChoice {
    std::int32_t deviceType = tessaro::kDeviceTypeSound;
    std::string product;
    tessaro::uhid::UhidMeterFaults faults;
};

}  // namespace

// Parses all options first, then plugs in every meter, then serves them on this one thread until
// interrupted. Returns 2 for bad options, 1 when a meter cannot be plugged in at the start, and 0
// otherwise.
int main(int argc, char** argv) {
    using namespace tessaro;
    std::vector<MeterChoice> choices;
    sim::SimulatedMetersOptions options;
    std::uint32_t startTime = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Advances i past the value, so the loop does not read it as an option. Whatever comes
            // next is taken: "--product --seed" makes "--seed" the product.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw sim::OptionError{arg + " needs a value"};
                return argv[++i];
            };
            // The reference points into the vector and holds only until the next push_back, so it
            // is used within the same pass of the loop.
            auto meter = [&]() -> MeterChoice& {
                if (choices.empty())
                    throw sim::OptionError{arg + " belongs after a --meter"};
                return choices.back();
            };
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "--meter") {
                choices.push_back({sim::ParseMeterKind(value()), {}, {}});
            } else if (arg == "--samples") {
                const std::uint32_t n = sim::ParseOptionNumber(value(), "sample count");
                // Checked before the cast to 16 bits, which would turn 65536 into 0.
                if (n > 0xFFFF)
                    throw sim::OptionError{"invalid sample count: " + std::to_string(n)};
                options.storedSamples = static_cast<std::uint16_t>(n);
            } else if (arg == "--interval") {
                options.intervalSeconds = sim::ParseOptionNumber(value(), "interval");
            } else if (arg == "--seed") {
                options.seed = sim::ParseOptionNumber(value(), "seed");
            } else if (arg == "--start-time") {
                startTime = sim::ParseOptionNumber(value(), "start time");
            } else if (arg == "--product") {
                // An assignment evaluates its right side first, so a missing value is reported
                // before a missing --meter.
                meter().product = value();
            } else if (arg == "--unplug-after-packets") {
                meter().faults.unplugAfterPackets = sim::ParseOptionNumber(value(), "packet count");
            } else if (arg == "--unplug-after-reports") {
                meter().faults.unplugAfterReports = sim::ParseOptionNumber(value(), "report count");
            } else if (arg == "--replug-after-ms") {
                meter().faults.replugAfterMs = sim::ParseOptionNumber(value(), "time");
            } else if (arg == "--mute-after") {
                // 0 is a real setting here, muting from the first get-report on; leaving the
                // option out keeps the field empty and never mutes.
                meter().faults.muteAfterReports = sim::ParseOptionNumber(value(), "report count");
            } else if (arg == "--latency-ms") {
                meter().faults.latencyMs = sim::ParseOptionNumber(value(), "latency", 4000);
            } else {
                throw sim::OptionError{"unknown option: " + arg};
            }
        }
        if (choices.empty())
            throw sim::OptionError{"give at least one --meter"};
    } catch (const sim::OptionError& error) {
        std::cerr << "tessaro-uhid-meter: " << error.message << "\n\n" << kUsage;
        return 2;
    }

    SystemClock clock;
    // Held by pointer because a UhidMeter contains a UhidDevice, which can be neither copied nor
    // moved. Declared after the clock so that the meters are destroyed before it.
    std::vector<std::unique_ptr<uhid::UhidMeter>> meters;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Built as tessaro-meter-sim builds its meters, so the same options give the same meters.
        const MeterChoice& choice = choices[i];
        // Done only after parsing, so --samples, --interval and --seed apply to every meter
        // wherever they stood on the command line.
        sim::SimMeterConfig config = sim::ProgramMeterConfig(
            choice.deviceType, i, options,
            choice.product.empty() ? std::nullopt : std::optional<std::string>(choice.product));
        config.startDeviceTime = startTime;
        meters.push_back(
            std::make_unique<uhid::UhidMeter>(std::move(config), clock, choice.faults));
        std::string error;
        // Returning here destroys the meters already plugged in, which removes their devices.
        if (!meters.back()->Plug(error)) {
            std::cerr << "tessaro-uhid-meter: " << error << "\n";
            return 1;
        }
    }

    std::atomic<bool>& stop = sim::StopOnInterrupt();

    while (!stop) {
        // Rebuilt each round because meters come and go. Both vectors are filled together, so
        // fds[i] always belongs to polled[i].
        std::vector<pollfd> fds;
        std::vector<uhid::UhidMeter*> polled;
        int timeoutMs = 200;  // short, so a signal or a due replug is seen soon
        const auto now = uhid::UhidMeter::SteadyClock::now();
        for (auto& meter : meters) {
            if (meter->Device().Plugged()) {
                fds.push_back({meter->Device().Fd(), POLLIN, 0});
                polled.push_back(meter.get());
            } else if (const auto due = meter->ReplugDue()) {
                if (*due <= now) {
                    std::string error;
                    if (!meter->Plug(error))
                        std::cerr << "tessaro-uhid-meter: " << error << "\n";
                    // The meter just plugged in is not in fds yet, so poll must not wait; the next
                    // round includes it.
                    timeoutMs = 0;
                } else {
                    const auto left =
                        std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count();
                    // The nearest due time wins: 1500 ms left keeps the 200 ms wait, 35 ms left
                    // shortens it to 35.
                    timeoutMs = std::min<int>(timeoutMs, static_cast<int>(left));
                }
            }
        }
        // With every meter out, fds is empty and poll only waits. A timeout or an interrupting
        // signal leads back to the check of stop.
        if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
            continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // One request per meter and round, so a busy meter cannot starve the others; what is
            // left makes the next poll return at once. Serve can unplug only its own device, so
            // the remaining entries stay valid. A meter's latency does hold up the others, as its
            // sleep blocks this thread.
            if ((fds[i].revents & POLLIN) != 0)
                polled[i]->Serve();
        }
    }

    // Totals span replugs: a meter pulled out once and plugged in again shows "plugged 2".
    for (std::size_t i = 0; i < meters.size(); ++i) {
        const uhid::UhidMeterCounts& c = meters[i]->Counts();
        std::cerr << "tessaro-uhid-meter: meter " << i << ": input " << c.inputReports
                  << ", output " << c.outputReports << ", set-report " << c.setReports
                  << ", refused " << c.refused << ", unanswered " << c.unanswered
                  << ", data packets " << c.dataPackets << ", plugged " << c.plugs << "\n";
    }
    return 0;
}
