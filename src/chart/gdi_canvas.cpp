/*
 * Draws lines, fills, ellipses and text into a 32-bit image, mapping logical coordinates to device
 * pixels by the image's device pixel ratio. Lines, rectangles and single pixels are written
 * straight into the image memory; ellipses and text go through a QPainter made on first use. The
 * logical clip and its device counterpart change together, and direct writes are tested against
 * one of them, which keeps them inside the image. WalkLine steps along every line and hands each
 * pixel to a callback that plots, stamps or XORs it. With a null image or another format, drawing
 * calls do nothing.
 */
#include "chart/gdi_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <utility>

namespace tessaro {

namespace {

// Dash patterns of the styled one-pixel pens, in pixels on, off, on, ...
constexpr std::array<int, 2> kDashPattern{18, 6};
constexpr std::array<int, 2> kDotPattern{3, 3};
constexpr std::array<int, 4> kDashDotPattern{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDotPattern{9, 3, 3, 3, 3, 3};

// Reduces the step to its place in one period, then walks the runs, of which the even-numbered
// ones are on. With {18, 6} the period is 24: step 20 lies 2 pixels into the second run and is
// off, step 24 starts the pattern again.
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
        // The first guess assumes the cell grows in proportion to the pixel size: if a cell of 20
        // is wanted and 24 is measured, it tries 400 / 24 = 16. The loops below then correct it
        // one pixel at a time.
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
        // Runs when the guess itself was still too tall. It stops at size 1 even if that cell does
        // not fit.
        while (size > 1 && QFontMetrics(font).height() > cellHeight)
            font.setPixelSize(--size);
    }
    return font;
}

}  // namespace

// Rectangles that do not overlap give equal or crossed edges, which IsEmpty reports as empty and
// Contains rejects for every point, so the result can be used as a clip without further checks.
GdiRect GdiRect::Intersected(const GdiRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
}

// The size is settled before the stretch, because the average width has to be measured at the
// final size. `metrics_` starts from a default font since QFontMetrics has no default constructor.
// The stored width and height are the ones asked for, not the ones reached.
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
            // A natural width of 10 with 8 asked gives a stretch of 80. Beyond the limits the
            // width is missed: 4 asked gives 40, raised to 50, so the text comes out wider than
            // asked.
            font.setStretch(std::clamp(100 * width / natural, 50, 200));
        }
    }
    font_ = font;
    // Measured again from the finished font, so that TextExtent includes the stretch.
    metrics_ = QFontMetrics(font_);
}

int GdiFont::TextExtent(const QString& text) const {
    return metrics_.horizontalAdvance(text);
}

// `bits_` points into the image's own buffer, so the image must outlive the canvas and must not be
// reassigned while it is in use. When the image is refused, the rectangles stay empty and the clip
// tests turn away every direct write.
GdiCanvas::GdiCanvas(QImage& image) : image_(image) {
    if (!image_.isNull() && image_.format() == QImage::Format_RGB32) {
        bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
        stride_ = image_.bytesPerLine() / 4;
        scale_ = image_.devicePixelRatio() > 0.0 ? image_.devicePixelRatio() : 1.0;
        thickness_ = std::max(1, static_cast<int>(std::lround(scale_)));
        device_ = {0, 0, image_.width(), image_.height()};
        // Rounded up so that a partly covered last logical pixel can still be drawn: 101 device
        // pixels at ratio 2 give 51 logical ones.
        bounds_ = {0, 0, static_cast<int>(std::ceil(image_.width() / scale_)),
                   static_cast<int>(std::ceil(image_.height() / scale_))};
    }
    clip_ = bounds_;
    deviceClip_ = device_;
}

GdiCanvas::~GdiCanvas() {
    if (painter_)
        painter_->end();
}

void GdiCanvas::SetClip(const GdiRect& clip) {
    clip_ = clip.Intersected(bounds_);
    // The second intersection is needed because `bounds_` is rounded up: 51 logical columns at
    // ratio 2 would reach device column 102 in an image 101 wide.
    deviceClip_ = DeviceRect(clip_).Intersected(device_);
}

void GdiCanvas::ClearClip() {
    clip_ = bounds_;
    deviceClip_ = device_;
}

std::int64_t GdiCanvas::Device(std::int64_t v) const {
    if (scale_ == 1.0)
        return v;
    // Rounds halves upward for negative values too, so neighbouring logical pixels share an edge
    // without gap or overlap. At ratio 1.5, pixels 0, 1, 2 and 3 start at 0, 2, 3 and 5, so their
    // widths alternate between 2 and 1.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(v) * scale_ + 0.5));
}

GdiRect GdiCanvas::DeviceRect(const GdiRect& r) const {
    // Far-off coordinates can leave the int range once scaled; they are held at its ends instead
    // of wrapping round to the other side of the image.
    auto narrow = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    };
    return {narrow(Device(r.left)), narrow(Device(r.top)), narrow(Device(r.right)),
            narrow(Device(r.bottom))};
}

