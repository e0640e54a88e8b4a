/*
 * Wraps a manual clock and runs the actions queued with At from inside SleepMs, after the wrapped
 * clock has moved on, earliest due time first.
 */
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>

#include "link/clock.h"

namespace tessaro::test {

// The test's manual clock, with things to do when it reaches given seconds since the start.
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(ManualClock& clock) : clock_(clock), start_(clock.TickMs()) {}
    std::uint32_t TickMs() override { return clock_.TickMs(); }
    std::time_t Now() override { return clock_.Now(); }
    void SleepMs(std::uint32_t ms) override {
        clock_.SleepMs(ms);
        const double t = static_cast<std::uint32_t>(clock_.TickMs() - start_) / 1000.0;
        while (!script_.empty() && script_.begin()->first <= t) {
            auto action = script_.begin()->second;
            // Taken out before it runs, so an action can call At or SleepMs itself without being
            // started a second time.
            script_.erase(script_.begin());
            action();
        }
    }
    void At(double seconds, std::function<void()> action) {
        script_.emplace(seconds, std::move(action));
    }

private:
    ManualClock& clock_;
    std::uint32_t start_;
    std::multimap<double, std::function<void()>> script_;
};

}  // namespace tessaro::test
