#include "record_view/pane_layout.h"

#include <algorithm>

namespace tessaro {

namespace {

// The minimum extent the panes are laid out with, however small the view.
constexpr int kLeastExtent = 120;

// The two lists side by side from `left` to `right` over top..bottom, the record list taking
// three fifths.
void PlaceListsSideBySide(PaneLayout& layout, int left, int right, int top, int bottom) {
    const int split = right - 2 * (right - left) / 5;
    layout.recordList = PaneBox{left, top, split, bottom};
    layout.paramList = PaneBox{split + 1, top, right, bottom};
}

}  // namespace

PaneLayout LayoutPanes(const PaneBox& client, const PaneBox& placeholder, bool showList,
                       bool showTrend, int arrangement) {
    PaneLayout layout;
    if (showList && showTrend) {
        if (arrangement == kArrangementHorizontal) {
            const int bottom = std::max(client.bottom, client.top + kLeastExtent);
            const int split = bottom - 2 * (bottom - client.top) / 5;
            layout.recordList = PaneBox{placeholder.left, client.top, placeholder.right, split};
            layout.paramList = PaneBox{placeholder.left, split + 1, placeholder.right, bottom};
            layout.chart = PaneBox{placeholder.right, client.top, client.right, bottom};
        } else {
            const int right = std::max(client.right, placeholder.left + kLeastExtent);
            PlaceListsSideBySide(layout, placeholder.left, right, client.top, placeholder.bottom);
            layout.chart = PaneBox{placeholder.left, placeholder.bottom, right, client.bottom};
        }
    } else if (showTrend) {
        layout.chart = PaneBox{placeholder.left, client.top, client.right, client.bottom};
        layout.hideLists = true;
    } else if (showList) {
        const int right = std::max(client.right, placeholder.left + kLeastExtent);
        PlaceListsSideBySide(layout, placeholder.left, right, client.top, client.bottom);
        layout.hideChart = true;
    }
    return layout;
}

int LegendPitch(const PaneBox& first, const PaneBox& third) {
    return (third.bottom + 2 * first.top - 3 * first.bottom) / 2 + (first.bottom - first.top);
}

}  // namespace tessaro
