#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "link/clock.h"
#include "link/device_watcher.h"
#include "link/hid_transport.h"
#include "sim/sim_meter.h"

namespace tessaro::sim {

// Simulated meters as a HID transport, in process. Meters are addressed by index among those
// plugged in, in the order they were added. A meter that is unplugged disappears from the
// count, and transfers on devices opened before fail until they are closed, even after it is
// plugged in again.
class SimHidTransport : public HidTransport {
public:
    // The meters run on `clock`, which must outlive the transport.
    explicit SimHidTransport(Clock& clock);
    // The meters run on a clock the transport owns.
    explicit SimHidTransport(std::unique_ptr<Clock> clock);

    SimMeter& AddMeter(SimMeterConfig config);
    [[nodiscard]] std::size_t MeterCount() const { return slots_.size(); }
    [[nodiscard]] SimMeter& Meter(std::size_t i) { return *slots_.at(i).meter; }
    [[nodiscard]] Clock& GetClock() { return clock_; }

    void Unplug(std::size_t i);
    void Replug(std::size_t i);
    [[nodiscard]] bool IsPlugged(std::size_t i) const { return slots_.at(i).plugged; }
    [[nodiscard]] std::size_t OpenHandles() const { return openDevices_; }

    // A watcher that hears of every Unplug and Replug from now on.
    [[nodiscard]] std::unique_ptr<DeviceWatcher> MakeWatcher();

    [[nodiscard]] std::uint32_t CountDevices(HidIds ids) override;
    [[nodiscard]] std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index,
                                                                HidIds ids) override;
    [[nodiscard]] std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override;
    // These meters live in this program alone.
    [[nodiscard]] std::optional<std::string> SharedScope() const override { return std::nullopt; }

private:
    class SimDevice;
    struct Slot {
        std::unique_ptr<SimMeter> meter;
        bool plugged = true;
        std::uint32_t generation = 0;  // counts unplugs; devices opened in older ones are dead
    };
    using EventQueue = std::deque<DeviceEvent>;

    // The plugged meter at `index` for these ids.
    std::optional<std::size_t> SlotOf(std::uint32_t index, HidIds ids) const;
    // Applies latency and the library-level faults of a call reaching `slot`; false when the
    // call must fail.
    bool Enter(std::size_t slot);
    void Publish(const DeviceEvent& event);

    std::unique_ptr<Clock> ownedClock_;
    Clock& clock_;
    std::vector<Slot> slots_;
    std::size_t openDevices_ = 0;
    std::vector<std::weak_ptr<EventQueue>> watchers_;
};

}  // namespace tessaro::sim
