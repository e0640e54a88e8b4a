#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessaro {

// The Record view's scaling rules for the trend, kept free of widgets so each can be checked on
// its own: the X window a fill starts with, the top of the value axis, the tick step that fits
// the axis, and the two zoom lists.

// The X axis after a fill: SetXRange(0, last), SetViewWidth(viewWidth), SetXTickStep(tickStep).
// A short recording still gets a window of at least seven points; the ticks come six over the
// range, at most 100 points apart. The window shows the whole range up to 500 points and five
// of the longest ticks of anything longer.
struct XAxisPlan {
    int last = 0;
    int tickStep = 0;
    int viewWidth = 0;  // also the view's xSpan
};
[[nodiscard]] XAxisPlan PlanXAxis(std::size_t rowsShown);

// Top of the value axis for the largest value shown and the high alarm, both in the unit shown:
// whole tens of dB (at least 10) for sound, whole hundreds (at least 100) for light, and never
// below the high alarm.
[[nodiscard]] float TrendTop(std::int32_t deviceType, double maximum, double alarmHigh);

// Tick step of a value axis from yMin to yMax with `divisions` steps; a step above 20 is made a
// multiple of `divisions`.
[[nodiscard]] float FitTickStep(float yMin, float yMax, int divisions);

// A round tick step (1, 2, 2.5 or 5 times a power of ten) for an axis from yMin to yMax with
// about `divisions` steps: of the steps that give between half and twice that many, one that
// ends on yMax when there is one, the closest to `divisions` steps (the wider on a tie).
[[nodiscard]] float RoundTickStep(float yMin, float yMax, int divisions);

// One entry of a zoom list: its text and its width factor (X) or divisor (Y). The X list's
// last entry shows the whole X range whatever the span (factor 0).
struct ZoomChoice {
    std::u16string_view text;
    double factor;
};
[[nodiscard]] std::span<const ZoomChoice> XZoomChoices();
[[nodiscard]] std::span<const ZoomChoice> YZoomChoices();
inline constexpr int kXZoomRestore = 3;  // "Restore(1x)" in the X list
inline constexpr int kXZoomWhole = 7;    // "Whole Recording" in the X list
inline constexpr int kYZoomRestore = 0;  // "Restore(1x)" in the Y list

// The X zoom: the fill's span times the factor, at least one point wide.
struct XZoomPlan {
    int viewWidth = 1;
    int tickStep = 1;
    friend bool operator==(const XZoomPlan&, const XZoomPlan&) = default;
};
[[nodiscard]] XZoomPlan PlanZoomX(float xSpan, double factor);
// The X zoom of a list entry after the fill `fit` (none for an entry outside the list):
// "Whole Recording" spans the X range from 0 to its last point.
[[nodiscard]] std::optional<XZoomPlan> PlanXZoomChoice(const XAxisPlan& fit, int choice);

// The Y zoom: the fitted range's top divided, the bottom kept, ten ticks.
struct YZoomPlan {
    float top = 0;
    float tickStep = 0;
};
[[nodiscard]] YZoomPlan PlanZoomY(float yMin, float yMax, double divisor);

// A spin step on a number box: the number in the box moved by one step, held to low..high.
[[nodiscard]] int SpinValue(long long current, int step, int low, int high);

}  // namespace tessaro
