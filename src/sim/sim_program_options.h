#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "sim/sim_hid_library.h"
#include "sim/sim_meter.h"

namespace tessaro::sim {

// What the simulator programs (tessaro-meter-sim, tessaro-uhid-meter) share of reading their
// command lines. Their option loops stop at the first value they refuse, so a refusal is thrown
// and caught there, where the program prints it after its name and its usage.
struct OptionError {
    std::string message;
};

// A whole decimal number from 0 to `max`, without a sign; else "invalid WHAT: TEXT".
[[nodiscard]] std::uint32_t ParseOptionNumber(
    const std::string& text, const std::string& what,
    std::uint32_t max = std::numeric_limits<std::uint32_t>::max());

// The device type of a --meter value, "sound" or "light"; else "unknown meter: KIND (sound or
// light)".
[[nodiscard]] std::int32_t ParseMeterKind(const std::string& kind);

// The `ordinal`th meter of a program's --meter options: the simulator's meter of that type with
// the stored recording `options` describe, its seed counted on from `options.seed`, and `product`
// where one was given. Both programs build their meters here, so the same options give the same
// meters.
[[nodiscard]] SimMeterConfig ProgramMeterConfig(std::int32_t deviceType, std::size_t ordinal,
                                                const SimulatedMetersOptions& options,
                                                const std::optional<std::string>& product);

// Installs the handlers of SIGINT and SIGTERM and returns the flag they raise: the programs run
// until it is set.
[[nodiscard]] std::atomic<bool>& StopOnInterrupt();

}  // namespace tessaro::sim
