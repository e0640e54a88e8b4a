/*
 * Takes ticks from the steady clock, so that setting the wall time cannot disturb a measured
 * interval; only Now() follows the wall time.
 */
#include "link/clock.h"

#include <chrono>
#include <thread>

namespace tessaro {

std::uint32_t SystemClock::TickMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the count modulo 2^32, so unsigned subtraction of two ticks still holds
    // across a wrap.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SystemClock::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::time_t SystemClock::Now() {
    return std::time(nullptr);
}

}  // namespace tessaro
