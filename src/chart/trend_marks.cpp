/*
 * Looks up which points fall in a time span and which marks' texts apply to a point, keeping no
 * state of its own.
 */
#include "chart/trend_marks.h"

#include <algorithm>

#include <QStringList>

namespace tessaro {

std::optional<MarkPoints> PointsWithin(std::span<const std::int64_t> times, std::int64_t from,
                                       std::int64_t to) {
    const auto begin = std::lower_bound(times.begin(), times.end(), from);
    // Searching on from `begin` makes a span with `to` before `from` empty. Times 10, 20, 20, 30
    // with [20, 30) give points 1 to 2.
    const auto end = std::lower_bound(begin, times.end(), to);
    if (begin == end)
        return std::nullopt;
    return MarkPoints{static_cast<int>(begin - times.begin()),
                      static_cast<int>(end - times.begin()) - 1};
}

QString MarkTextAt(std::span<const TrendMark> marks, int index) {
    QStringList texts;
    for (const TrendMark& m : marks) {
        if (m.first <= index && index <= m.last && !m.text.isEmpty())
            texts << m.text;
    }
    return texts.join(QStringLiteral("; "));
}

}  // namespace tessaro
