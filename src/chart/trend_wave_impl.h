#pragma once

// The inside of CTrendWave: its series, axes and style, the parts that lay out and draw the
// chart (layout, readout, cursor), the scroll bar and the back buffer. Only the chart's own
// sources include this; owners see trend_wave.h.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>

#include "chart/gdi_canvas.h"
#include "chart/trend_cursor.h"
#include "chart/trend_curve_style.h"
#include "chart/trend_layout.h"
#include "chart/trend_marks.h"
#include "chart/trend_range_pick.h"
#include "chart/trend_readout.h"
#include "chart/trend_series.h"
#include "chart/trend_wave.h"

class QScrollBar;

namespace tessaro {

class CTrendWave::Impl {
public:
    explicit Impl(CTrendWave& owner);
    ~Impl();

    // Data and style.
    [[nodiscard]] std::array<bool, kTrendMaxCurves> ShownCurves() const;
    void CreateLabelFont(int width, int height);

    // Layout, the horizontal window and the back buffer.
    [[nodiscard]] bool ScrollBarShown() const;
    [[nodiscard]] bool CanPaintBackBuffer() const;
    // Whether the back buffer has the widget's size at the screen's pixel ratio.
    [[nodiscard]] bool BackBufferFits() const;
    void Refresh();
    // A setter's steps: `field` takes `value`, the chart is refreshed, the previous value comes
    // back. Changed refreshes only when the value differs.
    template <class T>
    T Set(T& field, T value) {
        T previous = std::exchange(field, std::move(value));
        Refresh();
        return previous;
    }
    template <class T>
    T Changed(T& field, T value) {
        T previous = std::exchange(field, value);
        if (previous != value)
            Refresh();
        return previous;
    }
    void Redraw(const GdiRect* invalidate = nullptr);
    void RecalcLayout();
    void UpdateVisibleRange();
    void UpdateScrollBar();

    // Mouse, keyboard, scroll bar and selection; each keeps the crosshair and the readout in
    // step with the cursor.
    void TrackCursor(int x, int y);
    void DoubleClickAt(int x, int y);
    int SelectPoint(int index);
    void MoveCursor(int delta);
    void PanBy(std::int64_t delta);
    void ZoomX(bool in);
    void MarkCursorPoint();
    void OnScrollAction(int action);
    void DrawFocusRings(bool focused);
    // Crosshair and readout at `index` (kept inside the window), as the mouse puts them.
    void ShowCursorAt(int index);
    // The owner's marks or the range being chosen changed: what the chart draws and reads out
    // follows.
    void MarksChanged() { shownMarks_ = rangePick.WithMarks(marks); }
    [[nodiscard]] TrendCursor::Scene CursorScene() const;
    // Pixel column of point `index` (any index, inside the window or not).
    [[nodiscard]] int PointColumn(int index) const;
    // Tells the owner; false when the owner tore the chart down meanwhile.
    bool Notify(const NMTRENDWAVE& record);

    // The owner reads these back.
    [[nodiscard]] const QImage& Image() const { return image_; }
    [[nodiscard]] const TrendCursor& Cursor() const { return cursor_; }
    [[nodiscard]] const TrendLayout& Layout() const { return layout_; }

    // Series, axes and style, set through the owner's setters.
    TrendSeries series;
    TrendCurveStyles curves;
    int currentCurve = 0;
    TrendXAxis xAxis;
    TrendValueAxis yAxis;
    TrendReadout readout;

    bool separatePanes = false;
    ColorRef plotBk = Rgb(255, 255, 255);
    int markerRadius = 0;
    bool showTitles = true;
    bool dualAxis = false;
    std::array<int, 2> axisCurves{-1, -1};
    bool autoRefresh = true;
    int charWidth = 7;
    int charHeight = 14;
    int controlId = 0;
    QScrollBar* scrollBar = nullptr;  // child widget of the chart
    std::vector<int> zoomWidths;      // what + and - step through, ascending; empty: by 2
    QString emptyText;                // said in the plot while there are no points
    std::vector<TrendMark> marks;     // shaded and flagged stretches of points
    std::vector<int> breaks;          // points the curve does not join to the one before, sorted
    TrendRangePick rangePick;         // the range the user is choosing

    // A new data set is shown from its start: the next scroll bar plan puts the window at the
    // X minimum instead of keeping the old position.
    void RestartWindow() { restartWindow_ = true; }

    // A freshly emptied data set has no marked point.
    void ClearMark() { cursor_.SetMarked(-1); }

private:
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

    // A point's X position: its index in time mode, its X value otherwise.
    [[nodiscard]] std::int64_t XPosition(int index) const {
        return xAxis.TimeMode() ? index : series.X(index);
    }
    [[nodiscard]] GdiRect ClientRect() const;
    [[nodiscard]] TrendReadout::Scene ReadoutScene() const;
    void SetScrollPosition(int position);
    bool ScrollBy(std::int64_t delta);
    void OnScroll(int code, std::int64_t position);

    // Drawing (trend_wave_render.cpp).
    void Render();
    void DrawAxes(GdiCanvas& canvas);
    void DrawXAxis(GdiCanvas& canvas);
    void DrawValueAxes(GdiCanvas& canvas);
    void DrawValueAxis(GdiCanvas& canvas, const GdiRect& pane, float minimum, float maximum,
                       float step, int decimals, bool left, ColorRef textColor);
    void DrawLimitLines(GdiCanvas& canvas);
    void DrawTitles(GdiCanvas& canvas);
    void DrawCurves(GdiCanvas& canvas);
    // Shaded marks go under the grid and the curves, flags over them.
    void DrawShadedMarks(GdiCanvas& canvas);
    void DrawFlags(GdiCanvas& canvas);
    void DrawEmptyText(GdiCanvas& canvas);
    void UpdateReadout(GdiCanvas& canvas, int index);
    // The readout's texts as the chart's accessible description (empty when none is shown).
    void DescribeReadout(bool shown);

    // What a double click does once it knows the pane and the point: mark and report them.
    void ChoosePoint(int curve, int index);
    // Tells the owner about a point; false when the owner tore the chart down meanwhile.
    bool Notify(std::uint32_t code, int curve, int index);
    // After a pan or zoom: the cursor's crosshair again, and the owner told when its point moved.
    void CursorAfterViewChange(int before);

    CTrendWave& owner_;
    TrendLayout layout_;
    TrendCursor cursor_;

    // Fixed style.
    bool showXAxis_ = true;
    bool showValueAxes_ = true;
    bool dottedGrid_ = true;
    ColorRef background_ = Rgb(192, 192, 192);
    ColorRef frame_ = Rgb(0, 0, 0);
    ColorRef separator_ = Rgb(128, 0, 0);
    ColorRef grid_ = Rgb(192, 192, 192);

    // Fonts.
    std::unique_ptr<GdiFont> labelFont_;
    int labelFontGeneration_ = 0;  // counts label fonts made
    std::unique_ptr<GdiFont> titleFont_;

    QImage image_;
    bool restartWindow_ = false;
    std::vector<TrendMark> shownMarks_;  // the owner's and the range being chosen
};

}  // namespace tessaro
