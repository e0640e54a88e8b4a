#pragma once

#include <cstdint>
#include <optional>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace tessaro {

// A colour as the chart's owners pass it: 0x00BBGGRR, red in the lowest byte.
using ColorRef = std::uint32_t;

[[nodiscard]] constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>(r & 0xff) | (static_cast<ColorRef>(g & 0xff) << 8) |
           (static_cast<ColorRef>(b & 0xff) << 16);
}
[[nodiscard]] constexpr int RedOf(ColorRef c) {
    return static_cast<int>(c & 0xff);
}
[[nodiscard]] constexpr int GreenOf(ColorRef c) {
    return static_cast<int>((c >> 8) & 0xff);
}
[[nodiscard]] constexpr int BlueOf(ColorRef c) {
    return static_cast<int>((c >> 16) & 0xff);
}
// The pixel value of the colour in a Format_RGB32 image.
[[nodiscard]] constexpr std::uint32_t ToPixel(ColorRef c) {
    return 0xff000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}
[[nodiscard]] constexpr ColorRef FromPixel(std::uint32_t p) {
    return Rgb(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
               static_cast<int>(p & 0xff));
}
[[nodiscard]] inline QColor ToQColor(ColorRef c) {
    return {RedOf(c), GreenOf(c), BlueOf(c)};
}

// Pen styles, numbered as the owners pass them.
enum PenStyle : int {
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5,
    kPenInsideFrame = 6,
};

// A rectangle whose right and bottom edges lie just outside it, so width = right - left.
struct GdiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
    [[nodiscard]] bool Contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    [[nodiscard]] GdiRect Inflated(int d) const {
        return {left - d, top - d, right + d, bottom + d};
    }
    [[nodiscard]] GdiRect Intersected(const GdiRect& o) const;
    [[nodiscard]] QRect ToQRect() const { return {left, top, right - left, bottom - top}; }
    [[nodiscard]] static GdiRect FromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    friend bool operator==(const GdiRect&, const GdiRect&) = default;
};

struct GdiPen {
    ColorRef color = 0;
    int width = 1;
    int style = kPenSolid;
};

// A font described by its cell: `height` pixels from the top of the tallest ascender to the
// bottom of the lowest descender and `width` pixels of average character width (0: natural).
// `escapement` in tenths of a degree turns the baseline counter-clockwise (900 runs upward).
class GdiFont {
public:
    GdiFont(const QString& face, int width, int height, int weight, int escapement);

    [[nodiscard]] const QFont& Font() const { return font_; }
    [[nodiscard]] const QFontMetrics& Metrics() const { return metrics_; }
    [[nodiscard]] int LogWidth() const { return logWidth_; }
    [[nodiscard]] int LogHeight() const { return logHeight_; }
    [[nodiscard]] int Escapement() const { return escapement_; }
    // Width to lay text out with: the stored width, or half the height when none was given.
    [[nodiscard]] int CharWidth() const { return logWidth_ != 0 ? logWidth_ : logHeight_ / 2; }
    [[nodiscard]] int TextExtent(const QString& text) const;

private:
    QFont font_;
    QFontMetrics metrics_;
    int logWidth_;
    int logHeight_;
    int escapement_;
};

// Draws into a Format_RGB32 image with the pixel rules the chart's coordinates were laid out
// for: a one-pixel line leaves out its end point, a filled rectangle leaves out its right and
// bottom edge, styled one-pixel lines keep their dash pattern. Lines are walked with our own
// Bresenham so every coordinate lands where the layout says; text goes through QPainter.
//
// Coordinates are logical pixels. An image with a device pixel ratio above 1 (a chart on a
// high-density screen) is drawn at its full resolution: each logical pixel covers ratio x ratio
// device pixels, a one-pixel line is as many device pixels thick but walked at the device's
// resolution, so slopes step finely, and text and ellipses are drawn by QPainter at that
// resolution too. At a ratio of 1 every pixel lands exactly where it always did.
class GdiCanvas {
public:
    explicit GdiCanvas(QImage& image);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    // Limits pixel and shape drawing (not text) to `clip`; the image bounds always apply.
    void SetClip(const GdiRect& clip);
    void ClearClip();

    void SetPixel(int x, int y, ColorRef color);
    [[nodiscard]] ColorRef GetPixel(int x, int y) const;
    void FillRect(const GdiRect& r, ColorRef color);
    // Outline (l,t) -> (r-1,t) -> (r-1,b-1) -> (l,b-1) -> (l,t) with a solid one-pixel pen.
    void FrameRect(const GdiRect& r, ColorRef color);
    // MoveTo(x0, y0), LineTo(x1, y1): the end point is not drawn for one-pixel pens.
    void Line(int x0, int y0, int x1, int y1, const GdiPen& pen);
    // The same pixels as a solid one-pixel Line, each XORed with the colour.
    void XorLine(int x0, int y0, int x1, int y1, ColorRef color);
    // A hollow ellipse inside `box` (right and bottom excluded) with the pen.
    void Ellipse(const GdiRect& box, const GdiPen& pen);

    // Text in `box` with Qt alignment flags; never clipped to the box.
    void DrawText(const QString& text, const GdiRect& box, int alignment, const GdiFont& font,
                  ColorRef color);
    // Text whose cell's top-left corner (before the font's escapement turns it) is at (x, y).
    // With `background` the cell behind the text is filled first.
    void TextOut(int x, int y, const QString& text, const GdiFont& font, ColorRef color,
                 std::optional<ColorRef> background = std::nullopt);

    // Pixel-on test of a one-pixel pen style at step `i` along a line.
    [[nodiscard]] static bool StyleOn(int style, std::int64_t i);

    // Device pixels per logical pixel: the image's device pixel ratio.
    [[nodiscard]] double Scale() const { return scale_; }

private:
    QPainter* Painter();
    template <class Plot>
    void WalkLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                  const GdiRect& bounds, Plot&& plot);
    // A logical coordinate in device pixels: where that logical pixel's first device pixel is.
    [[nodiscard]] std::int64_t Device(std::int64_t v) const;
    [[nodiscard]] GdiRect DeviceRect(const GdiRect& r) const;
    void FillDevice(const GdiRect& r, std::uint32_t pixel);
    // A one-pixel line at a ratio above 1: `apply` is called once for each device pixel.
    template <class Apply>
    void ThickLine(int x0, int y0, int x1, int y1, Apply&& apply);

    QImage& image_;
    std::uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0;  // in pixels
    double scale_ = 1.0;
    int thickness_ = 1;   // device pixels across a one-pixel line
    GdiRect bounds_;      // the image, logical
    GdiRect clip_;        // bounds_ or narrower
    GdiRect device_;      // the image, device pixels
    GdiRect deviceClip_;  // clip_ in device pixels
    std::optional<QPainter> painter_;
};

}  // namespace tessaro
