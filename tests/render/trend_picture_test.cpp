// The trend picture: where curve and alarm lines land, at screen and at print resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <QImage>

#include "render/trend_picture.h"

namespace tessaro {
namespace {

constexpr ColorRef kCurve = Rgb(128, 128, 0);
constexpr ColorRef kLow = Rgb(110, 20, 100);
constexpr ColorRef kHigh = Rgb(220, 20, 100);
constexpr ColorRef kOutside = Rgb(20, 200, 20);

// A flat curve at `level` over 0..100 with alarm lines at 20 and 80 and one out of range.
TrendContent FlatTrend(float level, int points) {
    TrendContent c;
    c.title = QStringLiteral("Flat");
    c.subtitle = QStringLiteral("SN:1");
    c.curveName = QStringLiteral("Noise");
    c.unit = QStringLiteral("dB");
    c.curveColor = kCurve;
    for (int i = 0; i < points; ++i) {
        c.times.push_back(1'700'000'000 + 60LL * i);
        c.values.push_back(level);
    }
    c.limits = {{QStringLiteral("Low Alarm(dB)"), 20, kLow, kPenDash},
                {QStringLiteral("High Alarm(dB)"), 80, kHigh, kPenDashDotDot},
                {QStringLiteral("Beyond"), 150, kOutside, kPenSolid}};
    c.viewWidth = std::max(points - 1, 1);
    c.xTickStep = static_cast<float>(std::max(1, points / 6));
    c.yMax = 100;
    c.yTickStep = 10;
    return c;
}

// Rows of column x whose pixel is `color` (exactly, or nearly for antialiased edges).
std::vector<int> RowsOf(const QImage& image, int x, ColorRef color) {
    std::vector<int> rows;
    const QColor want = ToQColor(color);
    for (int y = 0; y < image.height(); ++y) {
        const QColor got = image.pixelColor(x, y);
        if (std::abs(got.red() - want.red()) < 12 && std::abs(got.green() - want.green()) < 12 &&
            std::abs(got.blue() - want.blue()) < 12) {
            rows.push_back(y);
        }
    }
    return rows;
}

// Rows of the columns x .. x + 15 in `color`: dashed lines leave gaps in any one column.
std::vector<int> RowsNear(const QImage& image, int x, ColorRef color) {
    std::vector<int> rows;
    for (int cx = x; cx < x + 16; ++cx) {
        for (const int y : RowsOf(image, cx, color)) {
            if (std::find(rows.begin(), rows.end(), y) == rows.end())
                rows.push_back(y);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<double> MiddleOf(const std::vector<int>& rows) {
    if (rows.empty())
        return std::nullopt;
    return (rows.front() + rows.back()) / 2.0;
}

struct ScaleCase {
    double scale;
    TrendLook look;
};

class TrendPictureScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TrendPictureScale, CurveAndAlarmLinesStandWhereTheirValuesMap) {
    const ScaleCase param = GetParam();
    const TrendPicture picture(FlatTrend(50, 200), param.look);
    const QImage image = picture.ToImage(kTrendPictureSize, param.scale);
    ASSERT_EQ(image.width(),
              static_cast<int>(std::lround(kTrendPictureSize.width() * param.scale)));

    // A column in the middle of the plot: the low line lies below the curve, the high line
    // above it, and the flat curve at 50 halfway between the lines at 20 and 80.
    const int x = image.width() / 2;
    const auto curve = MiddleOf(RowsOf(image, x, kCurve));
    const auto high = MiddleOf(RowsNear(image, x, kHigh));
    const auto low = MiddleOf(RowsNear(image, x, kLow));
    ASSERT_TRUE(curve && high && low);
    EXPECT_LT(*high, *curve);
    EXPECT_LT(*curve, *low);
    // Rounding and the curve's even width leave a pixel or two either way.
    EXPECT_NEAR(*curve - *high, *low - *curve, 1 + 1.5 * param.scale);
    // 60 of the axis's 100 lie between the lines: most of the plot's height.
    EXPECT_GT(*low - *high, 0.4 * image.height());

    // A limit beyond the axis draws nothing (its colour shows only in the legend, up top).
    int beyond = 0;
    const QImage plotPart = image.copy(0, image.height() / 5, image.width(), image.height());
    for (int cx = 0; cx < plotPart.width(); cx += 7)
        beyond += static_cast<int>(RowsOf(plotPart, cx, kOutside).size());
    EXPECT_EQ(beyond, 0);
}

TEST_P(TrendPictureScale, LinesAreDrawnAtTheDevicesResolutionNotEnlarged) {
    const ScaleCase param = GetParam();
    const QImage image =
        TrendPicture(FlatTrend(50, 200), param.look).ToImage(kTrendPictureSize, param.scale);
    // The curve is 1.5 (print) or 2 (screen) layout pixels thick at any scale.
    const double width = param.look == TrendLook::Print ? 1.5 : 2.0;
    const std::vector<int> rows = RowsOf(image, image.width() / 2, kCurve);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(static_cast<double>(rows.size()), width * param.scale, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Scales, TrendPictureScale,
                         ::testing::Values(ScaleCase{1.0, TrendLook::Print},
                                           ScaleCase{300.0 / 96.0, TrendLook::Print},
                                           ScaleCase{2.0, TrendLook::Screen}));

TEST(TrendPicture, PrintIsWhiteAndScreenKeepsTheChartsColours) {
    const QImage print = TrendPicture(FlatTrend(50, 20)).ToImage(kTrendPictureSize, 1);
    const QImage screen =
        TrendPicture(FlatTrend(50, 20), TrendLook::Screen).ToImage(kTrendPictureSize, 1);
    const QPoint corner(2, 2);
    const QPoint plotInside(print.width() / 2, print.height() / 3);
    EXPECT_EQ(print.pixelColor(corner), QColor(Qt::white));
    EXPECT_EQ(print.pixelColor(plotInside.x() + 3, plotInside.y()), QColor(Qt::white));
    EXPECT_EQ(screen.pixelColor(corner), QColor(192, 192, 192));
    EXPECT_EQ(screen.pixelColor(plotInside.x() + 3, plotInside.y()), QColor(Qt::black));
}

TEST(TrendPicture, NoPointsOrOnePointStillDrawsTheAxes) {
    for (const int points : {0, 1}) {
        const QImage image = TrendPicture(FlatTrend(50, points)).ToImage(kTrendPictureSize, 1);
        // The frame: a black column left of the plot's middle row.
        bool black = false;
        for (int x = 0; x < image.width() / 4 && !black; ++x)
            black = image.pixelColor(x, image.height() / 2) == QColor(Qt::black);
        EXPECT_TRUE(black) << points;
        EXPECT_EQ(RowsOf(image, image.width() / 2, kCurve).empty(), true) << points;
    }
}

TEST(TrendPicture, TooSmallATargetDrawsOnlyTheBackground) {
    const QImage image = TrendPicture(FlatTrend(50, 20)).ToImage({40, 30}, 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), ToQColor(kCurve));
    }
}

}  // namespace
}  // namespace tessaro
