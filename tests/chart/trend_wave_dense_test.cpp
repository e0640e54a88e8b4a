// Many points on few columns, gaps and marks: the curve drawn column by column must be the
// picture of every line between its points, a point without a value breaks it, and the
// owner's marks are shaded, flagged and read out.
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Noise around a slow wave, with NaN runs where `gapEvery` says (0: none).
std::vector<float> Wiggle(int n, int gapEvery, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-30.0f, 30.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        v[static_cast<std::size_t>(i)] =
            40.0f * std::sin(static_cast<float>(i) * 0.01f) + noise(random);
        if (gapEvery > 0 && i % gapEvery >= gapEvery - 3)
            v[static_cast<std::size_t>(i)] = kNaN;
    }
    // A lone point between two gaps.
    if (gapEvery > 0 && n > 2 * gapEvery) {
        v[static_cast<std::size_t>(gapEvery - 2)] = 10.0f;
    }
    return v;
}

struct DenseCase {
    int points;
    int plotWidth;
    int penWidth;
    int gapEvery;
};

class DenseCurveTest : public ChartFixture, public ::testing::WithParamInterface<DenseCase> {
protected:
    void Load(const std::vector<float>& values, int penWidth, int penStyle) {
        const int n = static_cast<int>(values.size());
        chart->SetPointLimit(n);
        chart->SetAutoRefresh(false);
        const int types[] = {kTrendFloat};
        chart->SetDataSize(1, n, types);
        chart->SetTimeFormat(1, u"%H:%M");
        chart->SetCurrentCurve(0);
        for (int i = 0; i < n; ++i) {
            chart->SetValue(i, values[static_cast<std::size_t>(i)]);
            chart->SetXValue(i, 1700000000 + i);
        }
        chart->SetCurveRange(0, -100, 100);
        chart->SetYRange(-100, 100);
        chart->SetYTickStep(1000);
        chart->SetXTickStep(1e9f);
        chart->SetCurveColor(0, kRed);
        chart->SetCurvePen(penWidth, penStyle);
        chart->SetXRange(0, static_cast<float>(n - 1));
        chart->SetViewWidth(n - 1);
        chart->SetAutoRefresh(true);
    }
};

