#pragma once

#include "link/clock.h"

namespace tessaro {

// The system clock for the windows: its waits (the link's settling time after opening a meter,
// the pacing of a download) turn the event loop, so the windows keep painting and answering.
class EventLoopClock final : public Clock {
public:
    [[nodiscard]] std::uint32_t TickMs() override { return system_.TickMs(); }
    void SleepMs(std::uint32_t ms) override;
    [[nodiscard]] std::time_t Now() override { return system_.Now(); }

private:
    SystemClock system_;
};

}  // namespace tessaro
