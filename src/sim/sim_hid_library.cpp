/*
 * Builds ready-made sets of simulated meters, either as a full library or as a bare transport to
 * put into an existing library. Both ways run through the same helper, so the same set and options
 * give the same meters, and they differ in the object returned and the choice of clock. Each meter
 * starts from a default configuration, over which the caller's options are then laid.
 */
#include "sim/sim_hid_library.h"

#include "model/meter_profile.h"

#include "model/device_type.h"

namespace tessaro::sim {

std::optional<SimMeterSet> ParseSimMeterSet(std::string_view text) {
    if (text.empty() || text == "both")
        return SimMeterSet::Both;
    if (text == "sound")
        return SimMeterSet::Sound;
    if (text == "light")
        return SimMeterSet::Light;
    return std::nullopt;
}

SimMeterConfig DefaultMeterConfig(std::int32_t deviceType, std::size_t ordinal) {
    SimMeterConfig config;
    config.deviceType = deviceType;
    // A type that is no model is simulated as the sound meter, as the firmware model does.
    const SimulatedSetup& setup = MeterProfileOr(deviceType, kSoundMeter).simulated;
    config.product = std::string(setup.product);
    config.path = "sim:/meter/" + std::to_string(ordinal) + "/" + std::string(setup.pathName);
    // The offset keeps the number at seven digits for small ordinals: ordinal 0 ends in 1000000
    // and ordinal 1 in 1000001.
    config.serialNumber = std::string(setup.serialPrefix) + std::to_string(1000000 + ordinal);
    config.seed = static_cast<std::uint32_t>(ordinal + 1);
    return config;
}

namespace {

// The meters of --simulate, each with a stored recording.
void AddSimulatedMeters(SimHidTransport& meters, SimMeterSet which,
                        const SimulatedMetersOptions& options) {
    std::size_t ordinal = 0;
    auto add = [&](std::int32_t deviceType) {
        SimMeterConfig config = DefaultMeterConfig(deviceType, ordinal++);
        config.storedSamples = options.storedSamples;
        config.intervalSeconds = options.intervalSeconds;
        // Replaces the default seed. ordinal was already raised two lines of work earlier, so with
        // options.seed at 1 the first meter gets 2 and the second 3, and their readings differ.
        config.seed = options.seed + static_cast<std::uint32_t>(ordinal);
        meters.AddMeter(std::move(config));
    };
    // Each test excludes the opposite set, so Both passes the two of them, sound first. With Light
    // alone, the light meter takes ordinal 0.
    if (which != SimMeterSet::Light)
        add(kDeviceTypeSound);
    if (which != SimMeterSet::Sound)
        add(kDeviceTypeLight);
}

}  // namespace

std::unique_ptr<SimHidLibrary> MakeSimulatedMeters(SimMeterSet which,
                                                   const SimulatedMetersOptions& options,
                                                   Clock* clock) {
    auto library = clock != nullptr
                       ? std::make_unique<SimHidLibrary>(*clock)
                       : std::make_unique<SimHidLibrary>(std::make_unique<SystemClock>());
    AddSimulatedMeters(*library, which, options);
    return library;
}

std::unique_ptr<SimHidTransport> MakeSimulatedTransport(SimMeterSet which,
                                                        const SimulatedMetersOptions& options) {
    auto meters = std::make_unique<SimHidTransport>(std::make_unique<SystemClock>());
    AddSimulatedMeters(*meters, which, options);
    return meters;
}

}  // namespace tessaro::sim
