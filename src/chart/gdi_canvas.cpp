#include "chart/gdi_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>

namespace tessaro {

namespace {

// Dash patterns of the styled one-pixel pens, in pixels on, off, on, ...
constexpr std::array<int, 2> kDashPattern{18, 6};
constexpr std::array<int, 2> kDotPattern{3, 3};
constexpr std::array<int, 4> kDashDotPattern{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDotPattern{9, 3, 3, 3, 3, 3};

bool PatternOn(std::span<const int> pattern, std::int64_t i) {
    int period = 0;
    for (int n : pattern)
        period += n;
    std::int64_t pos = i % period;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pos < pattern[k])
            return k % 2 == 0;
        pos -= pattern[k];
    }
    return false;
}

// Largest pixel size whose font cell is no taller than `cellHeight`.
QFont CellSizedFont(QFont font, int cellHeight) {
    if (cellHeight <= 0)
        cellHeight = 1;
    int size = cellHeight;
    font.setPixelSize(size);
    const int natural = QFontMetrics(font).height();
    if (natural > cellHeight) {
        size = std::max(1, cellHeight * cellHeight / natural);
        font.setPixelSize(size);
        while (size < cellHeight && QFontMetrics(font).height() < cellHeight) {
            font.setPixelSize(size + 1);
            if (QFontMetrics(font).height() > cellHeight) {
                font.setPixelSize(size);
                break;
            }
            ++size;
        }
        while (size > 1 && QFontMetrics(font).height() > cellHeight)
            font.setPixelSize(--size);
    }
    return font;
}

}  // namespace

GdiRect GdiRect::Intersected(const GdiRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
}

GdiFont::GdiFont(const QString& face, int width, int height, int weight, int escapement)
    : metrics_(QFont()), logWidth_(width), logHeight_(height), escapement_(escapement) {
    QFont font;
    font.setFamilies({face});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setKerning(false);
    font = CellSizedFont(font, height);
    if (width > 0) {
        // Stretch the glyphs so the average character is as wide as asked: the layout counts
        // characters times this width and the text must fit the boxes it made.
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0 && natural != width) {
            font.setStretch(std::clamp(100 * width / natural, 50, 200));
        }
    }
    font_ = font;
    metrics_ = QFontMetrics(font_);
}

int GdiFont::TextExtent(const QString& text) const {
    return metrics_.horizontalAdvance(text);
}

GdiCanvas::GdiCanvas(QImage& image) : image_(image) {
    if (!image_.isNull() && image_.format() == QImage::Format_RGB32) {
        bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
        stride_ = image_.bytesPerLine() / 4;
        bounds_ = {0, 0, image_.width(), image_.height()};
    }
    clip_ = bounds_;
}

GdiCanvas::~GdiCanvas() {
    if (painter_)
        painter_->end();
}

void GdiCanvas::SetClip(const GdiRect& clip) {
    clip_ = clip.Intersected(bounds_);
}

void GdiCanvas::ClearClip() {
    clip_ = bounds_;
}

QPainter* GdiCanvas::Painter() {
    if (bits_ == nullptr)
        return nullptr;
    if (!painter_) {
        painter_.emplace(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    return &*painter_;
}

void GdiCanvas::SetPixel(int x, int y, ColorRef color) {
    if (clip_.Contains(x, y))
        bits_[y * stride_ + x] = ToPixel(color);
}

ColorRef GdiCanvas::GetPixel(int x, int y) const {
    if (!bounds_.Contains(x, y))
        return 0;
    return FromPixel(bits_[y * stride_ + x]);
}

void GdiCanvas::FillRect(const GdiRect& r, ColorRef color) {
    const GdiRect f = r.Intersected(clip_);
    if (f.IsEmpty())
        return;
    const std::uint32_t pixel = ToPixel(color);
    for (int y = f.top; y < f.bottom; ++y) {
        std::uint32_t* row = bits_ + y * stride_;
        std::fill(row + f.left, row + f.right, pixel);
    }
}

void GdiCanvas::FrameRect(const GdiRect& r, ColorRef color) {
    const GdiPen pen{color, 1, kPenSolid};
    Line(r.left, r.top, r.right - 1, r.top, pen);
    Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, pen);
    Line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1, pen);
    Line(r.left, r.bottom - 1, r.left, r.top, pen);
}

bool GdiCanvas::StyleOn(int style, std::int64_t i) {
    switch (style) {
        case kPenDash:
            return PatternOn(kDashPattern, i);
        case kPenDot:
            return PatternOn(kDotPattern, i);
        case kPenDashDot:
            return PatternOn(kDashDotPattern, i);
        case kPenDashDotDot:
            return PatternOn(kDashDotDotPattern, i);
        case kPenNull:
            return false;
        default:
            return true;
    }
}

