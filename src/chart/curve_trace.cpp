#include "chart/curve_trace.h"

#include <algorithm>
#include <cstdlib>

namespace tessaro {

CurveTrace::CurveTrace(GdiCanvas& canvas, const GdiPen& pen, int markerRadius)
    : canvas_(canvas), pen_(pen), radius_(markerRadius) {
    rows_.reserve(64);
}

void CurveTrace::AddSlow(int x, int y) {
    if (inStretch_ && radius_ > 0 &&
        (std::abs(x - prevX_) > radius_ || (x == prevX_ && std::abs(y - prevY_) > radius_))) {
        Ring(x, y);
    }
    if (!inStretch_) {
        inStretch_ = true;
        stretchPoints_ = 0;
        hasFrom_ = false;
    } else if (x != x_) {
        FlushFolded();
    }
    if (rows_.empty()) {
        x_ = x;
        low_ = high_ = y;
    } else {
        lowBefore_ = low_;
        highBefore_ = high_;
        low_ = std::min(low_, y);
        high_ = std::max(high_, y);
    }
    rows_.push_back(y);
    ++stretchPoints_;
    prevX_ = x;
    prevY_ = y;
}

void CurveTrace::Break() {
    if (!inStretch_)
        return;
    if (stretchPoints_ == 1) {
        // A lone point has no line to show it: a dot of the pen's width stands for it, ringed
        // like every other point when the markers are on.
        const int y = rows_.front();
        if (pen_.width <= 1) {
            if (pen_.style != kPenNull)
                canvas_.SetPixel(x_, y, pen_.color);
        } else {
            canvas_.Line(x_, y, x_, y, pen_);
        }
        if (radius_ > 0)
            Ring(x_, y);
    } else {
        DrawPointByPoint();
    }
    rows_.clear();
    inStretch_ = false;
}

void CurveTrace::FlushFolded() {
    if (hasFrom_)
        canvas_.Line(fromX_, fromY_, x_, rows_.front(), pen_);
    if (pen_.width > 1) {
        // Wide pens draw their end points: the column is all its rows from lowest to highest.
        canvas_.Line(x_, low_, x_, high_, pen_);
    } else if (rows_.size() > 1) {
        // A one-pixel pen leaves out each line's end point, and every point but the last starts
        // a line here: the rows the points before the last span, and those on the way to the
        // last, which itself only the line going out starts from.
        const int last = rows_.back();
        int top = lowBefore_;
        int bottom = highBefore_;
        if (last < top) {
            top = last + 1;
        } else if (last > bottom) {
            bottom = last - 1;
        }
        canvas_.Line(x_, top, x_, bottom + 1, pen_);
    }
    hasFrom_ = true;
    fromX_ = x_;
    fromY_ = rows_.back();
    rows_.clear();
}

void CurveTrace::DrawPointByPoint() {
    int px = hasFrom_ ? fromX_ : x_;
    int py = hasFrom_ ? fromY_ : rows_.front();
    for (std::size_t i = hasFrom_ ? 0 : 1; i < rows_.size(); ++i) {
        canvas_.Line(px, py, x_, rows_[i], pen_);
        px = x_;
        py = rows_[i];
    }
}

void CurveTrace::Ring(int x, int y) {
    canvas_.Ellipse({x - radius_, y - radius_, x + radius_, y + radius_}, pen_);
}

}  // namespace tessaro