void GdiCanvas::FillDevice(const GdiRect& r, std::uint32_t pixel) {
    const GdiRect f = r.Intersected(deviceClip_);
    if (f.IsEmpty())
        return;
    for (int y = f.top; y < f.bottom; ++y) {
        std::uint32_t* row = bits_ + y * stride_;
        std::fill(row + f.left, row + f.right, pixel);
    }
}

// QPainter applies the image's device pixel ratio itself, so the methods that use it pass logical
// coordinates and do not call Device.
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
    if (!clip_.Contains(x, y))
        return;
    if (scale_ == 1.0) {
        bits_[y * stride_ + x] = ToPixel(color);
    } else {
        FillDevice(DeviceRect({x, y, x + 1, y + 1}), ToPixel(color));
    }
}

// Reads within the image and ignores the clip. Outside the image it returns 0, the same value as
// black; at higher ratios only the pixel's first device pixel is looked at.
ColorRef GdiCanvas::GetPixel(int x, int y) const {
    if (!bounds_.Contains(x, y))
        return 0;
    const auto dx = static_cast<int>(Device(x));
    const auto dy = static_cast<int>(Device(y));
    // The last logical column may start outside the image: 101 device pixels at ratio 1.5 give 68
    // columns, and column 67 maps to 101.
    if (!device_.Contains(dx, dy))
        return 0;
    return FromPixel(bits_[dy * stride_ + dx]);
}

void GdiCanvas::FillRect(const GdiRect& r, ColorRef color) {
    const GdiRect f = r.Intersected(clip_);
    if (f.IsEmpty())
        return;
    FillDevice(scale_ == 1.0 ? f : DeviceRect(f), ToPixel(color));
}

void GdiCanvas::FrameRect(const GdiRect& r, ColorRef color) {
    // Each side leaves out its end point, which is the next side's start, so the corners are drawn
    // once. A 1 x 1 rectangle has four lines of no length and draws nothing.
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
void GdiCanvas::WalkLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                         const GdiRect& bounds, Plot&& plot) {
    if (bounds.IsEmpty())
        return;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx == 0 && ady == 0)
        return;
    // A perfect diagonal counts as x-major. ThickLine repeats this test and must agree with it, or
    // it would thicken the line along its own direction.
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
    // Stopping one short of `major` is what leaves the end point out.
    std::int64_t last = major - 1;
    // Turns the bounds into step numbers. A line from x = -1000 to 1000 with bounds 0 to 99 walks
    // steps 1000 to 1099 only.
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
    // Adding `major` before dividing by twice `major` rounds to the nearest. From (0, 0) to (4, 2)
    // the remainder starts at 4 of 8 and grows by 4 a step, giving rows 0, 1, 1, 2.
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
        // One subtraction is enough, because `minor` is at most `major` and the offset can grow by
        // no more than 1 a step.
        if (rem >= twoMajor) {
            rem -= twoMajor;
            ++offset;
        }
    }
}

// The line walked between the device pixels of its logical end points, end point excluded, so
// along its length it covers exactly the logical pixels a one-pixel line covers at ratio 1 (a
// line running backwards starts at the far side of its first pixel); across, each step is
// `thickness_` device pixels, the logical pixel's height or width.
template <class Apply>
void GdiCanvas::ThickLine(int x0, int y0, int x1, int y1, Apply&& apply) {
    const bool xLonger = std::llabs(std::int64_t{x1} - x0) >= std::llabs(std::int64_t{y1} - y0);
    auto map = [&](std::int64_t from, std::int64_t to, bool along) {
        // At ratio 2, a line from 5 back to 2 runs from device pixel 11 to 5, end excluded: 11 to
        // 6 are exactly logical pixels 5, 4 and 3.
        if (along && to < from)
            return std::pair{Device(from + 1) - 1, Device(to + 1) - 1};
        return std::pair{Device(from), Device(to)};
    };
    const auto [dx0, dx1] = map(x0, x1, xLonger);
    const auto [dy0, dy1] = map(y0, y1, !xLonger);
    const bool xMajor = std::llabs(dx1 - dx0) >= std::llabs(dy1 - dy0);
    const int t = thickness_;
    // The walk covers a wider area than the clip because a step just above or left of it can still
    // have part of its thickness inside. Each device pixel is therefore tested against the clip
    // before it is touched.
    WalkLine(dx0, dy0, dx1, dy1, deviceClip_.Inflated(t), [&](int x, int y, std::int64_t i) {
        for (int k = 0; k < t; ++k) {
            const int px = xMajor ? x : x + k;
            const int py = xMajor ? y + k : y;
            if (deviceClip_.Contains(px, py))
                apply(bits_[py * stride_ + px], i);
        }
    });
}

