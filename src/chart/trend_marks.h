#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QString>

#include "chart/gdi_canvas.h"

namespace tessaro {

// A stretch of a chart's points its owner marked: shaded (a band behind the curves) or flagged
// (a flag at its first point, a bar along the top while it spans more than one point). The
// chart knows nothing of what a mark means; its text is what the readout and the accessible
// description say while the cursor stands inside it.
struct TrendMark {
    enum class Look { Shade, Flag };
    int first = 0;  // point indexes, both inside the mark
    int last = 0;
    Look look = Look::Shade;
    QString text;
    ColorRef color = Rgb(96, 96, 96);
    friend bool operator==(const TrendMark&, const TrendMark&) = default;
};

// The points [first, last] whose times lie in [from, to) (times in non-decreasing order).
struct MarkPoints {
    int first = 0;
    int last = 0;
    friend bool operator==(const MarkPoints&, const MarkPoints&) = default;
};
[[nodiscard]] std::optional<MarkPoints> PointsWithin(std::span<const std::int64_t> times,
                                                     std::int64_t from, std::int64_t to);

// The texts of the marks holding point `index`, in their order, joined by "; ".
[[nodiscard]] QString MarkTextAt(std::span<const TrendMark> marks, int index);

// The pixel columns [left, right) a mark covers: from halfway to the point before its first to
// halfway to the point after its last (its own column when there is no neighbour), at least
// one column wide. `columnOf(i)` gives point i's column; `points` the number of points.
struct MarkColumns {
    int left = 0;
    int right = 0;
};
template <class ColumnOf>
[[nodiscard]] MarkColumns ColumnsOfMark(const TrendMark& mark, int points, ColumnOf&& columnOf) {
    const int first = mark.first < 0 ? 0 : mark.first;
    const int last = mark.last >= points ? points - 1 : mark.last;
    const int a = columnOf(first);
    const int b = columnOf(last);
    const int left = first > 0 ? (columnOf(first - 1) + a + 1) / 2 : a;
    const int right = last + 1 < points ? (b + columnOf(last + 1) + 1) / 2 : b + 1;
    return {left, right > left ? right : left + 1};
}

}  // namespace tessaro
