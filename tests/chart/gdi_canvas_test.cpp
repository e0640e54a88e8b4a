/*
 * Draws single shapes through a GdiCanvas on small white images and compares the pixels left
 * behind with sets, patterns or reference images. Most tests build the canvas in an inner block,
 * so that it is gone before the image is read. Blank supplies the background, and Inked turns
 * whatever is no longer white into coordinates, so a stray pixel fails a test as surely as a
 * missing one wherever whole sets are compared. The images keep the default device pixel ratio, so
 * one logical pixel is one image pixel throughout.
 */
#include "chart/gdi_canvas.h"

#include <random>
#include <set>
#include <utility>

#include <QImage>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);

QImage Blank(int w = 40, int h = 40) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

std::set<std::pair<int, int>> Inked(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                pixels.insert({x, y});
        }
    }
    return pixels;
}

// Three different values expose a swap of red and blue, which a grey would hide. ToPixel also sets
// the top byte to 0xff, the opaque alpha that a QRgb carries, and FromPixel drops it again.
TEST(ColorRefTest, PacksRedInTheLowestByteAndConvertsToPixels) {
    EXPECT_EQ(Rgb(1, 2, 3), 0x030201u);
    EXPECT_EQ(ToPixel(Rgb(1, 2, 3)), 0xff010203u);
    EXPECT_EQ(FromPixel(0xff010203u), Rgb(1, 2, 3));
}

struct LineCase {
    int x0, y0, x1, y1;
    std::set<std::pair<int, int>> pixels;
};

class LineEndTest : public ::testing::TestWithParam<LineCase> {};

// Every direction leaves out the end point and nothing else.
TEST_P(LineEndTest, DrawsEveryPixelButTheEndPoint) {
    const LineCase& c = GetParam();
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.Line(c.x0, c.y0, c.x1, c.y1, {kRed, 1, kPenSolid});
    }
    EXPECT_EQ(Inked(image), c.pixels);
}

// The line from (0, 0) to (4, 2) pins the rounding: at x = 1 the exact row is 0.5 and row 1 is
// inked, at x = 3 it is 1.5 and row 2 is. The last case has only its end point, and so draws
// nothing.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndTest,
                         ::testing::Values(LineCase{2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
                                           LineCase{6, 5, 2, 5, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
                                           LineCase{3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
                                           LineCase{3, 4, 3, 1, {{3, 4}, {3, 3}, {3, 2}}},
                                           LineCase{1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
                                           LineCase{4, 4, 1, 1, {{4, 4}, {3, 3}, {2, 2}}},
                                           LineCase{1, 4, 4, 1, {{1, 4}, {2, 3}, {3, 2}}},
                                           LineCase{0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
                                           LineCase{5, 5, 5, 5, {}}));

// A line that starts far outside the image must put the same pixels inside it as the same line
// walked in full: clipping may not shift the rounding.
TEST(LineClipTest, ClippedLinesMatchTheFullWalk) {
    std::mt19937 rng(7);
    // Adding 320 moves this range to 20..660, inside the 700 x 700 image, so the big canvas never
    // has to cut a line. Its square from 320 to 359 then corresponds to pixels 0..39 of the small
    // image. The fixed seed repeats the same sequence on each run.
    std::uniform_int_distribution<int> coord(-300, 340);
    for (int n = 0; n < 300; ++n) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        QImage big(700, 700, QImage::Format_RGB32);
        big.fill(Qt::white);
        {
            GdiCanvas canvas(big);
            canvas.Line(x0 + 320, y0 + 320, x1 + 320, y1 + 320, {kRed, 1, kPenSolid});
        }
        QImage small = Blank();
        {
            GdiCanvas canvas(small);
            canvas.Line(x0, y0, x1, y1, {kRed, 1, kPenSolid});
        }
        EXPECT_EQ(small, big.copy(320, 320, 40, 40)) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
}

TEST(LineClipTest, HonoursTheClipRectangle) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.SetClip({10, 10, 20, 20});
        canvas.Line(0, 15, 39, 15, {kRed, 1, kPenSolid});
        // At width 3 the line has ink on both sides of the diagonal, so the clip must cut its
        // flanks as well as its ends.
        canvas.Line(0, 0, 39, 39, {kRed, 3, kPenSolid});
    }
    for (const auto& [x, y] : Inked(image)) {
        EXPECT_TRUE(x >= 10 && x < 20 && y >= 10 && y < 20) << x << "," << y;
    }
}

TEST(LineClipTest, HugeCoordinatesCostNothingAndDrawInside) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        // The line spans 2^29 rows, of which 40 are in the image. Visiting each row would take
        // over 500 million steps, so the part outside has to be skipped by arithmetic.
        canvas.Line(5, -(1 << 28), 5, 1 << 28, {kRed, 1, kPenSolid});
    }
    EXPECT_EQ(Inked(image).size(), 40u);
}

TEST(FillRectTest, LeavesOutTheRightAndBottomEdge) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.FillRect({2, 3, 5, 7}, kRed);
    }
    const auto pixels = Inked(image);
    EXPECT_EQ(pixels.size(), 3u * 4u);
    EXPECT_TRUE(pixels.count({2, 3}) && pixels.count({4, 6}));
    EXPECT_FALSE(pixels.count({5, 3}) || pixels.count({2, 7}));
}

