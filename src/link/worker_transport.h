#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "link/hid_transport.h"

namespace tessaro {

// How the calling thread spends the time while a call runs on the worker. The command-line
// tool simply blocks; the windows keep their event loop turning, so they stay responsive however
// long a meter takes to answer.
class CallWaiter {
public:
    virtual ~CallWaiter() = default;
    // On the calling thread: returns once `finished()` is true.
    virtual void WaitUntil(const std::function<bool()>& finished) = 0;
    // On the worker thread, each time a call has finished.
    virtual void Wake() = 0;
};

// Blocks the calling thread until the call is done.
class BlockingWaiter final : public CallWaiter {
public:
    void WaitUntil(const std::function<bool()>& finished) override;
    void Wake() override;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
};

// Runs every call of another transport, and of the devices it opens, on one worker thread of its
// own, strictly in the order they are made; the caller waits through a CallWaiter. A meter that
// stops answering then holds up the worker, never the thread the caller's window lives on.
class WorkerTransport final : public HidTransport {
public:
    WorkerTransport(std::unique_ptr<HidTransport> inner, std::unique_ptr<CallWaiter> waiter);
    // Lets the call under way finish, then stops the worker.
    ~WorkerTransport() override;
    WorkerTransport(const WorkerTransport&) = delete;
    WorkerTransport& operator=(const WorkerTransport&) = delete;

    [[nodiscard]] std::uint32_t CountDevices(HidIds ids) override;
    [[nodiscard]] std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index,
                                                                HidIds ids) override;
    [[nodiscard]] std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override;
    [[nodiscard]] std::string WhyNoMeters(HidIds ids) override {
        return Run([&] { return inner_->WhyNoMeters(ids); });
    }
    [[nodiscard]] std::optional<std::string> SharedScope() const override {
        return inner_->SharedScope();
    }

    // True while a caller waits for a call (on the caller's thread).
    [[nodiscard]] bool InCall() const { return callDepth_ > 0; }

    // Runs `call` on the worker and returns its result once it is done.
    template <class Call>
    auto Run(Call call) -> decltype(call());

private:
    class WorkerDevice;

    void Post(std::function<void()> task);
    void Loop();

    std::unique_ptr<HidTransport> inner_;
    std::unique_ptr<CallWaiter> waiter_;
    int callDepth_ = 0;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    // Last, so the worker starts once everything it uses exists.
    std::thread worker_;
};

template <class Call>
auto WorkerTransport::Run(Call call) -> decltype(call()) {
    using Result = decltype(call());
    std::atomic<bool> done{false};
    ++callDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{callDepth_};
    if constexpr (std::is_void_v<Result>) {
        Post([&] {
            call();
            done.store(true, std::memory_order_release);
            waiter_->Wake();
        });
        waiter_->WaitUntil([&] { return done.load(std::memory_order_acquire); });
    } else {
        std::optional<Result> result;
        Post([&] {
            result.emplace(call());
            done.store(true, std::memory_order_release);
            waiter_->Wake();
        });
        waiter_->WaitUntil([&] { return done.load(std::memory_order_acquire); });
        return std::move(*result);
    }
}

}  // namespace tessaro
