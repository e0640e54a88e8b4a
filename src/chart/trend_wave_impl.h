#pragma once

// The inside of CTrendWave: its series, axes, readout band, layout, cursor and back buffer.
// Only the chart's own sources include this; owners see trend_wave.h.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QString>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"
#include "chart/trend_series.h"
#include "chart/trend_wave.h"

class QScrollBar;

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

// The readout band above the plot: the cursor point's X and each visible curve's value.
struct TrendReadout {
    bool fixedWidths = false;
    std::array<int, 9> widths{10, 10, 10, 10, 10, 10, 10, 10, 10};
    GdiRect captionBox;
    GdiRect valueBox;
    std::array<GdiRect, kTrendMaxCurves> nameBoxes;
    std::array<GdiRect, kTrendMaxCurves> valueBoxes;
    QString xText;
    std::array<QString, kTrendMaxCurves> texts;
    // Leftmost column the boxes covered since the last full render (which paints the whole
    // band with the background); INT_MAX when none did.
    int drawnLeft = std::numeric_limits<int>::max();

    // Pixel widths of the caption (0) and the curve names (1..8) in the label font, kept
    // because shaping text on every mouse step costs more than the rest of the step.
    struct Extent {
        int fontGeneration = -1;
        QString text;
        int pixels = 0;
    };
    std::array<Extent, kTrendMaxCurves + 1> extents;
};

class CTrendWave::Impl {
public:
    static constexpr int kScrollBarId = 1231;
    static constexpr int kFrameWidth = 1;

    explicit Impl(CTrendWave& owner);
    ~Impl();

    // Data and style. A point's X position: its index in time mode, its X value otherwise.
    [[nodiscard]] std::int64_t XPosition(int index) const {
        return xAxis.TimeMode() ? index : series.X(index);
    }
    [[nodiscard]] std::array<bool, kTrendMaxCurves> ShownCurves() const;
    void CreateLabelFont(int width, int height);

    // Layout, the horizontal window and the back buffer.
    [[nodiscard]] GdiRect ClientRect() const;
    [[nodiscard]] GdiRect CurveArea() const;
    [[nodiscard]] bool ScrollBarShown() const;
    [[nodiscard]] bool PlotLargeEnough() const;
    [[nodiscard]] bool CanPaintBackBuffer() const;
    // Whether the back buffer has the widget's size at the screen's pixel ratio.
    [[nodiscard]] bool BackBufferFits() const;
    void Refresh();
    void Redraw(const GdiRect* invalidate = nullptr);
    void RecalcLayout();
    void UpdateVisibleRange();
    void UpdateScrollBar();
    void SetScrollPosition(int position);

    // Drawing.
    void Render();
    void DrawFocusRings(bool focused, GdiCanvas& canvas);
    void DrawAxes(GdiCanvas& canvas);
    void DrawXAxis(GdiCanvas& canvas);
    void DrawValueAxes(GdiCanvas& canvas);
    void DrawValueAxis(GdiCanvas& canvas, const GdiRect& pane, float minimum, float maximum,
                       float step, int decimals, bool left, ColorRef textColor);
    void DrawLimitLines(GdiCanvas& canvas);
    void DrawTitles(GdiCanvas& canvas);
    void DrawCurves(GdiCanvas& canvas);
    void UpdateReadout(GdiCanvas& canvas, int index);
    void FormatReadout(int index);
    // The readout's texts as the chart's accessible description (empty when none is shown).
    void DescribeReadout(bool shown);
    void LayoutReadout();
    int ReadoutExtent(int position, const QString& text);
    void DrawReadout(GdiCanvas& canvas);

    // Mouse, scroll bar and selection.
    struct Hit {
        int index = -1;
        int x = -1;
        int y = -1;
        int curve = -1;
    };
    int HitTestPoint(int x, int* snappedX = nullptr) const;
    [[nodiscard]] int PaneFromPoint(int x, int y) const;
    [[nodiscard]] Hit HitTest(int x, int y) const;
    QPoint XorCrosshair(int x, int y);
    void TrackCursor(int x, int y);
    void DoubleClickAt(int x, int y);
    // What a double click does once it knows the pane and the point: mark and report them.
    void ChoosePoint(int curve, int index);
    // Tells the owner about a point; false when the owner tore the chart down meanwhile.
    bool Notify(std::uint32_t code, int curve, int index);
    int SelectPoint(int index);
    bool ScrollBy(std::int64_t delta);

    // Keyboard. Each returns whether it handled the key's request.
    // The curve the keyboard's crosshair follows: the pane the mouse was last in, else the
    // first visible curve; -1 in a single pane.
    [[nodiscard]] int KeyboardCurve() const;
    // Crosshair and readout at `index` (kept inside the window), as the mouse puts them.
    void ShowCursorAt(int index);
    void MoveCursor(int delta);
    void PanBy(std::int64_t delta);
    void ZoomX(bool in);
    void MarkCursorPoint();
    // After a pan or zoom: the cursor's crosshair again, and the owner told when its point moved.
    void CursorAfterViewChange(int before);
    // Scroll requests, numbered as the platform's scroll codes.
    enum ScrollCode : int {
        kLineLeft = 0,
        kLineRight = 1,
        kPageLeft = 2,
        kPageRight = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kLeft = 6,
        kRight = 7,
        kEndScroll = 8,
    };
    void OnScroll(int code, std::int64_t position);
    void OnScrollAction(int action);

    CTrendWave& owner;

    // Series.
    TrendSeries series;
    std::array<TrendCurveStyle, kTrendMaxCurves> curves;
    int currentCurve = 0;

    // Axes.
    TrendXAxis xAxis;
    TrendValueAxis yAxis;

    // Style.
    bool showXAxis = true;
    bool showValueAxes = true;
    bool separatePanes = false;
    bool dottedGrid = true;
    ColorRef background = Rgb(192, 192, 192);
    ColorRef plotBk = Rgb(255, 255, 255);
    ColorRef frame = Rgb(0, 0, 0);
    ColorRef separator = Rgb(128, 0, 0);
    ColorRef grid = Rgb(192, 192, 192);
    int markerRadius = 0;
    bool showTitles = true;
    bool dualAxis = false;
    std::array<int, 2> axisCurves{-1, -1};
    bool autoRefresh = true;

    // Fonts.
    int charWidth = 7;
    int charHeight = 14;
    std::unique_ptr<GdiFont> labelFont;
    int labelFontGeneration = 0;  // counts label fonts made
    std::unique_ptr<GdiFont> titleFont;

    // Layout.
    int leftMargin = 0;
    int topMargin = 0;
    int rightMargin = 0;
    GdiRect plot;
    int plotWidth = 0;
    int plotHeight = 0;
    int visibleCurves = 0;

    TrendReadout readout;

    // Selection and cursor.
    int markedPoint = -1;
    int cursorPoint = 0;
    QPoint crosshair{-1, -1};
    int cursorCurve = -1;
    int lastDblClkCurve = -1;
    int lastDblClkPoint = -1;

    // Rendering.
    QImage image;
    QScrollBar* scrollBar = nullptr;  // child widget of the chart
    int controlId = 0;
};

}  // namespace tessaro
