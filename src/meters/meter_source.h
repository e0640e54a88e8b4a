#pragma once

#include <memory>
#include <optional>
#include <string>

#include "link/worker_transport.h"
#include "meters/meter_choice.h"

namespace tessaro {

class DeviceWatcher;
class HidLibrary;
class SocketHidTransport;

namespace sim {
class SimHidLibrary;
class SimHidTransport;
}  // namespace sim

// The meters a program talks to, opened: the HID library over them, and what only the kind of
// source can tell — how arrivals and removals are followed, why the meters cannot be reached at
// all, and the controls of simulated meters. The programs ask the source, never the transport's
// type.
class MeterSource {
public:
    // Opens what `choice` names. With a `waiter`, real meters and the socket are called on a worker
    // thread of their own and the caller waits through it; without one, the calls are made on the
    // caller's thread. Simulated meters live in the program and are always called directly.
    [[nodiscard]] static MeterSource Open(const MeterChoice& choice,
                                          std::unique_ptr<CallWaiter> waiter = nullptr);
    // Meters served over `transport`, called on a worker thread when there is a `waiter`.
    [[nodiscard]] static MeterSource OverSocket(std::unique_ptr<SocketHidTransport> transport,
                                                std::unique_ptr<CallWaiter> waiter = nullptr);
    // Stands in when no meter can be reached at all: none is ever found, so every instrument
    // command ends as it does with nothing plugged in.
    [[nodiscard]] static MeterSource NoMeters();

    // Simulated meters made elsewhere (tests, benchmarks, the screenshot tools); not explicit,
    // so they go wherever a source is taken.
    MeterSource(std::unique_ptr<sim::SimHidLibrary> meters);  // NOLINT(google-explicit-constructor)
    // Any other library, followed as meters of this machine are; a null library has no meters.
    MeterSource(std::unique_ptr<HidLibrary> library);  // NOLINT(google-explicit-constructor)

    ~MeterSource();
    MeterSource(MeterSource&&) noexcept;
    MeterSource& operator=(MeterSource&&) noexcept;
    MeterSource(const MeterSource&) = delete;
    MeterSource& operator=(const MeterSource&) = delete;

    [[nodiscard]] HidLibrary& Library() { return *library_; }

    // Reports arrival and removal of these meters: the simulated meters announce them, the
    // socket's are listed and compared, real ones are followed through udev (or listed where
    // udev is missing). Null when there are never any meters.
    [[nodiscard]] std::unique_ptr<DeviceWatcher> MakeWatcher();

    // Why the meters could not be asked at all (the socket unreachable, its server gone or not
    // answering), or nothing when the transport answered, with or without meters. Ask between
    // calls, never during one.
    [[nodiscard]] std::optional<std::string> TransportFault() const;

    // The simulated meters, to unplug, plug in and press buttons; null for any other source.
    [[nodiscard]] sim::SimHidTransport* Simulator() { return simulator_; }
    [[nodiscard]] bool Simulated() const { return simulator_ != nullptr; }

    // Goes over to the simulated meters of --simulate (a sound and a light meter): open handles
    // are closed and later calls reach the simulated meters. A watcher made before follows the
    // meters left behind; make a new one.
    void UseSimulatedMeters();

private:
    enum class Watch { System, Listing, Announced, Never };

    MeterSource(std::unique_ptr<HidLibrary> library, Watch watch);

    std::unique_ptr<HidLibrary> library_;
    Watch watch_ = Watch::Never;
    // The transport of the library when it is one of these kinds; neither owns.
    sim::SimHidTransport* simulator_ = nullptr;
    const SocketHidTransport* socket_ = nullptr;
};

}  // namespace tessaro
