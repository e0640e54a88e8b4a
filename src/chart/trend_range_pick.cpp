/*
 * Holds one range pick from Begin through Extend to Finish or Cancel. The anchor stays where the
 * pick began while the other end moves, and the two are put in order only when read.
 */
#include "chart/trend_range_pick.h"

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {
// Light blue over the plot, the colour of a selection.
constexpr ColorRef kPickShade = Rgb(40, 90, 150);
}  // namespace

void TrendRangePick::Begin(int point, By by) {
    active_ = true;
    by_ = by;
    anchor_ = end_ = point;
}

bool TrendRangePick::Extend(int point) {
    if (!active_ || point == end_)
        return false;
    end_ = point;
    return true;
}

std::optional<MarkPoints> TrendRangePick::Finish() {
    if (!active_)
        return std::nullopt;
    active_ = false;
    // Picking from point 9 back to point 4 gives first 4, last 9; a pick never extended gives a
    // single point.
    return MarkPoints{std::min(anchor_, end_), std::max(anchor_, end_)};
}

bool TrendRangePick::Cancel() {
    return std::exchange(active_, false);
}

std::vector<TrendMark> TrendRangePick::WithMarks(const std::vector<TrendMark>& marks) const {
    std::vector<TrendMark> all = marks;
    if (active_) {
        all.push_back({std::min(anchor_, end_), std::max(anchor_, end_), TrendMark::Look::Shade,
                       QStringLiteral("Range being chosen"), kPickShade});
    }
    return all;
}

}  // namespace tessaro
