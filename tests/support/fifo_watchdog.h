#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro::test {

// A FIFO for a test of code that must refuse it without waiting for a writer. Should the code
// wait after all (in open() or in read()), the watchdog plays the writer once `patience` has
// passed: it opens the FIFO and closes it again, which ends the wait with end-of-file. The test
// then fails on Fired() instead of hanging for good.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::filesystem::path fifo,
                          std::chrono::milliseconds patience = std::chrono::seconds(5))
        : fifo_(std::move(fifo)), patience_(patience) {
        made_ = ::mkfifo(fifo_.c_str(), 0600) == 0;
        if (made_)
            thread_ = std::thread([this] { Watch(); });
    }
    ~FifoWatchdog() {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    [[nodiscard]] bool Made() const { return made_; }
    [[nodiscard]] const std::filesystem::path& Path() const { return fifo_; }
    // Whether someone had to be released from waiting on the FIFO.
    [[nodiscard]] bool Fired() const { return fired_; }

private:
    void Watch() {
        const auto deadline = std::chrono::steady_clock::now() + patience_;
        while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while a reader has the FIFO open (or waits in open()).
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fired_ = true;
                ::close(fd);
            }
        }
    }

    std::filesystem::path fifo_;
    std::chrono::milliseconds patience_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace tessaro::test
