#include "sim/sim_hid_library.h"

#include "model/device_type.h"

namespace tessaro::sim {
namespace {

class SimDeviceWatcher final : public DeviceWatcher {
public:
    explicit SimDeviceWatcher(std::shared_ptr<std::deque<DeviceEvent>> queue)
        : queue_(std::move(queue)) {}
    [[nodiscard]] int PollIntervalMs() const override { return 100; }
    [[nodiscard]] std::vector<DeviceEvent> Poll() override {
        std::vector<DeviceEvent> events(queue_->begin(), queue_->end());
        queue_->clear();
        return events;
    }

private:
    std::shared_ptr<std::deque<DeviceEvent>> queue_;
};

}  // namespace

SimHidLibrary::SimHidLibrary(Clock& clock) : clock_(clock) {}

SimHidLibrary::SimHidLibrary(std::unique_ptr<Clock> clock)
    : ownedClock_(std::move(clock)), clock_(*ownedClock_) {}

SimMeter& SimHidLibrary::AddMeter(SimMeterConfig config) {
    Slot slot;
    slot.meter = std::make_unique<SimMeter>(std::move(config), clock_);
    slots_.push_back(std::move(slot));
    return *slots_.back().meter;
}

void SimHidLibrary::Unplug(std::size_t i) {
    Slot& slot = slots_.at(i);
    if (!slot.plugged)
        return;
    slot.plugged = false;
    ++slot.generation;
    Publish({DeviceEventKind::Removal, slot.meter->Config().path});
}

void SimHidLibrary::Replug(std::size_t i) {
    Slot& slot = slots_.at(i);
    if (slot.plugged)
        return;
    slot.plugged = true;
    Publish({DeviceEventKind::Arrival, slot.meter->Config().path});
}

void SimHidLibrary::Publish(const DeviceEvent& event) {
    std::erase_if(watchers_, [](const std::weak_ptr<EventQueue>& w) { return w.expired(); });
    for (const auto& watcher : watchers_) {
        if (auto queue = watcher.lock())
            queue->push_back(event);
    }
}

std::unique_ptr<DeviceWatcher> SimHidLibrary::MakeWatcher() {
    auto queue = std::make_shared<EventQueue>();
    watchers_.push_back(queue);
    return std::make_unique<SimDeviceWatcher>(std::move(queue));
}

std::optional<std::size_t> SimHidLibrary::SlotOf(std::uint32_t deviceIndex, std::uint16_t vendorId,
                                                 std::uint16_t productId) const {
    if (vendorId != kMeterVendorId || productId != kMeterProductId)
        return std::nullopt;
    std::uint32_t index = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].plugged)
            continue;
        if (index == deviceIndex)
            return i;
        ++index;
    }
    return std::nullopt;
}

SimMeter* SimHidLibrary::Live(HidHandle device) {
    auto it = handles_.find(device);
    if (it == handles_.end())
        return nullptr;
    const Slot& slot = slots_[it->second.slot];
    if (!slot.plugged || slot.generation != it->second.generation)
        return nullptr;
    return slot.meter.get();
}

bool SimHidLibrary::Enter(std::size_t slotIndex) {
    Slot& slot = slots_[slotIndex];
    SimFaults& faults = slot.meter->Faults;
    if (faults.latencyMs > 0)
        clock_.SleepMs(faults.latencyMs);
    if (faults.unplugAfterCalls > 0 && --faults.unplugAfterCalls == 0) {
        Unplug(slotIndex);
        return false;
    }
    if (faults.failNextCalls > 0) {
        --faults.failNextCalls;
        return false;
    }
    return true;
}

std::uint32_t SimHidLibrary::HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                        std::uint16_t productId) {
    if (vendorId != kMeterVendorId || productId != kMeterProductId)
        return 0;
    std::uint32_t count = 0;
    for (const Slot& slot : slots_)
        count += slot.plugged ? 1 : 0;
    return count;
}

HidStatus SimHidLibrary::HidDevice_GetHidString(std::uint32_t deviceIndex, std::uint16_t vendorId,
                                                std::uint16_t productId, std::uint8_t stringType,
                                                std::span<char> buffer) {
    const auto slot = SlotOf(deviceIndex, vendorId, productId);
    if (!slot)
        return kHidFailure;
    const SimMeterConfig& config = slots_[*slot].meter->Config();
    if (stringType == kHidStringProduct)
        return CopyHidString(config.product, buffer);
    if (stringType == kHidStringPath)
        return CopyHidString(config.path, buffer);
    return kHidBadArgument;
}

