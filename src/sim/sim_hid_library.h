#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "link/clock.h"
#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "sim/sim_meter.h"

namespace tessaro::sim {

// Simulated meters behind the HID library operations, in process. Meters are addressed by index
// among those plugged in, in the order they were added. A meter that is unplugged disappears
// from the count, and calls on handles opened before fail until the handles are closed, even
// after it is plugged in again.
class SimHidLibrary final : public HidLibrary {
public:
    // The meters run on `clock`, which must outlive the library.
    explicit SimHidLibrary(Clock& clock);
    // The meters run on a clock the library owns.
    explicit SimHidLibrary(std::unique_ptr<Clock> clock);

    SimMeter& AddMeter(SimMeterConfig config);
    [[nodiscard]] std::size_t MeterCount() const { return slots_.size(); }
    [[nodiscard]] SimMeter& Meter(std::size_t i) { return *slots_.at(i).meter; }
    [[nodiscard]] Clock& GetClock() { return clock_; }

    void Unplug(std::size_t i);
    void Replug(std::size_t i);
    [[nodiscard]] bool IsPlugged(std::size_t i) const { return slots_.at(i).plugged; }
    [[nodiscard]] std::size_t OpenHandles() const { return handles_.size(); }

    // A watcher that hears of every Unplug and Replug from now on.
    [[nodiscard]] std::unique_ptr<DeviceWatcher> MakeWatcher();

    [[nodiscard]] std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                           std::uint16_t productId) override;
    [[nodiscard]] HidStatus HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint8_t stringType,
                                                   std::span<char> buffer) override;
    [[nodiscard]] HidStatus HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                           std::uint16_t vendorId, std::uint16_t productId,
                                           std::uint32_t numInputBuffers) override;
    [[nodiscard]] HidStatus HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                std::span<char> buffer) override;
    void HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                               std::uint32_t setReportTimeoutMs) override;
    [[nodiscard]] bool HidDevice_IsOpened(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle device) override;
    [[nodiscard]] HidStatus HidDevice_GetInputReport_Control(
        HidHandle device, std::span<std::uint8_t> buffer) override;
    [[nodiscard]] HidStatus HidDevice_SetOutputReport_Interrupt(
        HidHandle device, std::span<const std::uint8_t> buffer) override;
    HidStatus HidDevice_Close(HidHandle device) override;
    void HidDevice_GetHidGuid(HidGuid* guid) override;

private:
    struct Slot {
        std::unique_ptr<SimMeter> meter;
        bool plugged = true;
        std::uint32_t generation = 0;  // counts unplugs; handles of older generations are dead
    };
    struct Handle {
        std::size_t slot = 0;
        std::uint32_t generation = 0;
    };
    using EventQueue = std::deque<DeviceEvent>;

    // The plugged meter at `deviceIndex` for these ids.
    std::optional<std::size_t> SlotOf(std::uint32_t deviceIndex, std::uint16_t vendorId,
                                      std::uint16_t productId) const;
    // The meter behind a live handle, or null.
    SimMeter* Live(HidHandle device);
    // Applies latency and the library-level faults of a call reaching `slot`; false when the
    // call must fail.
    bool Enter(std::size_t slot);
    void Publish(const DeviceEvent& event);

    std::unique_ptr<Clock> ownedClock_;
    Clock& clock_;
    std::vector<Slot> slots_;
    std::map<HidHandle, Handle> handles_;
    HidHandle nextHandle_ = 1;
    std::vector<std::weak_ptr<EventQueue>> watchers_;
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

}  // namespace tessaro::sim
