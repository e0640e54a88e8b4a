#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QImage>
#include <QWidget>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"
#include "chart/trend_marks.h"

namespace tessaro {

class CTrendWave;

// Notification code of a double-clicked point (the same number as a list view's item change).
inline constexpr std::uint32_t TWN_POINTSELECTED = static_cast<std::uint32_t>(-101);
// Notification code of the cursor moved to another point from the keyboard (arrow keys, or a
// pan or zoom that took the cursor's point out of the window), so the owner can follow it.
inline constexpr std::uint32_t TWN_CURSORMOVED = static_cast<std::uint32_t>(-102);
// Notification code of the view width changed from the keyboard (+ or -), so the owner's zoom
// controls can show the width now shown. nIndex is the cursor's point.
inline constexpr std::uint32_t TWN_ZOOMED = static_cast<std::uint32_t>(-103);

// Notification code of a range of points chosen with Shift and a drag, or with [ and ]: nIndex
// and nLast are its first and last point, x and y where a menu for it belongs.
inline constexpr std::uint32_t TWN_RANGECHOSEN = static_cast<std::uint32_t>(-104);
// Notification code of a context menu asked for (the right button, the menu key or Shift+F10):
// nIndex is the point there (-1 for none), x and y where the menu belongs.
inline constexpr std::uint32_t TWN_CONTEXTMENU = static_cast<std::uint32_t>(-105);

struct TrendWaveNotifyHeader {
    const CTrendWave* hwndFrom = nullptr;  // the chart
    std::uintptr_t idFrom = 0;             // the chart's control id
    std::uint32_t code = 0;
};

// What the chart tells its owner about a double click.
struct NMTRENDWAVE {
    TrendWaveNotifyHeader hdr;
    int nCurve = -1;  // curve whose pane was hit; -1 unless panes are separate
    int nIndex = -1;  // point index; -1 when no point was hit
    int nLast = -1;   // TWN_RANGECHOSEN: the range's last point
    int x = -1;       // TWN_RANGECHOSEN, TWN_CONTEXTMENU: where a menu belongs, in the chart
    int y = -1;
};

// Curve element types: what a curve's values are stored as.
enum TrendElementType : int {
    kTrendInt16 = 1,
    kTrendInt32 = 2,
    kTrendFloat = 3,
};

// A self-drawing chart of up to eight curves over one shared axis of points. Setters validate
// silently, return the previous value where there is one and redraw unless auto refresh is off
// (owners batch their changes between SetAutoRefresh(false) and SetAutoRefresh(true)). All
// drawing goes into a back buffer; painting only copies it. The user moves a crosshair with the
// mouse, pans with the scroll bar along the plot's bottom and double-clicks to mark a point.
// With the keyboard focus (Tab or a click), Left/Right move the cursor one point, Page Up/Down
// pan a window's width, Home/End pan to either end, +/- zoom the X axis in and out around the
// cursor, and Enter or Space mark the cursor's point as a double click would. A range of points
// is chosen with Shift and a drag, or by keys: [ at its start, the arrows, ] at its end (Escape
// gives it up); the owner hears of it (TWN_RANGECHOSEN) and of context menus asked for.
class CTrendWave : public QWidget {
    Q_OBJECT

public:
    explicit CTrendWave(QWidget* parent = nullptr);
    ~CTrendWave() override;

