#include "record_view/pane_layout.h"

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// The minimum extent the panes are laid out with, however small the view.
constexpr int kLeastExtent = 120;

// Where the three lists meet along first..last: the record list ends at the first value, the
// parameter list at the second, the statistics at `last`. The record list takes three eighths,
// the parameter list a third (its columns fit in a window of the default size), the statistics
// the rest.
std::pair<int, int> SplitLists(int first, int last) {
    const int recordEnd = first + 3 * (last - first) / 8;
    return {recordEnd, recordEnd + (last - first) / 3};
}

// The three lists one above the other from `top` to `bottom` over left..right.
void PlaceListsStacked(PaneLayout& layout, int left, int right, int top, int bottom) {
    const auto [recordEnd, paramEnd] = SplitLists(top, bottom);
    layout.recordList = PaneBox{left, top, right, recordEnd};
    layout.paramList = PaneBox{left, recordEnd + 1, right, paramEnd};
    layout.statistics = PaneBox{left, paramEnd + 1, right, bottom};
}

// The three lists side by side from `left` to `right` over top..bottom: by their needs when
// those fit, else in the fixed shares.
void PlaceListsSideBySide(PaneLayout& layout, int left, int right, int top, int bottom,
                          const ListWidths& needs) {
    auto [recordEnd, paramEnd] = SplitLists(left, right);
    const int room = right - left - 2;  // the lists stand a pixel apart
    const int needed = needs.recordList + needs.paramList + needs.statistics;
    if (needs.recordList > 0 && needs.paramList > 0 && needed <= room) {
        const int spare = room - needed;
        recordEnd = left + needs.recordList + 3 * spare / 8;
        paramEnd = recordEnd + 1 + needs.paramList + spare / 3;
    }
    layout.recordList = PaneBox{left, top, recordEnd, bottom};
    layout.paramList = PaneBox{recordEnd + 1, top, paramEnd, bottom};
    layout.statistics = PaneBox{paramEnd + 1, top, right, bottom};
}

// The three lists in one box under the tab bar at the top of left..right x top..bottom.
void PlaceListsTabbed(PaneLayout& layout, int left, int right, int top, int bottom, int tabBar) {
    layout.listTabs = PaneBox{left, top, right, top + tabBar};
    const PaneBox box{left, top + tabBar + 1, right, bottom};
    layout.recordList = box;
    layout.paramList = box;
    layout.statistics = box;
}

int WidestNeed(const ListWidths& needs) {
    return std::max({needs.recordList, needs.paramList, needs.statistics});
}

// Whether lists side by side over `room` pixels would cut some columns.
bool SideBySideCut(const ListWidths& needs, int room) {
    return needs.tabBar > 0 && needs.recordList > 0 &&
           needs.recordList + needs.paramList + needs.statistics > room - 2;
}

// Where the lists end beside the chart: at `wanted`, pulled back to `roomy` (where the chart
// keeps its least extent) but never short of `least` (the lists' own least extent).
int GiveWay(int wanted, int roomy, int least) {
    return std::min(wanted, std::max(roomy, least));
}

}  // namespace

PaneLayout LayoutPanes(const PaneBox& client, const PaneBox& placeholder, bool showList,
                       bool showTrend, int arrangement, const ListWidths& needs) {
    PaneLayout layout;
    if (showList && showTrend) {
        const int right = std::max(client.right, placeholder.left + kLeastExtent);
        const int bottom = std::max(client.bottom, client.top + kLeastExtent);
        int listsRight = GiveWay(placeholder.right, client.right - kLeastChartWidth,
                                 placeholder.left + kLeastListsExtent);
        const bool stackedCut =
            needs.tabBar > 0 && (listsRight - placeholder.left < WidestNeed(needs) ||
                                 (bottom - client.top) / 3 < kLeastStackedList);
        const bool besideRoom =
            placeholder.left + WidestNeed(needs) + kLeastChartWidth <= client.right;
        if (arrangement == kArrangementHorizontal && (!stackedCut || besideRoom)) {
            if (stackedCut) {
                // One list at a time beside the chart, as wide as the widest needs.
                listsRight = std::min(placeholder.left + WidestNeed(needs),
                                      std::max(placeholder.right, listsRight));
                PlaceListsTabbed(layout, placeholder.left, listsRight, client.top, bottom,
                                 needs.tabBar);
            } else {
                PlaceListsStacked(layout, placeholder.left, listsRight, client.top, bottom);
            }
            layout.chart = PaneBox{listsRight, client.top, client.right, bottom};
        } else {
            int listsBottom = GiveWay(placeholder.bottom, client.bottom - kLeastChartHeight,
                                      client.top + kLeastListsExtent);
            // Lists that would be cut take turns, whole, over at most half the height; so do
            // they when beside the chart there is no room for them (Horizontal on a narrow view).
            if (arrangement == kArrangementHorizontal ||
                SideBySideCut(needs, right - placeholder.left)) {
                listsBottom =
                    std::max(std::min(placeholder.bottom, client.top + client.Height() / 2),
                             client.top + kLeastListsExtent);
                PlaceListsTabbed(layout, placeholder.left, right, client.top, listsBottom,
                                 needs.tabBar);
            } else {
                PlaceListsSideBySide(layout, placeholder.left, right, client.top, listsBottom,
                                     needs);
            }
            layout.chart = PaneBox{placeholder.left, listsBottom, right, client.bottom};
        }
    } else if (showTrend) {
        layout.chart = PaneBox{placeholder.left, client.top, client.right, client.bottom};
        layout.hideLists = true;
    } else if (showList) {
        const int right = std::max(client.right, placeholder.left + kLeastExtent);
        if (SideBySideCut(needs, right - placeholder.left)) {
            PlaceListsTabbed(layout, placeholder.left, right, client.top, client.bottom,
                             needs.tabBar);
        } else {
            PlaceListsSideBySide(layout, placeholder.left, right, client.top, client.bottom, needs);
        }
        layout.hideChart = true;
    }
    return layout;
}

SidePanel LayoutSidePanel(const PaneBox& client, int formWidth, int formHeight,
                          int scrollBarWidth) {
    SidePanel panel;
    panel.scrolls = client.Height() < formHeight;
    panel.shift = panel.scrolls ? scrollBarWidth : 0;
    panel.box =
        PaneBox{client.left, client.top, client.left + formWidth + panel.shift, client.bottom};
    return panel;
}

PaneBox PanesPlaceholder(const PaneBox& placeholder, const SidePanel& panel) {
    return {placeholder.left + panel.shift, placeholder.top, placeholder.right + panel.shift,
            placeholder.bottom};
}

int LegendPitch(const PaneBox& first, const PaneBox& third) {
    return (third.bottom + 2 * first.top - 3 * first.bottom) / 2 + (first.bottom - first.top);
}

}  // namespace tessaro
