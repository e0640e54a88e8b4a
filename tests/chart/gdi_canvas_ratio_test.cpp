// The canvas on an image with a device pixel ratio of 2: logical coordinates, device detail.
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "chart/gdi_canvas.h"

namespace tessaro {
namespace {

// The canvas takes a ColorRef, with red in its lowest byte, while QImage::pixel() returns a QRgb,
// with blue there. Red for drawing and white for reading back are therefore of different kinds and
// cannot be compared directly.
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr QRgb kWhitePixel = qRgb(255, 255, 255);

QImage Blank(int logical, qreal ratio) {
    const int side = static_cast<int>(logical * ratio);
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

QImage Drawn(qreal ratio, const std::function<void(GdiCanvas&)>& draw) {
    QImage image = Blank(40, ratio);
    GdiCanvas canvas(image);
    draw(canvas);
    return image;
}

// Sizes and coordinates of a QImage count device pixels, so at ratio 2 the pairs run up to (79,
// 79). The set sorts by x and then y, which gives the sloped-line test each column's rows from top
// to bottom.
std::set<std::pair<int, int>> Inked(const QImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kWhitePixel)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

struct AxisAlignedCase {
    const char* name;
    std::function<void(GdiCanvas&)> draw;
};

class AxisAlignedRatioTest : public ::testing::TestWithParam<AxisAlignedCase> {};

// Whatever has no slope covers, at ratio 2, exactly the device pixels of the logical pixels it
// covers at ratio 1: end points, right and bottom edges and clips are left out as before.
TEST_P(AxisAlignedRatioTest, CoversTheDevicePixelsOfItsLogicalPixels) {
    const QImage one = Drawn(1.0, GetParam().draw);
    const QImage two = Drawn(2.0, GetParam().draw);
    ASSERT_EQ(two.size(), QSize(80, 80));
    // Integer division maps both device pixels of a pair to their logical one: x = 10 and x = 11
    // both read column 5 of `one`.
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AxisAlignedRatioTest,
    ::testing::Values(AxisAlignedCase{"lines",
                                      [](GdiCanvas& c) {
                                          // Both directions are drawn because the end point left
                                          // out changes sides: 2 to 30 covers logical 2..29,
                                          // device 4..59, but 30 to 3 covers logical 4..30, device
                                          // 8..61.
                                          c.Line(2, 5, 30, 5, {kRed, 1, kPenSolid});
                                          c.Line(30, 9, 3, 9, {kRed, 1, kPenSolid});
                                          c.Line(7, 1, 7, 33, {kRed, 1, kPenSolid});
                                          c.Line(9, 33, 9, 1, {kRed, 1, kPenSolid});
                                      }},
                      AxisAlignedCase{"dashes",
                                      [](GdiCanvas& c) {
                                          c.Line(0, 20, 40, 20, {kRed, 1, kPenDashDot});
                                      }},
                      AxisAlignedCase{"fills and frames",
                                      [](GdiCanvas& c) {
                                          c.FillRect({2, 3, 5, 7}, kRed);
                                          c.FrameRect({10, 10, 20, 16}, Rgb(0, 0, 255));
                                          // (39, 39) is the last logical pixel and fills device
                                          // pixels 78 and 79 both ways. (40, 0) lies one past the
                                          // right edge and must leave no mark, although 40 is a
                                          // valid device column at ratio 2.
                                          c.SetPixel(39, 39, kRed);
                                          c.SetPixel(40, 0, kRed);
                                      }},
                      AxisAlignedCase{"clipped",
                                      [](GdiCanvas& c) {
                                          c.SetClip({10, 10, 20, 20});
                                          c.Line(0, 15, 39, 15, {kRed, 1, kPenSolid});
                                          c.FillRect({0, 0, 12, 12}, kRed);
                                          c.SetPixel(20, 12, kRed);
                                      }},
                      AxisAlignedCase{"huge",
                                      [](GdiCanvas& c) {
                                          // The ends are 2^29 logical rows apart, 2^30 device
                                          // rows, which still fits a 32-bit int; one more doubling
                                          // would not.
                                          c.Line(5, -(1 << 28), 5, 1 << 28, {kRed, 1, kPenSolid});
                                      }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest does not accept spaces in a parameter name, so "fills and frames" becomes
        // "fillsandframes".
        std::erase(name, ' ');
        return name;
    });

// A slope is walked at the device's resolution: two device pixels thick in every column, rising
// one device pixel at a time, and ending just before its end point's logical pixel.
TEST(SlopedLineRatioTest, StepsByDevicePixelsNotByLogicalPixels) {
    // The line falls 6 logical rows over 12 columns. In device pixels it starts at (2, 4) and
    // fills columns 2..25, as the end point's logical column 13 begins at device column 26.
    const QImage two = Drawn(2.0, [](GdiCanvas& c) { c.Line(1, 2, 13, 8, {kRed, 1, kPenSolid}); });
    std::vector<std::vector<int>> rows(80);
    for (const auto& [x, y] : Inked(two))
        rows[static_cast<std::size_t>(x)].push_back(y);
    for (int x = 0; x < 80; ++x) {
        const auto& column = rows[static_cast<std::size_t>(x)];
        if (x < 2 || x >= 26) {
            EXPECT_TRUE(column.empty()) << x;
            continue;
        }
        ASSERT_EQ(column.size(), 2u) << x;
        EXPECT_EQ(column[1], column[0] + 1) << x;
        // Column 2 is the first with ink and has no left neighbour to measure a rise from.
        if (x > 2) {
            const int rise = column[0] - rows[static_cast<std::size_t>(x - 1)][0];
            EXPECT_TRUE(rise == 0 || rise == 1) << x;
        }
    }
    EXPECT_EQ(rows[2][0], 4);
    // An up-scaled picture would rise two device pixels at once somewhere.
    int halfSteps = 0;
    // A logical row y starts at device row 2y, so blocks doubled from ratio 1 would have even top
    // rows only. One odd top row proves a step of a single device pixel.
    for (int x = 3; x < 26; ++x)
        halfSteps += rows[static_cast<std::size_t>(x)][0] % 2 != 0 ? 1 : 0;
    EXPECT_GT(halfSteps, 0);
}

TEST(SlopedLineRatioTest, XorTwiceRestoresTheImage) {
    QImage image = Blank(40, 2.0);
    {
        GdiCanvas canvas(image);
        canvas.FillRect({0, 0, 20, 40}, Rgb(10, 200, 30));
    }
    // copy() gives `before` pixels of its own, apart from those the canvases below draw on.
    const QImage before = image.copy();
    for (int pass = 0; pass < 2; ++pass) {
        GdiCanvas canvas(image);
        canvas.XorLine(0, 3, 39, 30, Rgb(128, 128, 127));
        // This line crosses the sloped one, so where they meet a pass inverts the pixel twice and
        // leaves it as it was; the second pass does the same there. Row 0 is touched by this line
        // alone, as the other starts at logical row 3, and logical column 11 is device columns 22
        // and 23.
        canvas.XorLine(11, 0, 11, 40, Rgb(128, 128, 127));
        if (pass == 0) {
            EXPECT_EQ(image.pixel(22, 0), qRgb(10 ^ 128, 200 ^ 128, 30 ^ 127));
            EXPECT_EQ(image.pixel(23, 0), qRgb(10 ^ 128, 200 ^ 128, 30 ^ 127));
            EXPECT_EQ(image.pixel(24, 0), qRgb(10, 200, 30));
        }
    }
    EXPECT_EQ(image, before);
}

TEST(WidePenRatioTest, IsTwiceAsWideAndRound) {
    const QImage one = Drawn(1.0, [](GdiCanvas& c) {
        c.Line(5, 20, 30, 20, {kRed, 3, kPenSolid});
    });
    const QImage two = Drawn(2.0, [](GdiCanvas& c) {
        c.Line(5, 20, 30, 20, {kRed, 3, kPenSolid});
    });
    // Any colour but white counts as a whole pixel, so a blended edge would add to the thickness
    // too.
    auto thickness = [](const QImage& image, int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixel(x, y) != kWhitePixel ? 1 : 0;
        return n;
    };
    EXPECT_EQ(thickness(one, 15), 3);
    // Device column 30 is logical column 15, the one measured in `one`, and far from both round
    // ends. Logical rows 19..21 become device rows 38..43, whose first and last are checked next.
    EXPECT_EQ(thickness(two, 30), 6);
    // Centred on the same logical row.
    EXPECT_NE(two.pixel(30, 2 * 19), kWhitePixel);
    EXPECT_NE(two.pixel(30, 2 * 21 + 1), kWhitePixel);
    // The round end reaches past the end point, less far at its corners.
    EXPECT_LT(thickness(two, 2 * 31 + 1), 6);
    // Device column 63 is the right half of logical column 31, one past the end point. A flat end
    // would give 0 there and a square one 6, so a count in between shows the rounding.
    EXPECT_GT(thickness(two, 2 * 31 + 1), 0);
}

// Text is shaped at the device's resolution, so its strokes do not come in 2 x 2 blocks.
TEST(TextRatioTest, IsDrawnAtTheDeviceResolution) {
    const GdiFont font(QStringLiteral("Arial"), 7, 14, 500, 0);
    const QImage two = Drawn(2.0, [&](GdiCanvas& c) {
        c.DrawText(QStringLiteral("Wave 42"), {2, 2, 38, 18}, Qt::AlignLeft | Qt::AlignTop, font,
                   Rgb(0, 0, 0));
    });
    int finer = 0;
    int inked = 0;
    // Each step looks at the 2 x 2 device pixels of one logical pixel; the side of 80 is even, so
    // x + 1 and y + 1 stay inside the image.
    for (int y = 0; y < two.height(); y += 2) {
        for (int x = 0; x < two.width(); x += 2) {
            const QRgb a = two.pixel(x, y);
            const bool uniform = a == two.pixel(x + 1, y) && a == two.pixel(x, y + 1) &&
                                 a == two.pixel(x + 1, y + 1);
            // The top left pixel stands for its block here, which is enough to tell text in plain
            // blocks from no text at all. `finer` counts the blocks whose four pixels differ.
            inked += a != kWhitePixel ? 1 : 0;
            finer += uniform ? 0 : 1;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_GT(finer, 0);
    // The logical box still holds it: nothing below logical row 18.
    for (const auto& [x, y] : Inked(two))
        EXPECT_LT(y, 2 * 18 + 4) << x << "," << y;
}

}  // namespace
}  // namespace tessaro