    // --- Data and settings --------------------------------------------------------------
    // 1, or 0 (nothing changed) for curves outside 1..8 or points < 0. `types` gives the element
    // type of each curve; curves it does not cover keep theirs (new ones get kTrendInt16).
    int SetDataSize(int curves, int points, std::span<const int> types = {});
    int SetCurrentCurve(int curve);
    void SetValue(int index, float value);
    // In time mode `x` is a time stamp in seconds since 1970 (UTC), shown as local time.
    void SetXValue(int index, std::int64_t x);
    void SetCurvePen(int width, int style);
    void SetXRange(float min, float max);
    void SetViewWidth(int width);
    float SetXTickStep(float step);
    void SetYRange(float min, float max);
    float SetYTickStep(float step);
    void SetCurveRange(int curve, float min, float max);
    float SetCurveTickStep(int curve, float step);
    ColorRef SetCurveColor(int slot, ColorRef color);
    ColorRef SetCurveBkColor(int slot, ColorRef color);
    ColorRef SetPlotBkColor(ColorRef color);
    bool SetCurveVisible(int curve, bool visible);
    // curve < 0: the X caption and unit. A null text leaves that text as it is.
    void SetCurveName(int curve, const char16_t* name, const char16_t* unit);
    void SetReadoutDecimals(int curve, int decimals);
    void SetAxisDecimals(int curve, int decimals);
    // Character widths of the readout value boxes: the X value box, then curve slots 0..7.
    void SetReadoutWidths(std::span<const int> widths);
    bool SetFixedReadoutWidths(bool on);
    int SetMarkerRadius(int radius);
    bool SetShowTitles(bool on);
    bool SetDualAxis(bool on);
    int SetAxisCurve(int side, int curve);
    bool SetSeparatePanes(bool on);
    void EnableLimitLines(int curve, bool first, bool second);
    void SetLimitLines(int curve, const std::array<float, 2>& values,
                       const std::array<ColorRef, 2>& colors, const std::array<int, 2>& styles);
    bool SetAutoRefresh(bool on);
    void SetTextFont(int width, int height);
    // mode 0: numeric X values; 1: X values are time stamps shown with the strftime format.
    void SetTimeFormat(int mode, const char16_t* format);
    // Marks a point, scrolls it into view and centres its values; returns the previous mark.
    // While the value labels come from the shared axis and it showed a centred curve's range,
    // the labels move with the curve.
    int SelectPoint(int index);
    // The view widths the + and - keys step through (any order); without any, they halve and
    // double the width.
    void SetZoomWidths(std::span<const int> widths);
    // The most points SetDataSize keeps (kTrendMaxPoints unless raised, at most
    // kTrendLargestPointLimit): owners of longer data (a campaign, a day of live readings)
    // raise it. Returns the previous limit; takes effect at the next SetDataSize.
    int SetPointLimit(int limit);
    // Points where the curve starts afresh instead of joining the point before (the first
    // sample after a gap between recordings), in any order; replaces the previous ones. A point
    // whose value is NaN breaks the curve too.
    void SetBreaks(std::vector<int> points);
    // Stretches of points to shade or flag (indexes into the current data); replaces the
    // previous marks. SetDataSize clears the marks and the breaks. The text of each mark holding
    // the cursor point shows in the readout band and ends the accessible description.
    void SetMarks(std::vector<TrendMark> marks);
    [[nodiscard]] const std::vector<TrendMark>& Marks() const;
    // What the plot says, centred, while there is no point to show (empty: nothing); it is
    // also the chart's accessible description then.
    void SetEmptyText(const QString& text);

    // The window's control id, reported in notifications (a form gives its controls theirs).
    void SetControlId(int id);
    [[nodiscard]] int ControlId() const;

    // --- What the owner reads back ----------------------------------------------------------
    // The readout band's texts are also the widget's accessible description: "<X text>,
    // <curve name> <value text>, ..." for the cursor point (the X caption before the X text
    // when there is one); empty while the band shows nothing.
    // The chart's picture as last drawn (what painting copies to the screen).
    [[nodiscard]] const QImage& BackBuffer() const;
    // The marked point, -1 for none: set by SelectPoint and by a double click.
    [[nodiscard]] int MarkedPoint() const;
    // The point the readout shows: where the mouse or the arrow keys put it, kept inside the
    // horizontal window.
    [[nodiscard]] int CursorPoint() const;
    // The horizontal window: its first X position and its width in X units. Scrolling and
    // SelectPoint move it.
    [[nodiscard]] int ViewStart() const;
    [[nodiscard]] int ViewWidth() const;

    // Written by the owner directly; no redraw.
    int m_nXLabelLines = 1;
    int m_nBottomMargin = 0;
    bool m_bNotifyDblClk = false;

Q_SIGNALS:
    // Sent synchronously on a double click (or Enter) when m_bNotifyDblClk is set
    // (TWN_POINTSELECTED), when a key moves the cursor to another point (TWN_CURSORMOVED) and
    // when a key changes the view width (TWN_ZOOMED).
    void Notify(const tessaro::NMTRENDWAVE& record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Choosing a range (trend_wave_events.cpp): begun at a point (-1 does nothing), its free end
    // moved, handed to the owner with where its menu belongs, or given up.
    void BeginRange(int index, bool byKeys);
    void ExtendRange(int index);
    void FinishRange(int x, int y);
    bool CancelRange();
    // The point under (x, y), -1 for none; where the cursor's point is drawn.
    [[nodiscard]] int PointUnder(int x, int y) const;
    [[nodiscard]] QPoint CursorSpot() const;

    class Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace tessaro
