#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "link/hid_library.h"
#include "sim/sim_hid_transport.h"

namespace tessaro::sim {

// The simulated meters with the library operations in front: what --simulate runs on, and what
// tests hold to plug, unplug and inspect the meters while the program talks to them.
class SimHidLibrary final : public HidLibraryOn<SimHidTransport> {
public:
    using HidLibraryOn::HidLibraryOn;
};

enum class SimMeterSet { Sound, Light, Both };

// "sound", "light", "both" (or empty, meaning both).
[[nodiscard]] std::optional<SimMeterSet> ParseSimMeterSet(std::string_view text);

struct SimulatedMetersOptions {
    std::uint16_t storedSamples = 600;  // each meter starts with this many samples stored
    std::uint32_t intervalSeconds = 60;
    std::uint32_t seed = 1;
};

// A meter of `deviceType` as the simulator ships it; `ordinal` keeps paths and serials apart.
[[nodiscard]] SimMeterConfig DefaultMeterConfig(std::int32_t deviceType, std::size_t ordinal);

// The "simulated meters" library of --simulate: a sound meter, a light meter or both, each with
// a stored recording. Runs on the system clock unless `clock` is given (it must outlive the
// library).
[[nodiscard]] std::unique_ptr<SimHidLibrary> MakeSimulatedMeters(
    SimMeterSet which, const SimulatedMetersOptions& options = {}, Clock* clock = nullptr);
// The same meters as a transport on the system clock, for a library that goes over to them.
[[nodiscard]] std::unique_ptr<SimHidTransport> MakeSimulatedTransport(
    SimMeterSet which, const SimulatedMetersOptions& options = {});

}  // namespace tessaro::sim
