#include "report/live_series.h"

#include <algorithm>

namespace tessaro {

void LiveSeries::Add(std::time_t time, double value) {
    // A clock set back (the PC's clock corrected) must not make the series run backwards: the
    // reading is kept at the last time seen.
    if (!points_.empty() && time < points_.back().time)
        time = points_.back().time;
    points_.push_back({time, value});
    gapOpen_ = false;
    while (points_.size() > kMostPoints)
        points_.pop_front();
}

void LiveSeries::Gap(std::time_t time) {
    if (gapOpen_ || points_.empty())
        return;
    if (time < points_.back().time)
        time = points_.back().time;
    points_.push_back({time, std::nullopt});
    gapOpen_ = true;
}

void LiveSeries::Clear() {
    points_.clear();
    gapOpen_ = false;
}

std::optional<std::time_t> LiveSeries::LastTime() const {
    if (points_.empty())
        return std::nullopt;
    return points_.back().time;
}

std::int64_t LiveSeries::Seconds(Window window) {
    switch (window) {
        case Window::TenMinutes:
            return 600;
        case Window::OneHour:
            return 3600;
        case Window::Day:
            return 86400;
        case Window::Session:
            return 0;
    }
    return 0;
}

std::vector<LiveSeries::Point> LiveSeries::InWindow(Window window) const {
    if (points_.empty())
        return {};
    auto first = points_.begin();
    if (const std::int64_t seconds = Seconds(window); seconds > 0) {
        const std::time_t from = points_.back().time - seconds;
        first = std::lower_bound(points_.begin(), points_.end(), from,
                                 [](const Point& p, std::time_t t) { return p.time < t; });
    }
    // A window never opens on a gap marker: nothing before it is shown to break from.
    while (first != points_.end() && !first->value)
        ++first;
    return {first, points_.end()};
}

}  // namespace tessaro
