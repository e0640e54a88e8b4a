// The trend chart on a screen at 200 % scaling: drawn at the screen's resolution, laid out,
// hit-tested and read out in logical pixels as at 100 %.
#include <cmath>
#include <vector>

#include <QPixmap>

#include "../chart_fixture.h"

namespace tessaro::testing {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);

class RatioTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_EQ(chart->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 was not applied";
        SizePlot(300, 200);
        LoadSeries(
            100, [](int i) { return i < 50 ? 50.0f : static_cast<float>(i); }, 99.0f, 99);
        chart->SetCurveColor(0, kRed);
        chart->SetCurveRange(0, 0.0f, 100.0f);
    }

    // The device pixel (x, y) of the back buffer.
    [[nodiscard]] ColorRef Device(int x, int y) const {
        return FromPixel(chart->BackBuffer().pixel(x, y));
    }
    // Rows of device column x that hold `color`.
    [[nodiscard]] std::vector<int> RowsOf(int x, ColorRef color) const {
        std::vector<int> rows;
        for (int y = 0; y < chart->BackBuffer().height(); ++y) {
            if (Device(x, y) == color)
                rows.push_back(y);
        }
        return rows;
    }
};

TEST_F(RatioTest, TheBackBufferHasTheScreensResolution) {
    const QImage& buffer = chart->BackBuffer();
    EXPECT_EQ(buffer.devicePixelRatio(), 2.0);
    EXPECT_EQ(buffer.size(), chart->size() * 2);
    // Painting shows it pixel for pixel, not an enlarged copy.
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), buffer.size());
    EXPECT_EQ(shown, buffer);
}

// The frame and a flat stretch of the curve: one logical pixel is two device pixels, in the
// exact colour, with nothing between it and its neighbours.
TEST_F(RatioTest, OnePixelLinesAreTwoSharpDevicePixels) {
    const GdiRect plot = Plot();
    const GdiRect area = CurveArea();
    const int column = 2 * (plot.left + 20);
    std::vector<int> frameRows;
    for (const int y : RowsOf(column, kBlack)) {
        if (y < 2 * plot.top)
            frameRows.push_back(y);
    }
    EXPECT_EQ(frameRows, (std::vector<int>{2 * plot.top - 2, 2 * plot.top - 1}));

    const int row = ValueToY(50.0f, area, 0.0f, ValueScale(area, 0.0f, 100.0f));
    EXPECT_EQ(RowsOf(column, kRed), (std::vector<int>{2 * row, 2 * row + 1}));
    for (int y = 2 * area.top; y < 2 * area.bottom; ++y) {
        const ColorRef c = Device(column, y);
        EXPECT_TRUE(c == kRed || c == kWhite || c == Rgb(192, 192, 192)) << y << ": " << c;
    }
}

// The mouse works in logical pixels: the crosshair stands on the logical column of the point
// it snapped to, two device columns wide, and the readout names that point.
TEST_F(RatioTest, TheCrosshairAndReadoutFollowTheMouseInLogicalPixels) {
    const GdiRect plot = Plot();
    const GdiRect area = CurveArea();
    const int x = plot.left + PointOffset(60, 0, PixelScale(plot.Width(), 99));
    MoveMouse(x, area.top + 10);
    EXPECT_EQ(chart->CursorPoint(), 60);
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("60, 1 60"));
    const int y = 2 * (area.top + 5);
    EXPECT_EQ(Device(2 * x - 1, y), kWhite);
    EXPECT_EQ(Device(2 * x, y), kCrosshairOnWhite);
    EXPECT_EQ(Device(2 * x + 1, y), kCrosshairOnWhite);
    EXPECT_EQ(Device(2 * x + 2, y), kWhite);

    // Moving on takes it away without a trace.
    MoveMouse(plot.left + 3, area.top + 10);
    EXPECT_EQ(Device(2 * x, y), kWhite);
    EXPECT_EQ(Device(2 * x + 1, y), kWhite);
}

// Many points on few columns at 200 %: the curve drawn column by column is still the picture
// of every line between its points, device pixel for device pixel.
TEST_F(RatioTest, DenseCurvesFoldIntoWhatEveryLineWouldDraw) {
    constexpr int n = 3000;
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<std::size_t>(i)] = 50.0f +
                                              30.0f * std::sin(static_cast<float>(i) * 0.37f) +
                                              10.0f * std::sin(static_cast<float>(i) * 0.011f);
    for (const int penWidth : {1, 2}) {
        const auto load = [&](int style) {
            chart->SetCurrentCurve(0);
            chart->SetCurvePen(penWidth, style);  // drawn with the load's refresh
            LoadSeries(
                n, [&](int i) { return values[static_cast<std::size_t>(i)]; },
                static_cast<float>(n - 1), n - 1);
        };
        load(kPenNull);
        QImage expected = chart->BackBuffer().copy();
        expected.setDevicePixelRatio(chart->BackBuffer().devicePixelRatio());
        load(kPenSolid);
        const GdiRect pane = CurveArea();
        const float s = PixelScale(Plot().Width(), n - 1);
        const float q = ValueScale(pane, 0.0f, 100.0f);
        {
            GdiCanvas canvas(expected);
            canvas.SetClip(pane);
            const GdiPen pen{kRed, penWidth, kPenSolid};
            for (int i = 1; i < n; ++i) {
                canvas.Line(Plot().left + PointOffset(i - 1, 0, s),
                            ValueToY(values[static_cast<std::size_t>(i - 1)], pane, 0, q),
                            Plot().left + PointOffset(i, 0, s),
                            ValueToY(values[static_cast<std::size_t>(i)], pane, 0, q), pen);
            }
        }
        const QImage& actual = chart->BackBuffer();
        int differing = 0;
        QString first;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if (actual.pixel(x, y) != expected.pixel(x, y)) {
                    if (differing++ < 5)
                        first += QStringLiteral(" %1,%2:%3/%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(actual.pixel(x, y), 0, 16)
                                     .arg(expected.pixel(x, y), 0, 16);
                }
            }
        }
        EXPECT_EQ(differing, 0) << "pen " << penWidth << first.toStdString();
    }
}

}  // namespace
}  // namespace tessaro::testing
