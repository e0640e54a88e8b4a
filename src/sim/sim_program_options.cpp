/*
 * Turns command-line text into values the simulator programs can use and builds a meter's
 * configuration from them. Text that fails a check leaves as a thrown OptionError holding the
 * message, so a caller that gets a value back needs no further test.
 */
#include "sim/sim_program_options.h"

#include <algorithm>
#include <stdexcept>

#include "model/device_type.h"

namespace tessaro::sim {

std::uint32_t ParseOptionNumber(const std::string& text, const std::string& what,
                                std::uint32_t max) {
    // Digits only: stoul would also take leading white space and a sign (wrapping a negative
    // round to a huge count).
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    std::size_t used = 0;
    unsigned long value = 0;
    if (digits) {
        try {
            value = std::stoul(text, &used, 10);
        } catch (const std::logic_error&) {  // out of range
            used = 0;
        }
    }
    // With `max` 100, "12x" fails the digit test and "101" parses but exceeds the limit. A number
    // too big for unsigned long arrives with `used` at 0, which cannot equal the length of
    // non-empty text.
    if (!digits || used != text.size() || value > max)
        throw OptionError{"invalid " + what + ": " + text};
    return static_cast<std::uint32_t>(value);
}

std::int32_t ParseMeterKind(const std::string& kind) {
    if (kind == "sound")
        return kDeviceTypeSound;
    if (kind == "light")
        return kDeviceTypeLight;
    throw OptionError{"unknown meter: " + kind + " (sound or light)"};
}

SimMeterConfig ProgramMeterConfig(std::int32_t deviceType, std::size_t ordinal,
                                  const SimulatedMetersOptions& options,
                                  const std::optional<std::string>& product) {
    SimMeterConfig config = DefaultMeterConfig(deviceType, ordinal);
    if (product)
        config.product = *product;
    config.storedSamples = options.storedSamples;
    config.intervalSeconds = options.intervalSeconds;
    // With a base seed of 5, ordinals 0, 1 and 2 get 5, 6 and 7.
    config.seed = options.seed + static_cast<std::uint32_t>(ordinal);
    return config;
}

}  // namespace tessaro::sim
