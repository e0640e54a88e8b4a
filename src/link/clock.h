#pragma once

#include <cstdint>
#include <ctime>

namespace tessaro {

// Time as the link, the exchanges and the simulated meters see it: a millisecond tick like the
// processor tick count (wraps after 49 days), a sleep, and the wall-clock time. Tests put a
// ManualClock in so that waits cost nothing.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::uint32_t TickMs() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
    [[nodiscard]] virtual std::time_t Now() = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] std::uint32_t TickMs() override;
    void SleepMs(std::uint32_t ms) override;
    [[nodiscard]] std::time_t Now() override;
};

// A clock that only moves when told to: sleeping advances it at once, and the wall time moves
// with the tick.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::time_t start = 1700000000) : start_(start) {}

    [[nodiscard]] std::uint32_t TickMs() override { return static_cast<std::uint32_t>(ms_); }
    void SleepMs(std::uint32_t ms) override {
        ms_ += ms;
        slept_ += ms;
    }
    [[nodiscard]] std::time_t Now() override {
        return start_ + static_cast<std::time_t>(ms_ / 1000);
    }

    void Advance(std::uint64_t ms) { ms_ += ms; }
    // Milliseconds spent in SleepMs since construction.
    [[nodiscard]] std::uint64_t SleptMs() const { return slept_; }

private:
    std::time_t start_;
    std::uint64_t ms_ = 0;
    std::uint64_t slept_ = 0;
};

}  // namespace tessaro
