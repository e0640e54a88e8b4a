#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "report/level_alarm.h"
#include "report/live_reading.h"

namespace tessaro {

class Clock;

// Where the monitor's readings come from: one poll of the meter.
class ReadingSource {
public:
    struct Poll {
        std::optional<LiveReading> reading;
        std::string failure;  // why there is no reading
    };
    virtual ~ReadingSource() = default;
    [[nodiscard]] virtual Poll Take() = 0;
};

// What the monitor reports, as it happens.
class MonitorOutput {
public:
    virtual ~MonitorOutput() = default;
    virtual void OnReading(std::time_t time, const LiveReading& reading) = 0;
    virtual void OnAlarm(std::time_t time, const AlarmEvent& event, const LiveReading& reading) = 0;
    // A gap begins ("No reading: ...") or ends ("Readings again").
    virtual void OnEvent(std::time_t time, const std::string& text) = 0;
    // Every poll that brought no reading, with the reason.
    virtual void OnGap(std::time_t /*time*/, const std::string& /*why*/) {}
    // Called once a poll, after the reading's outputs: flushing, spooling, library messages.
    virtual void AfterPoll(std::time_t /*time*/) {}
};

struct MonitorSettings {
    double intervalSeconds = 1;
    // Limits given by the user; a side left empty takes the meter's own limit at the first
    // reading. `noLimitsFromMeter` leaves such a side without a limit.
    AlarmLimits limits;
    bool limitsFromMeter = true;
    std::optional<std::int64_t> durationMs;  // stop after this long; run until stopped without
};

// Polls a meter at a fixed interval, watches the level against the alarm limits and reports
// readings, alarms and gaps. Single-threaded: the caller's clock paces it, so tests run days
// of monitoring on a manual clock in moments.
class MonitorLoop {
public:
    MonitorLoop(Clock& clock, ReadingSource& source, MonitorOutput& output,
                MonitorSettings settings);

    // Polls until the duration is over or `stop` says so (checked every 100 ms at the least).
    void Run(const std::function<bool()>& stop);
    // One poll now.
    void Step();

    [[nodiscard]] long long Polls() const { return polls_; }
    // Milliseconds on the clock's tick from the first poll to the latest.
    [[nodiscard]] std::int64_t ElapsedMs() const { return static_cast<std::int64_t>(elapsedMs_); }
    [[nodiscard]] long long Readings() const { return readings_; }
    [[nodiscard]] long long Failures() const { return failures_; }
    [[nodiscard]] const std::optional<LevelAlarm>& Alarm() const { return alarm_; }

private:
    Clock& clock_;
    ReadingSource& source_;
    MonitorOutput& output_;
    MonitorSettings settings_;
    std::optional<LevelAlarm> alarm_;
    std::uint64_t elapsedMs_ = 0;  // since the start, on the clock's tick
    std::uint32_t lastTick_ = 0;
    bool inGap_ = false;
    std::string lastFailure_;
    long long polls_ = 0;
    long long readings_ = 0;
    long long failures_ = 0;
};

}  // namespace tessaro
