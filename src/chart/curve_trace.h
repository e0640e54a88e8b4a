#pragma once

#include <vector>

#include "chart/gdi_canvas.h"

namespace tessaro {

// Draws one curve's points, given left to right, as the polyline through all of them would
// look, while drawing each pixel column once: the points that share a column are folded into
// the line coming in, one vertical stroke from their lowest to their highest row, and the
// line going out. So a million points on a few thousand columns cost a few thousand lines and
// every peak stays. The last column of a stretch is drawn point by point, since there the
// one-pixel pen's left-out end point depends on the order the points came in.
//
// A break (a point without a value) ends a stretch: the next point starts a new one instead of
// joining across. A stretch of one point is a dot of the pen's width.
class CurveTrace {
public:
    // `markerRadius` > 0 rings every point as the chart's markers do (owners turn them off
    // when points outnumber columns).
    CurveTrace(GdiCanvas& canvas, const GdiPen& pen, int markerRadius);
    CurveTrace(const CurveTrace&) = delete;
    CurveTrace& operator=(const CurveTrace&) = delete;

    void Add(int x, int y) {
        // Most points land in the column being gathered: kept inline, as the curves feed every
        // one of up to millions of points through here.
        if (inStretch_ && x == x_ && radius_ == 0) {
            lowBefore_ = low_;
            highBefore_ = high_;
            low_ = y < low_ ? y : low_;
            high_ = y > high_ ? y : high_;
            rows_.push_back(y);
            ++stretchPoints_;
            prevY_ = y;
            return;
        }
        AddSlow(x, y);
    }
    void Break();

private:
    void AddSlow(int x, int y);
    void FlushFolded();
    void DrawPointByPoint();
    void Ring(int x, int y);

    GdiCanvas& canvas_;
    GdiPen pen_;
    int radius_ = 0;

    bool inStretch_ = false;
    int stretchPoints_ = 0;
    // The column being gathered: its x and the rows of its points in order.
    int x_ = 0;
    std::vector<int> rows_;
    int low_ = 0;
    int high_ = 0;
    // The rows the column's points but its last one span.
    int lowBefore_ = 0;
    int highBefore_ = 0;
    // Where the line into the column comes from (the previous column's last point).
    bool hasFrom_ = false;
    int fromX_ = 0;
    int fromY_ = 0;
    // The previous point, for the markers' spacing rule.
    int prevX_ = 0;
    int prevY_ = 0;
};

}  // namespace tessaro