TEST(FrameRectTest, OutlinesTheCellsInsideTheRectangle) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.FrameRect({2, 2, 6, 5}, kRed);
    }
    std::set<std::pair<int, int>> expected;
    // The right and bottom edges are left out, so the frame occupies columns 2..5 and rows 2..4.
    // Rows 2 and 4 are full, and row 3 has just its two ends.
    for (int x = 2; x <= 5; ++x)
        expected.insert({x, 2}), expected.insert({x, 4});
    expected.insert({2, 3});
    expected.insert({5, 3});
    EXPECT_EQ(Inked(image), expected);
}

struct StyleCase {
    int style;
    const char* pattern;  // one period: '#' on, '.' off
};

class PenStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PenStyleTest, OnePixelLinesRepeatTheirDashPattern) {
    const StyleCase& c = GetParam();
    const std::string period = c.pattern;
    // Two periods and 5 pixels more show that the pattern repeats: the dash of 18 on and 6 off
    // gives 24 * 2 + 5 = 53 pixels, with gaps at 18..23 and 42..47.
    const int length = static_cast<int>(period.size()) * 2 + 5;
    QImage image = Blank(length + 2, 3);
    {
        GdiCanvas canvas(image);
        canvas.Line(0, 1, length, 1, {kRed, 1, c.style});
    }
    for (int x = 0; x < length; ++x) {
        const bool on = period[static_cast<std::size_t>(x) % period.size()] == '#';
        EXPECT_EQ(image.pixel(x, 1) != qRgb(255, 255, 255), on) << "x=" << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, PenStyleTest,
                         ::testing::Values(StyleCase{kPenDash, "##################......"},
                                           StyleCase{kPenDashDotDot, "#########...###...###..."},
                                           StyleCase{kPenDot, "###..."},
                                           StyleCase{kPenSolid, "#"}));

TEST(PenStyleTest, NullPenDrawsNothingAndWidePensAreSolid) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.Line(0, 5, 39, 5, {kRed, 1, kPenNull});
    }
    EXPECT_TRUE(Inked(image).empty());
    {
        GdiCanvas canvas(image);
        // At width 1 this style would leave columns 18..23 blank; at width 2 they must be inked
        // like the rest.
        canvas.Line(0, 20, 39, 20, {kRed, 2, kPenDash});
    }
    for (int x = 1; x < 39; ++x)
        EXPECT_NE(image.pixel(x, 20), qRgb(255, 255, 255)) << x;
}

TEST(XorLineTest, DrawingTwiceRestoresTheImage) {
    QImage image = Blank();
    {
        GdiCanvas canvas(image);
        canvas.FillRect({0, 0, 20, 40}, Rgb(10, 200, 30));
    }
    const QImage before = image.copy();
    {
        GdiCanvas canvas(image);
        canvas.XorLine(0, 3, 39, 30, Rgb(128, 128, 127));
    }
    // Without this check a XorLine that drew nothing would pass the final comparison.
    EXPECT_NE(image, before);
    EXPECT_EQ(image.pixel(0, 3), qRgb(10 ^ 128, 200 ^ 128, 30 ^ 127));
    {
        GdiCanvas canvas(image);
        // The second line must run the same way as the first. Drawn backwards it would leave out
        // (0, 3) instead of (39, 30), and both of those pixels would stay inverted.
        canvas.XorLine(0, 3, 39, 30, Rgb(128, 128, 127));
    }
    EXPECT_EQ(image, before);
}

// A default QImage has no pixels at all, so every drawing call here has to return without reaching
// for any.
TEST(GdiCanvasTest, NullImageIsANoOp) {
    QImage image;
    GdiCanvas canvas(image);
    canvas.FillRect({0, 0, 10, 10}, kRed);
    canvas.Line(0, 0, 10, 10, {kRed, 2, kPenSolid});
    canvas.XorLine(0, 0, 10, 10, kRed);
    canvas.DrawText(QStringLiteral("x"), {0, 0, 10, 10}, Qt::AlignLeft,
                    GdiFont(QStringLiteral("Arial"), 7, 14, 500, 0), kWhite);
    EXPECT_TRUE(image.isNull());
}

// The height asked for is the character cell, not the em: text of a 14-pixel font fits a
// 14-pixel box, and the stored width is what the layout counts with.
TEST(GdiFontTest, HeightIsTheCellHeight) {
    for (int h : {10, 14, 18, 24}) {
        const GdiFont font(QStringLiteral(u"宋体"), h / 2, h, 500, 0);
        EXPECT_LE(font.Metrics().height(), h);
        // The real font may fall up to 2 pixels short of the cell asked for, but not exceed it.
        // LogHeight and CharWidth return the requested numbers, not measured ones.
        EXPECT_GE(font.Metrics().height(), h - 2);
        EXPECT_EQ(font.LogHeight(), h);
        EXPECT_EQ(font.CharWidth(), h / 2);
    }
    // A width of 0 asks for the default, half the height: 14 / 2 = 7.
    EXPECT_EQ(GdiFont(QStringLiteral("Arial"), 0, 14, 400, 0).CharWidth(), 7);
}

}  // namespace
}  // namespace tessaro
