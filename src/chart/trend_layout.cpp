/*
 * Holds the margins and the plot rectangle derived from them, and paints the margins, frame and
 * focus rings. FitSideMargins only updates margins; Recalc turns them into the plot that the frame
 * and ring drawing use, so it must run after a change. The bottom margin is not stored, so Recalc
 * and DrawMargins need the same value.
 */
#include "chart/trend_layout.h"

#include <algorithm>

namespace tessaro {

namespace {

// The frame colour with full blue marks the focused chart (pure blue for a black frame).
constexpr ColorRef FocusColor(ColorRef frame) {
    // Blue is the high byte of the colour, so 0x112233 becomes 0xff2233, with green and red kept.
    return (frame & 0x00ffffu) | 0xff0000u;
}

}  // namespace

// The side margins are starting values that FitSideMargins may replace; the top margin stays as
// set here.
TrendLayout::TrendLayout(int charWidth, int charHeight)
    : leftMargin_(10 * charWidth), topMargin_(2 * charHeight - 2), rightMargin_(6 * charWidth) {}

bool TrendLayout::FitSideMargins(bool showTitles, int charWidth, int titleHeight) {
    const SideMargins side = PlotSideMargins(showTitles, charWidth, titleHeight);
    if (side.left == leftMargin_ && side.right == rightMargin_)
        return false;
    leftMargin_ = side.left;
    rightMargin_ = side.right;
    return true;
}

std::array<GdiRect, kTrendMaxCurves> TrendLayout::Recalc(
    const GdiRect& client, int bottomMargin, int scrollBarHeight,
    const std::array<bool, kTrendMaxCurves>& shown, bool separate) {
    visibleCurves_ = static_cast<int>(std::count(shown.begin(), shown.end(), true));
    const PlotLayout layout =
        LayoutPlot(client, {leftMargin_, topMargin_, rightMargin_, bottomMargin}, kFrameWidth,
                   scrollBarHeight, shown, separate);
    plot_ = layout.plot;
    plotWidth_ = layout.plotWidth;
    plotHeight_ = layout.plotHeight;
    return layout.panes;
}

void TrendLayout::DrawMargins(GdiCanvas& canvas, const GdiRect& client, int bottomMargin,
                              ColorRef background) const {
    canvas.FillRect({0, client.top + topMargin_, leftMargin_, client.bottom - bottomMargin},
                    background);
    canvas.FillRect({client.right - rightMargin_, client.top + topMargin_, client.right,
                     client.bottom - bottomMargin},
                    background);
    // The top and bottom strips run the full width and so cover the corners, which the side strips
    // leave out.
    canvas.FillRect({client.left, client.top, client.right, client.top + topMargin_}, background);
    canvas.FillRect({client.left, client.bottom - bottomMargin, client.right, client.bottom},
                    background);
}

void TrendLayout::DrawFrame(GdiCanvas& canvas, ColorRef frame, bool focused) const {
    for (int i = 1; i <= kFrameWidth; ++i)
        canvas.FrameRect(plot_.Inflated(i), frame);
    // The outer ring lies one pixel inside the margins, so DrawMargins paints over it and has to
    // come first. Without focus this method leaves that ring untouched.
    if (focused) {
        canvas.FrameRect(plot_.Inflated(kFrameWidth), FocusColor(frame));
        canvas.FrameRect(plot_.Inflated(kFrameWidth + 1), FocusColor(frame));
    }
}

void TrendLayout::DrawFocusRings(GdiCanvas& canvas, ColorRef frame, ColorRef background,
                                 bool focused) const {
    canvas.FrameRect(plot_.Inflated(kFrameWidth), focused ? FocusColor(frame) : frame);
    // Losing focus gives this ring the background colour because it belongs to the margin, while
    // the inner one returns to the frame colour.
    canvas.FrameRect(plot_.Inflated(kFrameWidth + 1), focused ? FocusColor(frame) : background);
}

}  // namespace tessaro
