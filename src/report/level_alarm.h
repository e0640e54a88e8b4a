#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// The limits a live level is watched against, in the unit the meter shows (dB, lux or fc).
struct AlarmLimits {
    std::optional<double> high;  // an alarm while the level stays above it
    std::optional<double> low;   // an alarm while the level stays below it
    double holdSeconds = 10;     // how long a limit must be passed before the alarm is raised
};

enum class AlarmSide { High, Low };

struct AlarmEvent {
    enum class What { Raised, Cleared };
    What what = What::Raised;
    AlarmSide side = AlarmSide::High;
    std::int64_t timeMs = 0;  // when it was raised or cleared (the reading's time)
    double value = 0;         // the reading that raised or cleared it
    double limit = 0;
};

[[nodiscard]] std::string_view AlarmWhatText(AlarmEvent::What what);  // "raised", "cleared"
[[nodiscard]] std::string_view AlarmSideText(AlarmSide side);         // "high", "low"

// The line an alarm event is told by (the status bar, a live recording's mark):
// "High alarm: 92.3 dB above 85.0 dB", "High alarm cleared: 84.0 dB". Lux without decimals.
[[nodiscard]] std::string AlarmEventText(const AlarmEvent& event, std::string_view unit);

// A level alarm with a hold time, fed one reading at a time. A limit passed by a single reading
// raises nothing; one passed by every reading for longer than the hold time raises an alarm once,
// and the first reading back within the limit clears it once. A gap (no reading: the meter did
// not answer) restarts the hold, since nothing is known of the time between, but leaves a raised
// alarm raised until a reading says otherwise.
class LevelAlarm {
public:
    explicit LevelAlarm(AlarmLimits limits);

    // The events this reading causes, in order (a reading may clear one side and start the
    // other's hold, never raise both).
    [[nodiscard]] std::vector<AlarmEvent> Feed(std::int64_t timeMs, double value);
    void Gap();

    [[nodiscard]] bool Raised(AlarmSide side) const { return Of(side).raised; }
    [[nodiscard]] const AlarmLimits& Limits() const { return limits_; }

private:
    struct SideState {
        std::optional<std::int64_t> passedSinceMs;  // first reading of the current excursion
        bool raised = false;
    };
    [[nodiscard]] const SideState& Of(AlarmSide side) const {
        return side == AlarmSide::High ? high_ : low_;
    }
    void FeedSide(AlarmSide side, std::int64_t timeMs, double value,
                  std::vector<AlarmEvent>& events);

    AlarmLimits limits_;
    SideState high_;
    SideState low_;
};

}  // namespace tessaro
