#pragma once

#include <optional>
#include <vector>

#include "chart/trend_marks.h"

namespace tessaro {

// A stretch of points the user is choosing on the chart: with the mouse (Shift and drag) or
// with the keys ([ at its start, ] at its end). While it is being chosen it shows as a shaded
// mark of its own among the owner's marks, so it is drawn and read out as they are.
class TrendRangePick {
public:
    enum class By { Mouse, Keys };

    void Begin(int point, By by);
    // Moves the free end; false when nothing changed.
    bool Extend(int point);
    // The range chosen, first point first; the pick is over.
    [[nodiscard]] std::optional<MarkPoints> Finish();
    // False when no pick was going on.
    bool Cancel();

    [[nodiscard]] bool Active() const { return active_; }
    [[nodiscard]] By StartedBy() const { return by_; }

    // The owner's marks with the range being chosen after them.
    [[nodiscard]] std::vector<TrendMark> WithMarks(const std::vector<TrendMark>& marks) const;

private:
    bool active_ = false;
    By by_ = By::Mouse;
    int anchor_ = 0;
    int end_ = 0;
};

}  // namespace tessaro