void GdiCanvas::Line(int x0, int y0, int x1, int y1, const GdiPen& pen) {
    if (bits_ == nullptr || pen.style == kPenNull)
        return;
    const std::uint32_t pixel = ToPixel(pen.color);
    if (pen.width <= 1) {
        const bool patterned = pen.style >= kPenDash && pen.style <= kPenDashDotDot;
        if (scale_ == 1.0) {
            WalkLine(x0, y0, x1, y1, clip_, [&](int x, int y, std::int64_t i) {
                if (!patterned || StyleOn(pen.style, i))
                    bits_[y * stride_ + x] = pixel;
            });
        } else {
            // Dashes keep their lengths in logical pixels.
            ThickLine(x0, y0, x1, y1, [&](std::uint32_t& bit, std::int64_t i) {
                // The step is scaled back before the pattern is looked up: at ratio 2, the
                // 18-pixel dash lasts for device steps 0 to 35.
                if (!patterned ||
                    StyleOn(pen.style, static_cast<std::int64_t>(static_cast<double>(i) / scale_)))
                    bit = pixel;
            });
        }
        return;
    }
    // Wide pens are solid with round ends: a disc of the pen's width stamped along the line,
    // the end point included. Centres are kept doubled so odd and even widths stay whole.
    const int w = std::min(pen.width, 64);
    const int diameter = w * thickness_;
    const int odd = w % 2;
    auto stamp = [&](std::int64_t cx, std::int64_t cy) {
        // An odd width is centred on the middle of the pixel, an even one on its top-left corner.
        // At ratio 1 and x = 10, width 3 covers columns 9 to 11 and width 2 covers 9 and 10.
        const std::int64_t cx2 = 2 * cx + odd * thickness_;
        const std::int64_t cy2 = 2 * cy + odd * thickness_;
        for (std::int64_t y = (cy2 - diameter) / 2 - 1; y <= (cy2 + diameter) / 2; ++y) {
            for (std::int64_t x = (cx2 - diameter) / 2 - 1; x <= (cx2 + diameter) / 2; ++x) {
                // Twice the distance from the disc's centre to this pixel's centre, hence the
                // comparison with the diameter and not the radius.
                const std::int64_t ex = 2 * x + 1 - cx2;
                const std::int64_t ey = 2 * y + 1 - cy2;
                if (ex * ex + ey * ey > std::int64_t{diameter} * diameter)
                    continue;
                if (deviceClip_.Contains(static_cast<int>(x), static_cast<int>(y)))
                    bits_[y * stride_ + x] = pixel;
            }
        }
    };
    // Centres outside the clip are walked too, as long as their disc could reach into it.
    const GdiRect reach = deviceClip_.Inflated(diameter);
    const std::int64_t ex = Device(x1);
    const std::int64_t ey = Device(y1);
    WalkLine(Device(x0), Device(y0), ex, ey, reach,
             [&](int x, int y, std::int64_t) { stamp(x, y); });
    // WalkLine leaves the end point out, so it is stamped here; this also makes a line of no
    // length a dot.
    if (ex >= reach.left && ex < reach.right && ey >= reach.top && ey < reach.bottom)
        stamp(ex, ey);
}

void GdiCanvas::XorLine(int x0, int y0, int x1, int y1, ColorRef color) {
    if (bits_ == nullptr)
        return;
    // The top byte is kept out of the mask so that XORing leaves the opaque 0xff that ToPixel
    // writes there.
    const std::uint32_t mask = ToPixel(color) & 0x00ffffffu;
    if (scale_ == 1.0) {
        WalkLine(x0, y0, x1, y1, clip_,
                 [&](int x, int y, std::int64_t) { bits_[y * stride_ + x] ^= mask; });
    } else {
        // Each device pixel is visited once, so drawing twice still restores the image.
        ThickLine(x0, y0, x1, y1, [&](std::uint32_t& bit, std::int64_t) { bit ^= mask; });
    }
}

void GdiCanvas::Ellipse(const GdiRect& box, const GdiPen& pen) {
    QPainter* p = Painter();
    if (p == nullptr || pen.style == kPenNull || box.IsEmpty() || clip_.IsEmpty())
        return;
    // Saved and restored so that the clip set here does not carry over to text, which shares the
    // painter and is not clipped.
    p->save();
    p->setClipRect(QRect(clip_.left, clip_.top, clip_.Width(), clip_.Height()));
    QPen qpen(ToQColor(pen.color));
    // A QPen of width 0 would be one device pixel wide at any ratio, so the width is at least 1.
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
    // Font and pen are left set afterwards; every method that uses the painter sets what it needs
    // first. The font's escapement has no effect here.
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
    // Moving the origin first makes the text turn about (x, y). QPainter turns clockwise for
    // positive angles, hence the minus: 900 becomes -90 degrees and runs upward.
    p->translate(x, y);
    p->rotate(-font.Escapement() / 10.0);
    p->setFont(font.Font());
    const QFontMetrics& fm = font.Metrics();
    if (background) {
        p->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), ToQColor(*background));
    }
    p->setPen(ToQColor(color));
    // drawText takes a baseline position, so the ascent brings the top of the cell to the origin.
    p->drawText(QPoint(0, fm.ascent()), text);
    p->restore();
}

}  // namespace tessaro