// The chart's picture equals the same chart without its curve with every line between
// neighbouring points drawn onto it, pixel by pixel, and a lone point as a dot.
TEST_P(DenseCurveTest, ColumnsFoldedDrawWhatEveryLineWould) {
    const DenseCase c = GetParam();
    SizePlot(c.plotWidth, 160);
    const std::vector<float> values = Wiggle(c.points, c.gapEvery, 7);
    Load(values, c.penWidth, kPenNull);
    QImage expected = chart->BackBuffer().copy();
    Load(values, c.penWidth, kPenSolid);
    const QImage& actual = chart->BackBuffer();

    const GdiRect pane = CurveArea();
    const float s = PixelScale(Plot().Width(), c.points - 1);
    const float q = ValueScale(pane, -100.0f, 100.0f);
    {
        GdiCanvas canvas(expected);
        canvas.SetClip(pane);
        const GdiPen pen{kRed, c.penWidth, kPenSolid};
        std::vector<QPoint> stretch;
        auto flush = [&] {
            if (stretch.size() == 1) {
                if (c.penWidth <= 1) {
                    canvas.SetPixel(stretch[0].x(), stretch[0].y(), kRed);
                } else {
                    canvas.Line(stretch[0].x(), stretch[0].y(), stretch[0].x(), stretch[0].y(),
                                pen);
                }
            }
            for (std::size_t i = 1; i < stretch.size(); ++i)
                canvas.Line(stretch[i - 1].x(), stretch[i - 1].y(), stretch[i].x(), stretch[i].y(),
                            pen);
            stretch.clear();
        };
        for (int i = 0; i < c.points; ++i) {
            const float v = values[static_cast<std::size_t>(i)];
            if (std::isnan(v)) {
                flush();
                continue;
            }
            stretch.emplace_back(Plot().left + PointOffset(i, 0, s), ValueToY(v, pane, -100, q));
        }
        flush();
    }
    int differing = 0;
    for (int y = pane.top; y < pane.bottom; ++y) {
        for (int x = pane.left; x < pane.right; ++x)
            differing += actual.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Curves, DenseCurveTest,
                         ::testing::Values(DenseCase{200, 400, 1, 0}, DenseCase{5000, 300, 1, 0},
                                           DenseCase{5000, 300, 2, 0}, DenseCase{5000, 300, 3, 0},
                                           DenseCase{5000, 300, 1, 97}, DenseCase{5000, 300, 2, 97},
                                           DenseCase{300, 300, 1, 11}));

using GapTest = ChartFixture;

// A point without a value breaks the curve: nothing joins its neighbours across it and
// nothing runs off to the top of the pane.
TEST_F(GapTest, APointWithoutAValueBreaksTheCurve) {
    SizePlot(100, 100);
    LoadSeries(
        11, [](int i) { return i == 5 ? kNaN : 50.0f; }, 10.0f, 10);
    chart->SetCurveColor(0, kRed);
    chart->SetCurveRange(0, 0, 100);
    const GdiRect pane = CurveArea();
    const float s = PixelScale(Plot().Width(), 10);
    const int y = ValueToY(50.0f, pane, 0.0f, ValueScale(pane, 0.0f, 100.0f));
    const int x4 = Plot().left + PointOffset(4, 0, s);
    const int x6 = Plot().left + PointOffset(6, 0, s);
    EXPECT_EQ(PixelAt(x4 - 1, y), kRed);
    for (int x = x4 + 1; x < x6; ++x)
        EXPECT_NE(PixelAt(x, y), kRed) << x;
    EXPECT_EQ(PixelAt(x6 + 1, y), kRed);
    for (int row = pane.top; row < y - 1; ++row) {
        for (int x = pane.left; x < pane.right; ++x)
            ASSERT_NE(PixelAt(x, row), kRed) << x << "," << row;
    }
}

// A break before a point (the first sample after a gap between recordings) leaves the line
// into it out and keeps every point's index; a new data set has no breaks.
TEST_F(GapTest, ABreakBeforeAPointLeavesOutTheLineIntoIt) {
    SizePlot(100, 100);
    LoadSeries(
        11, [](int) { return 50.0f; }, 10.0f, 10);
    chart->SetCurveColor(0, kRed);
    chart->SetCurveRange(0, 0, 100);
    chart->SetBreaks({5, 5});
    const GdiRect pane = CurveArea();
    const float s = PixelScale(Plot().Width(), 10);
    const int y = ValueToY(50.0f, pane, 0.0f, ValueScale(pane, 0.0f, 100.0f));
    const int x4 = Plot().left + PointOffset(4, 0, s);
    const int x5 = Plot().left + PointOffset(5, 0, s);
    EXPECT_EQ(PixelAt(x4 - 1, y), kRed);
    for (int x = x4 + 1; x < x5; ++x)
        EXPECT_NE(PixelAt(x, y), kRed) << x;
    EXPECT_EQ(PixelAt(x5 + 1, y), kRed);
    LoadSeries(
        11, [](int) { return 50.0f; }, 10.0f, 10);
    EXPECT_EQ(PixelAt((x4 + x5) / 2, y), kRed);
}

// The readout of a point without a value says so instead of "nan".
TEST_F(GapTest, TheReadoutOfAGapSaysNoValue) {
    SizePlot(200, 100);
    LoadSeries(
        3, [](int i) { return i == 1 ? kNaN : 5.0f; }, 2.0f, 2);
    chart->SetCurveName(0, u"Noise", u"dB");
    chart->SelectPoint(1);
    const float s = PixelScale(Plot().Width(), 2);
    MoveMouse(Plot().left + PointOffset(1, 0, s), CurveArea().top + 10);
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("1, Noise no value"));
}

using PointLimitTest = ChartFixture;

TEST_F(PointLimitTest, OwnersRaiseTheLimitForLongData) {
    const int types[] = {kTrendFloat};
    chart->SetAutoRefresh(false);
    EXPECT_EQ(chart->SetPointLimit(2000000), kTrendMaxPoints);
    chart->SetDataSize(1, 1000000, types);
    chart->SetXRange(0, 999999);
    chart->SetViewWidth(999999);
    chart->SetAutoRefresh(true);
    // The last of the million points is inside the window and can be marked.
    chart->SelectPoint(999999);
    EXPECT_EQ(chart->MarkedPoint(), 999999);
    EXPECT_EQ(chart->SetPointLimit(0), 2000000);
    EXPECT_EQ(chart->SetPointLimit(kTrendLargestPointLimit + 1), 1);
}

