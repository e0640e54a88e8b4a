/*
 * Plays the part of a HID transport over meters held in memory. Every meter sits in a slot that
 * can be unplugged and replugged; device indexes count only the plugged slots, while Unplug and
 * Replug take slot numbers. Opening a meter and exchanging reports pass through Enter, which
 * applies latency and injected faults first. Plug changes are copied into the queue of each living
 * watcher, which hands them out when polled.
 */
#include "sim/sim_hid_transport.h"

#include "link/hid_library.h"

namespace tessaro::sim {
namespace {

// Shares its queue with the transport, which holds it only weakly: destroying the watcher frees
// the queue and so ends the subscription.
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

SimHidTransport::SimHidTransport(Clock& clock) : clock_(clock) {}

SimHidTransport::SimHidTransport(std::unique_ptr<Clock> clock)
    : ownedClock_(std::move(clock)), clock_(*ownedClock_) {}

SimMeter& SimHidTransport::AddMeter(SimMeterConfig config) {
    Slot slot;
    // The meter lives on the heap, so the reference returned here stays valid when slots_ grows
    // and moves its slots.
    slot.meter = std::make_unique<SimMeter>(std::move(config), clock_);
    slots_.push_back(std::move(slot));
    return *slots_.back().meter;
}

void SimHidTransport::Unplug(std::size_t i) {
    // at() throws std::out_of_range for a slot that does not exist. Unplugging a slot that is
    // already empty changes nothing and publishes no second removal.
    Slot& slot = slots_.at(i);
    if (!slot.plugged)
        return;
    slot.plugged = false;
    // Marks the end of a plugged-in spell. A device opened at generation 0 finds 1 here after a
    // replug and stays dead, although the slot is plugged again.
    ++slot.generation;
    Publish({DeviceEventKind::Removal, slot.meter->Config().path});
}

void SimHidTransport::Replug(std::size_t i) {
    Slot& slot = slots_.at(i);
    if (slot.plugged)
        return;
    slot.plugged = true;
    Publish({DeviceEventKind::Arrival, slot.meter->Config().path});
}

void SimHidTransport::Publish(const DeviceEvent& event) {
    // Queues of destroyed watchers are dropped here, at the next event, and not when the watcher
    // goes away.
    std::erase_if(watchers_, [](const std::weak_ptr<EventQueue>& w) { return w.expired(); });
    for (const auto& watcher : watchers_) {
        if (auto queue = watcher.lock())
            queue->push_back(event);
    }
}

std::unique_ptr<DeviceWatcher> SimHidTransport::MakeWatcher() {
    auto queue = std::make_shared<EventQueue>();
    // The queue starts empty, so a watcher reports changes from now on and not the meters already
    // plugged in.
    watchers_.push_back(queue);
    return std::make_unique<SimDeviceWatcher>(std::move(queue));
}

// A meter opened in one plugged-in spell: once the meter is pulled out, the device stays dead.
class SimHidTransport::SimDevice final : public HidDevice {
public:
    SimDevice(SimHidTransport& transport, std::size_t slot, HidDeviceInfo info)
        : HidDevice(std::move(info)),
          transport_(transport),
          slot_(slot),
          generation_(transport.slots_[slot].generation) {
        // Counts handles, not live meters: a device whose meter was pulled out still counts until
        // it is destroyed. The destructor uses the transport, which must therefore outlive its
        // devices.
        ++transport_.openDevices_;
    }
    ~SimDevice() override { --transport_.openDevices_; }

    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        SimMeter* meter = Live();
        if (meter == nullptr)
            return HidTransfer::DeviceGone;
        // Enter runs before the report is checked, so a call with a bad length also takes the
        // latency and uses up fault counters. When Enter pulls the meter out, this call ends as
        // Failed and the next one as DeviceGone.
        if (!transport_.Enter(slot_))
            return HidTransfer::Failed;
        // The device answers with its own report length; a longer request is not a report.
        if (report.empty() || report.size() > meter->Config().inputReportLength)
            return HidTransfer::BadArgument;
        return meter->GetInputReport(report) ? HidTransfer::Done : HidTransfer::Failed;
    }

    HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
        SimMeter* meter = Live();
        if (meter == nullptr)
            return HidTransfer::DeviceGone;
        if (!transport_.Enter(slot_))
            return HidTransfer::Failed;
        if (report.empty())
            return HidTransfer::BadArgument;
        return meter->SetOutputReport(report) ? HidTransfer::Done : HidTransfer::Failed;
    }

private:
    SimMeter* Live() const {
        const Slot& slot = transport_.slots_[slot_];
        return slot.plugged && slot.generation == generation_ ? slot.meter.get() : nullptr;
    }

    SimHidTransport& transport_;
    std::size_t slot_;
    std::uint32_t generation_;
};

// Turns an index among the plugged meters into a slot number. With three slots and the middle one
// unplugged, index 1 gives slot 2 and index 2 gives nothing, so an index can mean another meter
// after each plug change.
std::optional<std::size_t> SimHidTransport::SlotOf(std::uint32_t index, HidIds ids) const {
    if (ids.vendorId != kMeterVendorId || ids.productId != kMeterProductId)
        return std::nullopt;
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].plugged)
            continue;
        if (position == index)
            return i;
        ++position;
    }
    return std::nullopt;
}

bool SimHidTransport::Enter(std::size_t slotIndex) {
    Slot& slot = slots_[slotIndex];
    SimFaults& faults = slot.meter->Faults;
    if (faults.latencyMs > 0)
        clock_.SleepMs(faults.latencyMs);
    // Zero means off. A value of 3 lets two calls past this check, and the third pulls the meter
    // out and fails. That call returns before failNextCalls is touched, so it does not use up one
    // of those failures.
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

std::uint32_t SimHidTransport::CountDevices(HidIds ids) {
    if (ids.vendorId != kMeterVendorId || ids.productId != kMeterProductId)
        return 0;
    std::uint32_t count = 0;
    for (const Slot& slot : slots_)
        count += slot.plugged ? 1 : 0;
    return count;
}

std::optional<HidDeviceStrings> SimHidTransport::DeviceStrings(std::uint32_t index, HidIds ids) {
    const auto slot = SlotOf(index, ids);
    if (!slot)
        return std::nullopt;
    const SimMeterConfig& config = slots_[*slot].meter->Config();
    return HidDeviceStrings{config.product, config.path};
}

std::unique_ptr<HidDevice> SimHidTransport::Open(std::uint32_t index, HidIds ids) {
    const auto slot = SlotOf(index, ids);
    // A fault injected in Enter makes the opening itself fail, which the caller sees as null, the
    // same as for an index with no meter.
    if (!slot || !Enter(*slot))
        return nullptr;
    const SimMeterConfig& config = slots_[*slot].meter->Config();
    HidDeviceInfo info{config.product, config.path, config.inputReportLength,
                       config.outputReportLength};
    return std::make_unique<SimDevice>(*this, *slot, std::move(info));
}

}  // namespace tessaro::sim
