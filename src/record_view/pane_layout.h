#pragma once

#include <optional>

#include <QRect>

#include "chart/gdi_canvas.h"

namespace tessaro {

// Where the Record view puts its three panes, as pure rules over rectangles so every arrangement
// can be checked without widgets.

// A rectangle as the layout rules speak of it: the chart's rectangle, whose right and bottom lie
// just outside, so width = right - left.
using PaneBox = GdiRect;

// The two arrangements of the List & Trend group (the value kept in TrendPos).
inline constexpr int kArrangementHorizontal = 0;
inline constexpr int kArrangementVertical = 1;

// Panes to place (and show), or to hide. A pane neither placed nor hidden stays as it is.
// With `listTabs` the lists share one box below a tab bar and only the chosen one shows.
struct PaneLayout {
    std::optional<PaneBox> recordList;
    std::optional<PaneBox> paramList;
    std::optional<PaneBox> statistics;  // the statistics list, placed and hidden with the lists
    std::optional<PaneBox> chart;
    std::optional<PaneBox> listTabs;
    bool hideLists = false;
    bool hideChart = false;
};

// The widths the lists need to show their columns whole (0: no need), and the height of the
// tab bar that lets them take turns in one box (0: never).
struct ListWidths {
    int recordList = 0;
    int paramList = 0;
    int statistics = 0;
    int tabBar = 0;
};

// The least room the chart keeps beside or below the lists while both are shown: a plot with
// its readout band, value and time labels still readable. The lists give way down to their own
// least extent; below that the chart takes what is left.
inline constexpr int kLeastChartWidth = 300;
inline constexpr int kLeastChartHeight = 150;
inline constexpr int kLeastListsExtent = 120;
// Stacked lists lower than this are cut as much as narrower ones.
inline constexpr int kLeastStackedList = 90;

// The panes for the view's client area `client`, the placeholder `placeholder` (where the panes
// begin, beside the side panel), the List and Trend check boxes and the arrangement. The lists
// are the record list, the parameter list and the statistics, in this order, a pixel apart: the
// record list takes three eighths, the parameter list a third, the statistics the rest. Side by
// side, when the lists' `needs` fit, each gets its need and a share of the room left over.
//  - both, Horizontal: the lists one above the other in the placeholder's column, the chart
//    right of them; the height is taken as at least 120; a narrow view narrows the column so
//    the chart keeps its least width;
//  - both, Vertical: the lists side by side above the placeholder's bottom, the chart below;
//    the width is taken as reaching at least 120 past the placeholder's left edge; a low view
//    lowers the lists' bottom so the chart keeps its least height;
//  - Trend only: the chart fills everything right of the side panel;
//  - List only: the lists as in Vertical, over the full height;
//  - neither: nothing moves.
// Where the lists would be cut (side by side narrower than their needs together, stacked
// narrower than the widest or lower than kLeastStackedList each) and a tab bar is offered, they
// take turns in one box under tabs: beside the chart as wide as the widest needs when the
// chart keeps its least width there, otherwise above the chart over at most half the height.
[[nodiscard]] PaneLayout LayoutPanes(const PaneBox& client, const PaneBox& placeholder,
                                     bool showList, bool showTrend, int arrangement,
                                     const ListWidths& needs = {});

// The side panel: the form's controls left of the panes, laid out on a form `formWidth` by
// `formHeight`. A view lower than the form scrolls the panel; its scroll bar widens the panel,
// and the panes begin `shift` pixels further right.
struct SidePanel {
    PaneBox box;
    bool scrolls = false;
    int shift = 0;
};
[[nodiscard]] SidePanel LayoutSidePanel(const PaneBox& client, int formWidth, int formHeight,
                                        int scrollBarWidth);
// The placeholder moved right by the side panel's shift.
[[nodiscard]] PaneBox PanesPlaceholder(const PaneBox& placeholder, const SidePanel& panel);

// Row pitch of the legend from the first and third curve check boxes: for boxes of the same
// height, half the distance between their tops.
[[nodiscard]] int LegendPitch(const PaneBox& first, const PaneBox& third);
// Height of the legend frame for its three rows.
[[nodiscard]] constexpr int LegendFrameHeight(int pitch) {
    return 3 * pitch + 4;
}

}  // namespace tessaro
