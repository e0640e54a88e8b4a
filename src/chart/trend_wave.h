#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"

class QScrollBar;

namespace tessaro {

class CTrendWave;

// Notification code of a double-clicked point (the same number as a list view's item change).
inline constexpr std::uint32_t TWN_POINTSELECTED = static_cast<std::uint32_t>(-101);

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
};

// Curve element types: how a curve's value buffer is laid out.
enum TrendElementType : int {
    kTrendInt16 = 1,
    kTrendInt32 = 2,
    kTrendFloat = 3,
};

// A self-drawing chart of up to eight curves over one shared axis of points. Setters validate
// silently, return the previous value where there is one and redraw unless auto refresh is off
// (owners batch their changes between SetAutoRefresh(false) and SetAutoRefresh(true)). All
// drawing goes into a back buffer; painting only copies it.
class CTrendWave : public QWidget {
    Q_OBJECT

public:
    static constexpr int kScrollBarId = 1231;
    static constexpr int kFrameWidth = 1;

    struct LimitLine {
        bool enabled = false;
        float value = 0.0f;
        ColorRef color = 0;
        int style = kPenSolid;
    };

    struct Curve {
        GdiRect pane;
        ColorRef color = 0;
        ColorRef bkColor = Rgb(255, 255, 255);
        int penWidth = 1;
        int penStyle = kPenSolid;
        int type = kTrendInt16;
        std::vector<unsigned char> values;  // (capacity + 2) elements of `type`
        float minimum = -200.0f;
        float maximum = 200.0f;
        float tickStep = 20.0f;
        bool visible = false;
        QString name;
        QString unit;
        GdiRect nameBox;
        GdiRect valueBox;
        int readoutDecimals = 0;
        std::array<LimitLine, 2> limits;
        int axisDecimals = 0;
    };

    explicit CTrendWave(QWidget* parent = nullptr);
    ~CTrendWave() override;

    // --- Data and settings --------------------------------------------------------------
    // 1, or 0 (nothing changed) for curves outside 1..8 or points < 0. `types` gives the element
    // type of each curve; curves it does not cover keep theirs (new ones get kTrendInt16).
    int SetDataSize(int curves, int points, std::span<const int> types = {});
    int SetCurrentCurve(int curve);
    void SetValue(int index, float value);
    void SetXValue(int index, int x);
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
    int SelectPoint(int index);

    // Control id reported in notifications.
    void SetControlId(int id) { m_nCtrlId = id; }
    [[nodiscard]] int ControlId() const { return m_nCtrlId; }

    // Written by the owner directly; no redraw.
    int m_nXLabelLines = 1;
    int m_nBottomMargin = 0;
    bool m_bNotifyDblClk = false;

    // --- Layout, drawing and interaction (called by the event handlers; public so the rules
    // can be exercised directly) ----------------------------------------------------------
    void Refresh();
    void Redraw(const GdiRect* invalidate = nullptr);
    void RecalcLayout(const GdiRect* area = nullptr);
    void UpdateVisibleRange();
    void UpdateScrollBar();
    void Render(QImage& image);
    void UpdateReadout(QImage& image, int index);
    // Point index owning column x, or -1; `snappedX` gets the point's column.
    int HitTestPoint(int x, int* snappedX = nullptr) const;
    int PaneFromPoint(int x, int y) const;
    struct Hit {
        int index = -1;
        int x = -1;
        int y = -1;
        int curve = -1;
    };
    [[nodiscard]] Hit HitTest(int x, int y) const;
    // Returns the previous crosshair position.
    QPoint XorCrosshair(int x, int y);
    void TrackCursor(int x, int y);
    void DoubleClickAt(int x, int y);
    bool ScrollBy(int delta);
    // Scroll bar requests, numbered as the platform's scroll codes.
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
    void OnHScroll(int code, unsigned position);

