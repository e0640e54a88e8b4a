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
        if (arrangement == kArrangementHorizontal) {
            const int bottom = std::max(client.bottom, client.top + kLeastExtent);
            const int listsRight = GiveWay(placeholder.right, client.right - kLeastChartWidth,
                                           placeholder.left + kLeastListsExtent);
            PlaceListsStacked(layout, placeholder.left, listsRight, client.top, bottom);
            layout.chart = PaneBox{listsRight, client.top, client.right, bottom};
        } else {
            const int right = std::max(client.right, placeholder.left + kLeastExtent);
            const int listsBottom = GiveWay(placeholder.bottom, client.bottom - kLeastChartHeight,
                                            client.top + kLeastListsExtent);
            PlaceListsSideBySide(layout, placeholder.left, right, client.top, listsBottom, needs);
            layout.chart = PaneBox{placeholder.left, listsBottom, right, client.bottom};
        }
    } else if (showTrend) {
        layout.chart = PaneBox{placeholder.left, client.top, client.right, client.bottom};
        layout.hideLists = true;
    } else if (showList) {
        const int right = std::max(client.right, placeholder.left + kLeastExtent);
        PlaceListsSideBySide(layout, placeholder.left, right, client.top, client.bottom, needs);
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
