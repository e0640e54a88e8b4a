#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessaro {

// The Record view's scaling rules for the trend, kept free of widgets so each can be checked on
// its own: the X window a fill starts with, the top of the value axis, the tick step that fits
// the axis, and the two zoom lists.

// The X axis after a fill: SetXRange(0, last), SetViewWidth(viewWidth), SetXTickStep(tickStep).
// A short recording still gets a window of at least seven points, and a long one shows five
// ticks of at most 100 points.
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

// One entry of a zoom list: its text and its width factor (X) or divisor (Y).
struct ZoomChoice {
    std::u16string_view text;
    double factor;
};
[[nodiscard]] std::span<const ZoomChoice> XZoomChoices();
[[nodiscard]] std::span<const ZoomChoice> YZoomChoices();
inline constexpr int kXZoomRestore = 3;  // "Restore(1x)" in the X list
inline constexpr int kYZoomRestore = 0;  // "Restore(1x)" in the Y list

// The X zoom: the fill's span times the factor, at least one point wide.
struct XZoomPlan {
    int viewWidth = 1;
    int tickStep = 1;
};
[[nodiscard]] XZoomPlan PlanZoomX(float xSpan, double factor);

// The Y zoom: the fitted range's top divided, the bottom kept, ten ticks.
struct YZoomPlan {
    float top = 0;
    float tickStep = 0;
};
[[nodiscard]] YZoomPlan PlanZoomY(float yMin, float yMax, double divisor);

// A spin step on a number box: the number in the box moved by one step, held to low..high.
[[nodiscard]] int SpinValue(long long current, int step, int low, int high);

}  // namespace tessaro