// Visits the pixels of the line from (x0, y0) towards (x1, y1), end point excluded, that lie in
// `bounds`, as plot(x, y, step). Pixel `step` along the major axis sits at the minor offset
// round(step * minor / major) (halves away from the start), computed in closed form at the
// first step inside the bounds, so a line starting far outside costs no more than one inside.
template <class Plot>
void GdiCanvas::WalkLine(int x0, int y0, int x1, int y1, const GdiRect& bounds, Plot&& plot) {
    if (bounds.IsEmpty())
        return;
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0)
        return;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t majorLo = xMajor ? bounds.left : bounds.top;
    const std::int64_t majorHi = (xMajor ? bounds.right : bounds.bottom) - 1;
    const std::int64_t minorLo = xMajor ? bounds.top : bounds.left;
    const std::int64_t minorHi = (xMajor ? bounds.bottom : bounds.right) - 1;

    // Steps whose major coordinate lies inside the bounds.
    std::int64_t first = 0;
    std::int64_t last = major - 1;
    if (majorSign > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    if (first > last)
        return;

    const std::int64_t twoMajor = 2 * major;
    std::int64_t num = 2 * first * minor + major;
    std::int64_t offset = num / twoMajor;
    std::int64_t rem = num % twoMajor;
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t m = minor0 + minorSign * offset;
        if (m >= minorLo && m <= minorHi) {
            const std::int64_t M = major0 + majorSign * i;
            if (xMajor) {
                plot(static_cast<int>(M), static_cast<int>(m), i);
            } else {
                plot(static_cast<int>(m), static_cast<int>(M), i);
            }
        } else if ((minorSign > 0 && m > minorHi) || (minorSign < 0 && m < minorLo)) {
            break;  // moving away from the bounds for good
        }
        rem += 2 * minor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            ++offset;
        }
    }
}

void GdiCanvas::Line(int x0, int y0, int x1, int y1, const GdiPen& pen) {
    if (bits_ == nullptr || pen.style == kPenNull)
        return;
    const std::uint32_t pixel = ToPixel(pen.color);
    if (pen.width <= 1) {
        const bool patterned = pen.style >= kPenDash && pen.style <= kPenDashDotDot;
        WalkLine(x0, y0, x1, y1, clip_, [&](int x, int y, std::int64_t i) {
            if (!patterned || StyleOn(pen.style, i))
                bits_[y * stride_ + x] = pixel;
        });
        return;
    }
    // Wide pens are solid with round ends: a disc of the pen's width stamped along the line,
    // the end point included.
    const int w = std::min(pen.width, 64);
    const int lo = -(w / 2);
    const int odd = w % 2;
    auto stamp = [&](int cx, int cy) {
        for (int oy = lo; oy < lo + w; ++oy) {
            for (int ox = lo; ox < lo + w; ++ox) {
                const int ex = 2 * ox + 1 - odd;
                const int ey = 2 * oy + 1 - odd;
                if (ex * ex + ey * ey > w * w)
                    continue;
                const int x = cx + ox;
                const int y = cy + oy;
                if (clip_.Contains(x, y))
                    bits_[y * stride_ + x] = pixel;
            }
        }
    };
    WalkLine(x0, y0, x1, y1, clip_.Inflated(w), [&](int x, int y, std::int64_t) { stamp(x, y); });
    if (clip_.Inflated(w).Contains(x1, y1))
        stamp(x1, y1);
}

void GdiCanvas::XorLine(int x0, int y0, int x1, int y1, ColorRef color) {
    if (bits_ == nullptr)
        return;
    const std::uint32_t mask = ToPixel(color) & 0x00ffffffu;
    WalkLine(x0, y0, x1, y1, clip_,
             [&](int x, int y, std::int64_t) { bits_[y * stride_ + x] ^= mask; });
}

void GdiCanvas::Ellipse(const GdiRect& box, const GdiPen& pen) {
    QPainter* p = Painter();
    if (p == nullptr || pen.style == kPenNull || box.IsEmpty() || clip_.IsEmpty())
        return;
    p->save();
    p->setClipRect(QRect(clip_.left, clip_.top, clip_.Width(), clip_.Height()));
    QPen qpen(ToQColor(pen.color));
    qpen.setWidth(std::max(1, pen.width));
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    // A non-antialiased QPainter outline covers width + 1 pixels; the box excludes its right
    // and bottom edge.
    p->drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
    p->restore();
}

void GdiCanvas::DrawText(const QString& text, const GdiRect& box, int alignment,
                         const GdiFont& font, ColorRef color) {
    QPainter* p = Painter();
    if (p == nullptr || text.isEmpty())
        return;
    p->setFont(font.Font());
    p->setPen(ToQColor(color));
    p->drawText(QRect(box.left, box.top, box.Width(), box.Height()),
                alignment | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void GdiCanvas::TextOut(int x, int y, const QString& text, const GdiFont& font, ColorRef color,
                        std::optional<ColorRef> background) {
    QPainter* p = Painter();
    if (p == nullptr || text.isEmpty())
        return;
    p->save();
    p->translate(x, y);
    p->rotate(-font.Escapement() / 10.0);
    p->setFont(font.Font());
    const QFontMetrics& fm = font.Metrics();
    if (background) {
        p->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), ToQColor(*background));
    }
    p->setPen(ToQColor(color));
    p->drawText(QPoint(0, fm.ascent()), text);
    p->restore();
}

}  // namespace tessaro
