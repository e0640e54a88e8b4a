#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tessaro {

// The readings of a live session as the Meter view's trend shows them: each reading with its
// time, and the gaps where no reading came (the meter did not answer), kept for as long as the
// session runs. A window (the last 10 minutes, hour, 24 hours, or the whole session) picks the
// points to draw; a gap becomes a point without a value so the curve breaks there instead of
// joining the readings on either side.
class LiveSeries {
public:
    enum class Window { TenMinutes, OneHour, Day, Session };

    struct Point {
        std::time_t time = 0;
        std::optional<double> value;  // empty: a gap begins here
    };

    // Readings older than the session's limit are dropped first: at one reading a second, four
    // weeks of readings; the archive keeps what Record On PC logged.
    static constexpr std::size_t kMostPoints = 28u * 86400u;

    void Add(std::time_t time, double value);
    // No reading at `time`: the next reading starts a new stretch of the curve.
    void Gap(std::time_t time);
    void Clear();

    [[nodiscard]] std::size_t Size() const { return points_.size(); }
    [[nodiscard]] bool Empty() const { return points_.empty(); }
    [[nodiscard]] std::optional<std::time_t> LastTime() const;

    // The points of `window`, ending with the newest, oldest first. A window that starts inside
    // a stretch of readings starts at its first reading inside the window.
    [[nodiscard]] std::vector<Point> InWindow(Window window) const;
    // The window's length in seconds; 0 for the whole session.
    [[nodiscard]] static std::int64_t Seconds(Window window);

private:
    std::deque<Point> points_;
    bool gapOpen_ = false;
};

}  // namespace tessaro
