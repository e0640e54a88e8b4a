/*
 * Turns a stream of timed readings into alarm events and words those events for display. Feed
 * passes each reading to FeedSide once for the high and once for the low limit, and each side
 * keeps its own state: when the current excursion began and whether its alarm is raised. Times
 * should not run backwards, since the hold is a difference between reading times.
 */
#include "report/level_alarm.h"

#include <cmath>
#include <cstdio>

namespace tessaro {

std::string_view AlarmWhatText(AlarmEvent::What what) {
    return what == AlarmEvent::What::Raised ? "raised" : "cleared";
}

std::string_view AlarmSideText(AlarmSide side) {
    return side == AlarmSide::High ? "high" : "low";
}

std::string AlarmEventText(const AlarmEvent& event, std::string_view unit) {
    const int decimals = unit == "Lux" ? 0 : 1;
    const auto number = [&](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return std::string(text) + ' ' + std::string(unit);
    };
    const std::string side = event.side == AlarmSide::High ? "High" : "Low";
    if (event.what == AlarmEvent::What::Cleared)
        return side + " alarm cleared: " + number(event.value);
    return side + " alarm: " + number(event.value) +
           (event.side == AlarmSide::High ? " above " : " below ") + number(event.limit);
}

LevelAlarm::LevelAlarm(AlarmLimits limits) : limits_(limits) {
    // A hold that is negative or not finite becomes 0, so the conversion to milliseconds in
    // FeedSide never sees one.
    if (!std::isfinite(limits_.holdSeconds) || limits_.holdSeconds < 0)
        limits_.holdSeconds = 0;
}

std::vector<AlarmEvent> LevelAlarm::Feed(std::int64_t timeMs, double value) {
    std::vector<AlarmEvent> events;
    // Such a reading changes nothing: it neither clears an alarm nor restarts a hold.
    if (!std::isfinite(value))
        return events;
    FeedSide(AlarmSide::High, timeMs, value, events);
    FeedSide(AlarmSide::Low, timeMs, value, events);
    return events;
}

void LevelAlarm::Gap() {
    high_.passedSinceMs.reset();
    low_.passedSinceMs.reset();
}

void LevelAlarm::FeedSide(AlarmSide side, std::int64_t timeMs, double value,
                          std::vector<AlarmEvent>& events) {
    const std::optional<double>& limit = side == AlarmSide::High ? limits_.high : limits_.low;
    SideState& state = side == AlarmSide::High ? high_ : low_;
    if (!limit)
        return;
    // A reading equal to the limit counts as within it, and so clears a raised alarm.
    const bool passed = side == AlarmSide::High ? value > *limit : value < *limit;
    if (!passed) {
        state.passedSinceMs.reset();
        if (state.raised) {
            state.raised = false;
            events.push_back({AlarmEvent::What::Cleared, side, timeMs, value, *limit});
        }
        return;
    }
    // Only the first reading past the limit sets the start; with a hold of 10 s and a start at
    // 1000 ms, 11000 doesn't raise yet and 11001 does.
    if (!state.passedSinceMs)
        state.passedSinceMs = timeMs;
    const auto holdMs = static_cast<std::int64_t>(std::llround(limits_.holdSeconds * 1000));
    // "For longer than the hold time": a hold of 10 s needs readings spanning more than 10 s;
    // a hold of 0 raises on the first reading past the limit.
    const bool long_enough = holdMs == 0 || timeMs - *state.passedSinceMs > holdMs;
    if (!state.raised && long_enough) {
        state.raised = true;
        events.push_back({AlarmEvent::What::Raised, side, timeMs, value, *limit});
    }
}

}  // namespace tessaro
