/*
 * Holds the chart's numbers: one buffer of X values and one CurveValues per curve. Resize gives
 * the X buffer and the curves in use the same element count, and until it has succeeded writes
 * have nowhere to go and are dropped. Each CurveValues fixes its element type in Allocate;
 * afterwards the vector held in the variant, not the type number, decides how a write is
 * converted. SetPointLimit only stores a limit, which the next Resize applies.
 */
#include "chart/trend_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tessaro {

namespace {

// Element types as owners number them; the others have no values.
constexpr int kInt16 = 1;
constexpr int kInt32 = 2;
constexpr int kFloat = 3;

template <class Int>
Int SaturatingRound(float value) {
    // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it is stored
    // as 0.
    if (std::isnan(value))
        return 0;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    // The clamp is done in double because a float cannot hold the 32-bit maximum exactly; 40000
    // stored as 16-bit becomes 32767.
    const double r = std::nearbyint(static_cast<double>(value));
    return static_cast<Int>(std::clamp(r, static_cast<double>(std::numeric_limits<Int>::min()),
                                       static_cast<double>(std::numeric_limits<Int>::max())));
}

template <class T>
void Reuse(std::vector<T>* existing, std::vector<T>& fresh, std::size_t count) {
    if (existing != nullptr && existing->size() == count) {
        fresh = std::move(*existing);
    } else {
        fresh.assign(count, T{});
    }
}

}  // namespace

void CurveValues::Allocate(int type, std::size_t count) {
    const bool sameType = type == type_;
    type_ = type;
    auto keepOrZero = [&]<class T>() {
        // Release leaves type_ as it was, so the type can match while no vector is held; get_if
        // then gives null and the buffer starts at zero.
        auto* existing = sameType ? std::get_if<std::vector<T>>(&values_) : nullptr;
        std::vector<T> fresh;
        Reuse(existing, fresh, count);
        values_ = std::move(fresh);
    };
    switch (type) {
        case kInt16:
            keepOrZero.operator()<std::int16_t>();
            break;
        case kInt32:
            keepOrZero.operator()<std::int32_t>();
            break;
        case kFloat:
            keepOrZero.operator()<float>();
            break;
        default:
            values_ = std::monostate{};
            break;
    }
}

void CurveValues::Release() {
    values_ = std::monostate{};
}

void CurveValues::SetInteger(std::size_t index, float value) {
    if (auto* v16 = std::get_if<std::vector<std::int16_t>>(&values_)) {
        if (index < v16->size())
            (*v16)[index] = SaturatingRound<std::int16_t>(value);
    } else if (auto* v32 = std::get_if<std::vector<std::int32_t>>(&values_)) {
        if (index < v32->size())
            (*v32)[index] = SaturatingRound<std::int32_t>(value);
    }
}

int TrendSeries::SetPointLimit(int limit) {
    return std::exchange(pointLimit_, std::clamp(limit, 1, kTrendLargestPointLimit));
}

bool TrendSeries::Resize(int curves, int points, std::span<const int> types) {
    if (curves < 1 || curves > kTrendMaxCurves || points < 0)
        return false;
    const int oldCurves = curves_;
    capacity_ = points_ = std::min(points, pointLimit_);
    const std::size_t elements = static_cast<std::size_t>(capacity_) + 2;
    // X values are zeroed on each successful call, while a curve whose type and count stay the
    // same keeps its values.
    xValues_.assign(elements, 0);
    for (int i = 0; i < curves; ++i) {
        CurveValues& values = values_[static_cast<std::size_t>(i)];
        const bool given = static_cast<std::size_t>(i) < types.size();
        int type = values.Type();
        if (given) {
            type = types[static_cast<std::size_t>(i)];
        } else if (i >= oldCurves) {
            type = kInt16;
        }
        if (i >= oldCurves)
            values.Release();  // a slot newly in use starts from nothing
        values.Allocate(type, elements);
    }
    for (int i = curves; i < oldCurves; ++i)
        values_[static_cast<std::size_t>(i)].Release();
    curves_ = curves;
    return true;
}

}  // namespace tessaro
