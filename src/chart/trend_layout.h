#pragma once

#include <array>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"

namespace tessaro {

// Where the chart's parts go: the margins around the plot, the plot inside its frame and the
// curves' panes; it draws what belongs to the layout itself, the margins' background, the frame
// and the focus rings around it.
class TrendLayout {
public:
    static constexpr int kFrameWidth = 1;

    TrendLayout(int charWidth, int charHeight);

    // The side margins for the fonts and the titles' setting; true when they changed (the plot
    // must then be laid out again).
    bool FitSideMargins(bool showTitles, int charWidth, int titleHeight);
    // Lays the plot out in `client`; returns each slot's pane.
    std::array<GdiRect, kTrendMaxCurves> Recalc(const GdiRect& client, int bottomMargin,
                                                int scrollBarHeight,
                                                const std::array<bool, kTrendMaxCurves>& shown,
                                                bool separate);

    [[nodiscard]] const GdiRect& Plot() const { return plot_; }
    [[nodiscard]] int PlotWidth() const { return plotWidth_; }
    [[nodiscard]] int PlotHeight() const { return plotHeight_; }
    // The plot above the scroll bar's strip.
    [[nodiscard]] GdiRect CurveArea() const {
        return {plot_.left, plot_.top, plot_.right, plot_.top + plotHeight_};
    }
    [[nodiscard]] int VisibleCurves() const { return visibleCurves_; }
    [[nodiscard]] int RightMargin() const { return rightMargin_; }
    // Below 32 x 32 pixels the plot shows nothing and takes no input.
    [[nodiscard]] bool PlotLargeEnough() const { return plotWidth_ >= 32 && plotHeight_ >= 32; }

    // The margins around the plot in the background colour.
    void DrawMargins(GdiCanvas& canvas, const GdiRect& client, int bottomMargin,
                     ColorRef background) const;
    // The frame around the plot, doubled in the focus colour while the chart has the focus.
    void DrawFrame(GdiCanvas& canvas, ColorRef frame, bool focused) const;
    // The focus shown or taken away without drawing anything else.
    void DrawFocusRings(GdiCanvas& canvas, ColorRef frame, ColorRef background, bool focused) const;

private:
    int leftMargin_ = 0;
    int topMargin_ = 0;
    int rightMargin_ = 0;
    GdiRect plot_;
    int plotWidth_ = 0;
    int plotHeight_ = 0;
    int visibleCurves_ = 0;
};

}  // namespace tessaro