// A million points on 400 columns: the one spike among them still reaches its row.
TEST_F(PointLimitTest, ASpikeAmongAMillionPointsIsDrawn) {
    constexpr int n = 1000000;
    SizePlot(400, 200);
    chart->SetPointLimit(n);
    LoadSeries(
        n, [](int i) { return i == 654321 ? 90.0f : 0.0f; }, static_cast<float>(n - 1), n - 1);
    chart->SetCurveColor(0, kRed);
    chart->SetCurveRange(0, -100, 100);
    const GdiRect pane = CurveArea();
    const int top = ValueToY(90.0f, pane, -100.0f, ValueScale(pane, -100.0f, 100.0f));
    const int x = Plot().left + PointOffset(654321, 0, PixelScale(Plot().Width(), n - 1));
    EXPECT_EQ(PixelAt(x, top), kRed);
}

// 21 points across 200 columns (10 per point), a shaded stretch over points 5..8 and a flag at
// point 14 that reaches to 16.
class MarkedChart : public ChartFixture {
protected:
    static constexpr ColorRef kShade = Rgb(60, 60, 90);
    static constexpr ColorRef kFlag = Rgb(255, 200, 0);
    void SetUp() override {
        ChartFixture::SetUp();
        SizePlot(201, 120);
        LoadSeries(
            21, [](int) { return -50.0f; }, 20.0f, 20);
        chart->SetCurveRange(0, -100, 100);
        chart->SetCurveName(0, u"Noise", u"dB");
        chart->SetMarks({{5, 8, TrendMark::Look::Shade, QStringLiteral("Excluded: rain"), kShade},
                         {14, 16, TrendMark::Look::Flag, QStringLiteral("Event: siren"), kFlag}});
    }
    [[nodiscard]] int Column(int point) const {
        return Plot().left + PointOffset(point, 0, PixelScale(Plot().Width(), 20));
    }
};

TEST_F(MarkedChart, AShadedStretchReachesHalfwayToItsNeighbours) {
    const int y = CurveArea().top + 20;
    const int left = (Column(4) + Column(5) + 1) / 2;
    const int right = (Column(8) + Column(9) + 1) / 2;
    EXPECT_NE(PixelAt(left - 1, y), kShade);
    EXPECT_EQ(PixelAt(left, y), kShade);
    EXPECT_EQ(PixelAt(right - 1, y), kShade);
    EXPECT_NE(PixelAt(right, y), kShade);
}

TEST_F(MarkedChart, AFlagStandsAtItsFirstPointAndShowsItsReach) {
    const GdiRect area = CurveArea();
    EXPECT_EQ(PixelAt(Column(14), area.bottom - 2), kFlag);
    EXPECT_EQ(PixelAt(Column(14) + 4, area.top + 3), kFlag);  // the pennant
    EXPECT_EQ(PixelAt(Column(16), area.top), kFlag);          // the bar along the top
    EXPECT_NE(PixelAt(Column(17) + 2, area.top), kFlag);
}

TEST_F(MarkedChart, TheMarkUnderTheCursorIsReadOut) {
    const int y = CurveArea().top + 30;
    MoveMouse(Column(6), y);
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("6, Noise -50 dB, Excluded: rain"));
    MoveMouse(Column(15), y);
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("15, Noise -50 dB, Event: siren"));
    MoveMouse(Column(11), y);
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("11, Noise -50 dB"));
}

TEST_F(MarkedChart, ClearingTheMarksRestoresThePicture) {
    const QImage marked = chart->BackBuffer().copy();
    chart->SetMarks({});
    EXPECT_NE(chart->BackBuffer(), marked);
    for (int x = Plot().left; x < Plot().right; ++x) {
        ASSERT_NE(PixelAt(x, CurveArea().top + 20), kShade) << x;
        ASSERT_NE(PixelAt(x, CurveArea().top + 3), kFlag) << x;
    }
}

TEST(MarkRules, PointsWithinAHalfOpenRange) {
    const std::vector<std::int64_t> times{10, 20, 30, 40};
    EXPECT_EQ(PointsWithin(times, 20, 40), (MarkPoints{1, 2}));
    EXPECT_EQ(PointsWithin(times, 0, 11), (MarkPoints{0, 0}));
    EXPECT_EQ(PointsWithin(times, 41, 50), std::nullopt);
    EXPECT_EQ(PointsWithin(times, 21, 30), std::nullopt);  // 30 is outside [21, 30)
    EXPECT_EQ(PointsWithin({}, 0, 1), std::nullopt);
}

}  // namespace
}  // namespace tessaro::testing
