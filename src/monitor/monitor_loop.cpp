/*
 * Polls a reading source on a schedule and passes each result to the output in a fixed order. Run
 * keeps the schedule, and Step makes one poll and can also be called alone. Step remembers whether
 * it is in a gap, so events mark changes while OnGap follows every failed poll.
 */
#include "monitor/monitor_loop.h"

#include <algorithm>
#include <cmath>

#include "link/clock.h"

namespace tessaro {

MonitorLoop::MonitorLoop(Clock& clock, ReadingSource& source, MonitorOutput& output,
                         MonitorSettings settings)
    : clock_(clock), source_(source), output_(output), settings_(std::move(settings)) {
    // The lower bound also keeps the interval in Run at 100 ms or more, and Run divides by it.
    if (!std::isfinite(settings_.intervalSeconds) || settings_.intervalSeconds < 0.1)
        settings_.intervalSeconds = 0.1;
}

void MonitorLoop::Step() {
    // The tick wraps after 49 days; the differences between polls do not.
    const std::uint32_t tick = clock_.TickMs();
    // The first poll has no earlier tick to measure from. Unsigned subtraction carries over the
    // wrap: from 4294967290 to 4 is 10 ms.
    if (polls_ > 0)
        elapsedMs_ += static_cast<std::uint32_t>(tick - lastTick_);
    lastTick_ = tick;
    ++polls_;
    const std::time_t now = clock_.Now();
    ReadingSource::Poll poll = source_.Take();
    if (!poll.reading) {
        ++failures_;
        // Within a gap, a new event is sent only when the reason changes.
        if (!inGap_ || poll.failure != lastFailure_)
            output_.OnEvent(now, "No reading: " + poll.failure);
        output_.OnGap(now, poll.failure);
        inGap_ = true;
        lastFailure_ = poll.failure;
        if (alarm_)
            alarm_->Gap();
        output_.AfterPoll(now);
        return;
    }
    if (inGap_) {
        output_.OnEvent(now, "Readings again");
        inGap_ = false;
        lastFailure_.clear();
    }
    ++readings_;
    const LiveReading& reading = *poll.reading;
    // The limits are settled once, at the first reading, since the meter's own limits arrive with
    // it. Each side is filled separately, and a limit given by the user wins.
    if (!alarm_) {
        AlarmLimits limits = settings_.limits;
        if (settings_.limitsFromMeter) {
            if (!limits.high)
                limits.high = reading.meterLimits.high;
            if (!limits.low)
                limits.low = reading.meterLimits.low;
        }
        alarm_.emplace(limits);
    }
    output_.OnReading(now, reading);
    for (const AlarmEvent& event :
         alarm_->Feed(static_cast<std::int64_t>(elapsedMs_), reading.value))
        output_.OnAlarm(now, event, reading);
    output_.AfterPoll(now);
}

void MonitorLoop::Run(const std::function<bool()>& stop) {
    const auto intervalMs =
        static_cast<std::uint64_t>(std::llround(settings_.intervalSeconds * 1000));
    const std::uint32_t start = clock_.TickMs();
    std::uint64_t sinceStart = 0;
    std::uint64_t nextPoll = 0;
    std::uint32_t last = start;
    for (;;) {
        const std::uint32_t tick = clock_.TickMs();
        sinceStart += static_cast<std::uint32_t>(tick - last);
        last = tick;
        if (stop && stop())
            return;
        if (settings_.durationMs && sinceStart >= static_cast<std::uint64_t>(*settings_.durationMs))
            return;
        if (sinceStart >= nextPoll) {
            Step();
            // Polls keep their pace from the start, whatever a poll took; a poll that took
            // longer than the interval skips the turns it missed instead of hurrying.
            nextPoll += intervalMs;
            const std::uint32_t after = clock_.TickMs();
            const std::uint64_t now = sinceStart + static_cast<std::uint32_t>(after - last);
            // With an interval of 1000, a poll due at 2000 that ends at 4300 leaves 3000 in the
            // past, so the next one is 4300 - 300 + 1000 = 5000, still on the grid.
            if (nextPoll <= now)
                nextPoll = now - (now % intervalMs) + intervalMs;
            continue;
        }
        // nextPoll lies ahead here, so the subtraction cannot wrap. Short sleeps let `stop` and
        // the duration be checked between polls.
        const std::uint64_t wait = std::min<std::uint64_t>(nextPoll - sinceStart, 100);
        clock_.SleepMs(static_cast<std::uint32_t>(wait));
    }
}

}  // namespace tessaro
