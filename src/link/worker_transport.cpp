/*
 * Hands calls to a single worker thread while the calling thread waits through the CallWaiter. Run
 * queues a task with Post, Loop takes it off and runs it, and Wake tells the waiter to look again.
 * Devices are wrapped on opening, so their transfers join the same queue; a WorkerDevice must
 * therefore be gone before its WorkerTransport. mutex_ guards the queue and stopping_.
 */
#include "link/worker_transport.h"

namespace tessaro {

void BlockingWaiter::WaitUntil(const std::function<bool()>& finished) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first sleep and after each wake-up, so a call already
    // finished returns at once.
    woken_.wait(lock, finished);
}

void BlockingWaiter::Wake() {
    // Taken and released before the notice, so a waiter between its check and its wait is
    // not passed by.
    { const std::lock_guard lock(mutex_); }
    woken_.notify_all();
}

// A device opened by the inner transport; its transfers, and its closing, run on the worker.
class WorkerTransport::WorkerDevice final : public HidDevice {
public:
    // Info is read from `inner` on the calling thread, before the move empties it: the base is
    // initialised ahead of the members.
    WorkerDevice(WorkerTransport& transport, std::unique_ptr<HidDevice> inner)
        : HidDevice(inner->Info()), transport_(transport), inner_(std::move(inner)) {}
    ~WorkerDevice() override {
        transport_.Run([this] { inner_.reset(); });
    }

    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        // References to the caller's arguments hold here because Run does not return before the
        // call has ended.
        return transport_.Run([&] { return inner_->GetInputReport(report); });
    }
    HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
        return transport_.Run([&] { return inner_->SetOutputReport(report); });
    }
    void SetTimeouts(std::uint32_t getReportMs, std::uint32_t setReportMs) override {
        transport_.Run([&] { inner_->SetTimeouts(getReportMs, setReportMs); });
    }
    HidLockAnswer Lock(bool take) override {
        return transport_.Run([&] { return inner_->Lock(take); });
    }
    bool StillOpen() override {
        return transport_.Run([&] { return inner_->StillOpen(); });
    }

private:
    WorkerTransport& transport_;
    std::unique_ptr<HidDevice> inner_;
};

WorkerTransport::WorkerTransport(std::unique_ptr<HidTransport> inner,
                                 std::unique_ptr<CallWaiter> waiter)
    : inner_(std::move(inner)), waiter_(std::move(waiter)), worker_([this] { Loop(); }) {}

WorkerTransport::~WorkerTransport() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that Loop cannot miss it between its check and its wait.
        stopping_ = true;
    }
    queued_.notify_all();
    // Also waits out a last Wake, which may still be running on the worker after its caller has
    // left Run.
    worker_.join();
}

std::uint32_t WorkerTransport::CountDevices(HidIds ids) {
    return Run([&] { return inner_->CountDevices(ids); });
}

std::optional<HidDeviceStrings> WorkerTransport::DeviceStrings(std::uint32_t index, HidIds ids) {
    return Run([&] { return inner_->DeviceStrings(index, ids); });
}

std::unique_ptr<HidDevice> WorkerTransport::Open(std::uint32_t index, HidIds ids) {
    std::unique_ptr<HidDevice> opened = Run([&] { return inner_->Open(index, ids); });
    if (!opened)
        return nullptr;
    return std::make_unique<WorkerDevice>(*this, std::move(opened));
}

void WorkerTransport::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_one();
}

void WorkerTransport::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Every call made is answered before the worker stops: its caller is waiting.
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Run with the mutex free, so Post does not have to wait for a slow device.
        task();
    }
}

}  // namespace tessaro
