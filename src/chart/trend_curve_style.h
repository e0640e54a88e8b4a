#pragma once

// What the chart's parts share about its curves and axes: everything but the values.

#include <array>

#include <QString>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"

namespace tessaro {

struct TrendLimitLine {
    bool enabled = false;
    float value = 0.0f;
    ColorRef color = 0;
    int style = kPenSolid;
};

// How one curve is drawn and named, and where: everything of a curve but its values.
struct TrendCurveStyle {
    GdiRect pane;
    ColorRef color = 0;
    ColorRef bkColor = Rgb(255, 255, 255);
    int penWidth = 1;
    int penStyle = kPenSolid;
    float minimum = -200.0f;
    float maximum = 200.0f;
    float tickStep = 20.0f;
    bool visible = false;
    QString name;
    QString unit;
    int readoutDecimals = 0;
    std::array<TrendLimitLine, 2> limits;
    int axisDecimals = 0;
};

using TrendCurveStyles = std::array<TrendCurveStyle, kTrendMaxCurves>;

// The horizontal axis: the full X range, the window onto it that the plot shows, the scroll
// bar's plan for moving that window, and how X labels are written.
struct TrendXAxis {
    float minimum = 0.0f;
    float maximum = 0.0f;
    int viewStart = 0;
    int viewWidth = 100;
    int lineStep = 1;
    float scrollScale = 1.0f;
    ScrollPlan scroll;
    PointRun visible;
    float tickStep = 10.0f;
    int mode = 0;  // 0 numeric, 1 time stamps
    QString timeFormat;
    QString caption;
    QString unit;
    int axisDecimals = 0;
    int readoutDecimals = 0;

    [[nodiscard]] bool TimeMode() const { return mode == 1; }
};

// The value axis shared by all curves in single-pane mode.
struct TrendValueAxis {
    float minimum = -200.0f;
    float maximum = 200.0f;
    float tickStep = 20.0f;
};

}  // namespace tessaro