    // --- Inspection -----------------------------------------------------------------------
    [[nodiscard]] const QImage& BackBuffer() const { return m_image; }
    [[nodiscard]] const GdiRect& PlotRect() const { return m_rcPlot; }
    [[nodiscard]] int PlotWidth() const { return m_nPlotWidth; }
    [[nodiscard]] int PlotHeight() const { return m_nPlotHeight; }
    [[nodiscard]] GdiRect CurveArea() const;
    [[nodiscard]] const Curve& CurveAt(int slot) const { return m_curves[slot]; }
    [[nodiscard]] int CurveCount() const { return m_nCurves; }
    [[nodiscard]] int PointCount() const { return m_nPoints; }
    [[nodiscard]] int Capacity() const { return m_nCapacity; }
    [[nodiscard]] int ViewStart() const { return m_nViewStart; }
    [[nodiscard]] int ViewWidth() const { return m_nViewWidth; }
    [[nodiscard]] int LineStep() const { return m_nLineStep; }
    [[nodiscard]] float ScrollScale() const { return m_fScrollScale; }
    [[nodiscard]] const ScrollPlan& ScrollInfo() const { return m_scroll; }
    [[nodiscard]] int FirstVisible() const { return m_nFirstVisible; }
    [[nodiscard]] int VisibleCount() const { return m_nVisibleCount; }
    [[nodiscard]] int MarkedPoint() const { return m_nMarkedPoint; }
    [[nodiscard]] int CursorPoint() const { return m_nCursorPoint; }
    [[nodiscard]] int CursorCurve() const { return m_nCursorCurve; }
    [[nodiscard]] QPoint CrosshairPos() const { return m_ptCrosshair; }
    [[nodiscard]] int MarkerRadius() const { return m_nMarkerRadius; }
    [[nodiscard]] int ReadoutDecimals(int curve) const;
    [[nodiscard]] int AxisDecimals(int curve) const;
    [[nodiscard]] int ReadoutWidth(int position) const { return m_readoutWidths.at(position); }
    [[nodiscard]] float XValueAt(int index) const;  // the X position of a point
    [[nodiscard]] float ValueAt(int curve, int index) const;
    [[nodiscard]] int LeftMargin() const { return m_nLeftMargin; }
    [[nodiscard]] int RightMargin() const { return m_nRightMargin; }
    [[nodiscard]] int TopMargin() const { return m_nTopMargin; }
    [[nodiscard]] const GdiRect& XCaptionBox() const { return m_rcXCaption; }
    [[nodiscard]] const GdiRect& XValueBox() const { return m_rcXValue; }
    [[nodiscard]] const QString& XReadoutText() const { return m_strXReadout; }
    [[nodiscard]] const QString& CurveReadoutText(int slot) const { return m_strReadout[slot]; }
    [[nodiscard]] QScrollBar* ScrollBar() const { return m_pScrollBar; }
    [[nodiscard]] bool ScrollBarShown() const;
    // True when painting copies the back buffer (plot at least 32 x 32).
    [[nodiscard]] bool CanPaintBackBuffer() const;
    // Columns where X labels were drawn by the last Render, with their texts.
    struct DrawnLabel {
        GdiRect box;
        QString text;
    };
    [[nodiscard]] const std::vector<DrawnLabel>& DrawnXLabels() const { return m_drawnXLabels; }

Q_SIGNALS:
    // Sent synchronously on a double click when m_bNotifyDblClk is set.
    void Notify(const tessaro::NMTRENDWAVE& record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] bool ValidCurve(int curve) const { return curve >= 0 && curve < m_nCurves; }
    [[nodiscard]] bool TimeMode() const { return m_nXMode == 1; }
    [[nodiscard]] std::int64_t XPosition(int index) const;
    [[nodiscard]] GdiRect ClientRect() const;
    [[nodiscard]] std::array<bool, kTrendMaxCurves> ShownCurves() const;
    [[nodiscard]] bool PlotLargeEnough() const;
    void CreateLabelFont(int width, int height);
    void OnScrollAction(int action);
    // OnHScroll with the thumb position as a signed number.
    void OnScroll(int code, std::int64_t position);
    void SetScrollPosition(int position);
    void DrawFocusRings(bool focused, GdiCanvas& canvas);

    // Rendering steps.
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
    void LayoutReadout();
    void DrawReadout(GdiCanvas& canvas);

    // Series.
    int m_nPoints = 0;
    int m_nCapacity = 0;
    int m_nCurves = 0;
    int m_nCurrentCurve = 0;
    std::vector<std::int32_t> m_xValues;
    std::array<Curve, kTrendMaxCurves> m_curves;

    // Horizontal window.
    float m_fXMin = 0.0f;
    float m_fXMax = 0.0f;
    int m_nViewStart = 0;
    int m_nViewWidth = 100;
    int m_nLineStep = 1;
    float m_fScrollScale = 1.0f;
    ScrollPlan m_scroll;
    int m_nFirstVisible = 0;
    int m_nVisibleCount = 0;
    float m_fXTickStep = 10.0f;

    // X axis.
    int m_nXMode = 0;
    QString m_strTimeFormat;
    QString m_strXCaption;
    QString m_strXUnit;
    int m_nXAxisDecimals = 0;
    int m_nXReadoutDecimals = 0;

    // Shared value axis.
    float m_fYMin = -200.0f;
    float m_fYMax = 200.0f;
    float m_fYTickStep = 20.0f;

    // Style.
    bool m_bShowXAxis = true;
    bool m_bShowValueAxes = true;
    bool m_bSeparatePanes = false;
    bool m_bDottedGrid = true;
    ColorRef m_crBackground = Rgb(192, 192, 192);
    ColorRef m_crPlotBk = Rgb(255, 255, 255);
    ColorRef m_crFrame = Rgb(0, 0, 0);
    ColorRef m_crSeparator = Rgb(128, 0, 0);
    ColorRef m_crGrid = Rgb(192, 192, 192);
    int m_nMarkerRadius = 0;
    bool m_bShowTitles = true;
    bool m_bDualAxis = false;
    std::array<int, 2> m_axisCurves{-1, -1};
    bool m_bAutoRefresh = true;

    // Fonts.
    int m_nCharWidth = 7;
    int m_nCharHeight = 14;
    std::unique_ptr<GdiFont> m_labelFont;
    std::unique_ptr<GdiFont> m_titleFont;

    // Layout.
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    GdiRect m_rcPlot;
    int m_nPlotWidth = 0;
    int m_nPlotHeight = 0;
    int m_nVisibleCurves = 0;

    // Readout band.
    bool m_bFixedReadoutWidths = false;
    std::array<int, 9> m_readoutWidths{10, 10, 10, 10, 10, 10, 10, 10, 10};
    GdiRect m_rcXCaption;
    GdiRect m_rcXValue;
    QString m_strXReadout;
    std::array<QString, kTrendMaxCurves> m_strReadout;

    // Selection and cursor.
    int m_nMarkedPoint = -1;
    int m_nCursorPoint = 0;
    QPoint m_ptCrosshair{-1, -1};
    int m_nCursorCurve = -1;
    int m_nLastDblClkCurve = -1;
    int m_nLastDblClkPoint = -1;

    // Rendering.
    QImage m_image;
    QScrollBar* m_pScrollBar = nullptr;  // child widget
    int m_nCtrlId = 0;
    std::vector<DrawnLabel> m_drawnXLabels;
};

}  // namespace tessaro