HidStatus SimHidLibrary::HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                        std::uint16_t vendorId, std::uint16_t productId,
                                        std::uint32_t /*numInputBuffers*/) {
    if (device == nullptr)
        return kHidBadArgument;
    const auto slot = SlotOf(deviceIndex, vendorId, productId);
    if (!slot || !Enter(*slot))
        return kHidFailure;
    *device = nextHandle_++;
    handles_.emplace(*device, Handle{*slot, slots_[*slot].generation});
    return kHidSuccess;
}

HidStatus SimHidLibrary::HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                             std::span<char> buffer) {
    auto it = handles_.find(device);
    if (it == handles_.end())
        return kHidNotOpened;
    const SimMeterConfig& config = slots_[it->second.slot].meter->Config();
    if (stringType == kHidStringPath)
        return CopyHidString(config.path, buffer);
    if (stringType == kHidStringProduct)
        return CopyHidString(config.product, buffer);
    return kHidBadArgument;
}

void SimHidLibrary::HidDevice_SetTimeouts(HidHandle, std::uint32_t, std::uint32_t) {}

bool SimHidLibrary::HidDevice_IsOpened(HidHandle device) {
    return handles_.contains(device);
}

std::uint16_t SimHidLibrary::HidDevice_GetInputReportBufferLength(HidHandle device) {
    auto it = handles_.find(device);
    return it == handles_.end() ? 0 : slots_[it->second.slot].meter->Config().inputReportLength;
}

std::uint16_t SimHidLibrary::HidDevice_GetOutputReportBufferLength(HidHandle device) {
    auto it = handles_.find(device);
    return it == handles_.end() ? 0 : slots_[it->second.slot].meter->Config().outputReportLength;
}

HidStatus SimHidLibrary::HidDevice_GetInputReport_Control(HidHandle device,
                                                          std::span<std::uint8_t> buffer) {
    SimMeter* meter = Live(device);
    if (meter == nullptr)
        return kHidNotOpened;
    if (!Enter(handles_[device].slot))
        return kHidFailure;
    // The device answers with its own report length; a longer request is not a report.
    if (buffer.empty() || buffer.size() > meter->Config().inputReportLength)
        return kHidBadArgument;
    return meter->GetInputReport(buffer) ? kHidSuccess : kHidFailure;
}

HidStatus SimHidLibrary::HidDevice_SetOutputReport_Interrupt(HidHandle device,
                                                             std::span<const std::uint8_t> buffer) {
    SimMeter* meter = Live(device);
    if (meter == nullptr)
        return kHidNotOpened;
    if (!Enter(handles_[device].slot))
        return kHidFailure;
    if (buffer.empty())
        return kHidBadArgument;
    return meter->SetOutputReport(buffer) ? kHidSuccess : kHidFailure;
}

HidStatus SimHidLibrary::HidDevice_Close(HidHandle device) {
    return handles_.erase(device) == 1 ? kHidSuccess : kHidNotOpened;
}

void SimHidLibrary::HidDevice_GetHidGuid(HidGuid* guid) {
    if (guid != nullptr)
        *guid = kHidInterfaceGuid;
}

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
    const bool sound = deviceType == kDeviceTypeSound;
    config.product = sound ? "RXA Sound Level Logger" : "RXB Light Logger";
    config.path = "sim:/meter/" + std::to_string(ordinal) + (sound ? "/sound" : "/light");
    config.serialNumber = (sound ? "SND" : "LUX") + std::to_string(1000000 + ordinal);
    config.seed = static_cast<std::uint32_t>(ordinal + 1);
    return config;
}

std::unique_ptr<SimHidLibrary> MakeSimulatedMeters(SimMeterSet which,
                                                   const SimulatedMetersOptions& options,
                                                   Clock* clock) {
    auto library = clock != nullptr
                       ? std::make_unique<SimHidLibrary>(*clock)
                       : std::make_unique<SimHidLibrary>(std::make_unique<SystemClock>());
    std::size_t ordinal = 0;
    auto add = [&](std::int32_t deviceType) {
        SimMeterConfig config = DefaultMeterConfig(deviceType, ordinal++);
        config.storedSamples = options.storedSamples;
        config.intervalSeconds = options.intervalSeconds;
        config.seed = options.seed + static_cast<std::uint32_t>(ordinal);
        library->AddMeter(std::move(config));
    };
    if (which != SimMeterSet::Light)
        add(kDeviceTypeSound);
    if (which != SimMeterSet::Sound)
        add(kDeviceTypeLight);
    return library;
}

}  // namespace tessaro::sim
