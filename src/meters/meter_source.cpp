/*
 * Pairs a HID library with the way its meters' comings and goings are followed. Each way of making
 * a source settles three things together: the transport under the library, the watch mode, and at
 * most one borrowed pointer to the simulator or the socket transport. MakeWatcher and
 * TransportFault then decide from the mode and those pointers alone, so whatever swaps the
 * transport must update them too, as UseSimulatedMeters does.
 */
#include "meters/meter_source.h"

#include <utility>

#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "link/hidapi_transport.h"
#include "link/socket_hid_transport.h"
#include "link/worker_transport.h"
#include "sim/sim_hid_library.h"

namespace tessaro {

namespace {

// No meter is ever found.
class NoMeterTransport final : public HidTransport {
public:
    std::uint32_t CountDevices(HidIds) override { return 0; }
    std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t, HidIds) override {
        return std::nullopt;
    }
    std::unique_ptr<HidDevice> Open(std::uint32_t, HidIds) override { return nullptr; }
};

std::unique_ptr<HidLibrary> LibraryOn(std::unique_ptr<HidTransport> transport,
                                      std::unique_ptr<CallWaiter> waiter) {
    // The worker wraps the transport beneath the library, which makes the same calls either way.
    if (waiter)
        transport = std::make_unique<WorkerTransport>(std::move(transport), std::move(waiter));
    return std::make_unique<HidLibrary>(std::move(transport));
}

}  // namespace

MeterSource::MeterSource(std::unique_ptr<HidLibrary> library, Watch watch)
    : library_(std::move(library)), watch_(watch) {}

// The raw pointer and the mode are both read before `meters` is moved from. A null argument leaves
// no simulator and a library that finds nothing.
MeterSource::MeterSource(std::unique_ptr<sim::SimHidLibrary> meters) : simulator_(meters.get()) {
    watch_ = meters ? Watch::Announced : Watch::Never;
    // The library part of the meters is what the program calls.
    library_ = meters ? std::unique_ptr<HidLibrary>(std::move(meters))
                      : std::make_unique<HidLibrary>(std::make_unique<NoMeterTransport>());
}

MeterSource::MeterSource(std::unique_ptr<HidLibrary> library)
    : MeterSource(std::move(library), Watch::System) {
    // Tests the member, because the parameter was already moved from by the delegated constructor
    // and is null here.
    if (!library_) {
        library_ = std::make_unique<HidLibrary>(std::make_unique<NoMeterTransport>());
        watch_ = Watch::Never;
    }
}

// Defined here, where HidLibrary is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
MeterSource::~MeterSource() = default;
MeterSource::MeterSource(MeterSource&&) noexcept = default;
MeterSource& MeterSource::operator=(MeterSource&&) noexcept = default;

MeterSource MeterSource::Open(const MeterChoice& choice, std::unique_ptr<CallWaiter> waiter) {
    switch (choice.kind) {
        case MeterChoice::Kind::Simulated:
            // A set name that does not parse falls back to both meters. The waiter goes unused.
            return MeterSource(sim::MakeSimulatedMeters(
                sim::ParseSimMeterSet(choice.simulate).value_or(sim::SimMeterSet::Both)));
        case MeterChoice::Kind::Socket:
            return OverSocket(std::make_unique<SocketHidTransport>(choice.Socket()),
                              std::move(waiter));
        case MeterChoice::Kind::Hardware:
            break;
    }
    return MeterSource(LibraryOn(std::make_unique<HidapiTransport>(), std::move(waiter)),
                       Watch::System);
}

MeterSource MeterSource::OverSocket(std::unique_ptr<SocketHidTransport> transport,
                                    std::unique_ptr<CallWaiter> waiter) {
    // Taken before ownership passes to the library. TransportFault reads through it directly, past
    // any worker, hence the rule to ask only between calls.
    const SocketHidTransport* socket = transport.get();
    MeterSource source(LibraryOn(std::move(transport), std::move(waiter)), Watch::Listing);
    source.socket_ = socket;
    return source;
}

MeterSource MeterSource::NoMeters() {
    return MeterSource(std::make_unique<HidLibrary>(std::make_unique<NoMeterTransport>()),
                       Watch::Never);
}

std::unique_ptr<DeviceWatcher> MeterSource::MakeWatcher() {
    switch (watch_) {
        case Watch::Announced:
            // This mode is set only together with a non-null simulator, so no check is needed.
            return simulator_->MakeWatcher();
        case Watch::Never:
            return nullptr;
        case Watch::System:
            // Without a system watcher, control leaves the switch and the meters are polled, as
            // the socket's are.
            if (auto system = MakeSystemDeviceWatcher(*library_))
                return system;
            break;
        case Watch::Listing:
            break;
    }
    return std::make_unique<PollingDeviceWatcher>(*library_);
}

std::optional<std::string> MeterSource::TransportFault() const {
    // Only the socket can be out of reach while the program runs; hidapi answers, even when no
    // meter is attached.
    if (socket_ == nullptr || socket_->IsConnected())
        return std::nullopt;
    return "Cannot reach the meters at " + socket_->Address() + ": " +
           (socket_->LastError().empty() ? std::string("no connection") : socket_->LastError());
}

void MeterSource::UseSimulatedMeters() {
    auto meters = sim::MakeSimulatedTransport(sim::SimMeterSet::Both);
    sim::SimHidTransport* simulator = meters.get();
    // The library object itself stays, so references from Library() remain good.
    library_->ReplaceTransport(std::move(meters));
    simulator_ = simulator;
    // It pointed at the transport just replaced; left set, TransportFault would go on asking the
    // old socket.
    socket_ = nullptr;
    watch_ = Watch::Announced;
}

}  // namespace tessaro
