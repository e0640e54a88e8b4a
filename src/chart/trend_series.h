#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "chart/trend_geometry.h"

namespace tessaro {

// The values of one curve, kept as their element type (16-bit or 32-bit integers, or floats).
// Other element types hold nothing: reading them gives 0 and writing them is ignored.
class CurveValues {
public:
    [[nodiscard]] int Type() const { return type_; }
    // `count` elements of `type`. Values that keep their type and count keep their contents;
    // otherwise every element starts at zero.
    void Allocate(int type, std::size_t count);
    void Release();
    [[nodiscard]] std::size_t Size() const {
        return std::visit(
            [](const auto& values) -> std::size_t {
                if constexpr (std::is_same_v<std::decay_t<decltype(values)>, std::monostate>) {
                    return 0;
                } else {
                    return values.size();
                }
            },
            values_);
    }
    // Calls f(read) once, where read(i) gives element i as a float for every i < Size(), so a
    // loop over many points decides the element type once instead of per point.
    template <class F>
    decltype(auto) Visit(F&& f) const {
        return std::visit(
            [&](const auto& values) -> decltype(auto) {
                using V = std::decay_t<decltype(values)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return f([](std::size_t) { return 0.0f; });
                } else {
                    const auto* data = values.data();
                    return f([data](std::size_t i) { return static_cast<float>(data[i]); });
                }
            },
            values_);
    }

    // 0 for an index outside the values.
    [[nodiscard]] float At(std::size_t index) const {
        return Visit([&](auto read) { return index < Size() ? read(index) : 0.0f; });
    }
    // Integers are rounded and saturated; an index outside the values is ignored. Owners fill
    // tens of thousands of points one call at a time, so floats (what they use) come first.
    void Set(std::size_t index, float value) {
        if (auto* f = std::get_if<std::vector<float>>(&values_)) {
            if (index < f->size())
                (*f)[index] = value;
        } else {
            SetInteger(index, value);
        }
    }

private:
    void SetInteger(std::size_t index, float value);

    int type_ = 1;
    std::variant<std::monostate, std::vector<std::int16_t>, std::vector<std::int32_t>,
                 std::vector<float>>
        values_;
};

// The data of the chart: how many curves and points, the X value of every point and the values
// of every curve. Every buffer holds capacity + 2 elements.
class TrendSeries {
public:
    // False (nothing changed) for curves outside 1..8 or points < 0. Points are cut to the
    // point limit (kTrendMaxPoints unless raised). `types` gives the element type of each curve;
    // curves it does not cover keep theirs, and a curve newly in use gets 16-bit integers.
    bool Resize(int curves, int points, std::span<const int> types);

    // Clamped to 1..kTrendLargestPointLimit; returns the previous limit.
    int SetPointLimit(int limit);
    [[nodiscard]] int PointLimit() const { return pointLimit_; }

    [[nodiscard]] int PointCount() const { return points_; }
    [[nodiscard]] int Capacity() const { return capacity_; }
    [[nodiscard]] int CurveCount() const { return curves_; }
    [[nodiscard]] bool ValidCurve(int curve) const { return curve >= 0 && curve < curves_; }

    // Indexes outside the buffers are ignored (writing) or read as 0. X values are 64-bit: as
    // time stamps in seconds they run past January 2038.
    void SetX(int index, std::int64_t x) {
        if (index >= 0 && static_cast<std::size_t>(index) < xValues_.size())
            xValues_[static_cast<std::size_t>(index)] = x;
    }
    [[nodiscard]] std::int64_t X(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= xValues_.size())
            return 0;
        return xValues_[static_cast<std::size_t>(index)];
    }
    [[nodiscard]] std::span<const std::int64_t> XValues() const { return xValues_; }

    void SetValue(int curve, int index, float value) {
        if (ValidCurve(curve) && index >= 0)
            values_[static_cast<std::size_t>(curve)].Set(static_cast<std::size_t>(index), value);
    }
    [[nodiscard]] float Value(int curve, int index) const {
        if (curve < 0 || curve >= kTrendMaxCurves || index < 0)
            return 0.0f;
        return values_[static_cast<std::size_t>(curve)].At(static_cast<std::size_t>(index));
    }
    [[nodiscard]] const CurveValues& Values(int curve) const { return values_[curve]; }

private:
    int points_ = 0;
    int capacity_ = 0;
    int pointLimit_ = kTrendMaxPoints;
    int curves_ = 0;
    std::vector<std::int64_t> xValues_;
    std::array<CurveValues, kTrendMaxCurves> values_;
};

}  // namespace tessaro
