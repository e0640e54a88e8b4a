#include <algorithm>
#include <climits>
#include <limits>
#include <vector>

#include <QScrollBar>

#include "chart/trend_geometry.h"
#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGrid = Rgb(192, 192, 192);

using RenderTest = ChartFixture;

struct RowCase {
    float value;
    bool scrolling;
    bool firstRow;  // the maximum: first row of the curve area; else the minimum: last row
};

class ValueRowRenderTest : public ChartFixture, public ::testing::WithParamInterface<RowCase> {};

// A flat curve at the range's minimum runs along the curve area's last row (just above the
// scroll bar when it is shown) and at the maximum along its first.
TEST_P(ValueRowRenderTest, FlatCurveLandsOnTheEdgeRow) {
    const RowCase& c = GetParam();
    SizePlot(200, 120);
    LoadSeries(
        100, [&](int) { return c.value; }, 99.0f, c.scrolling ? 50 : 99);
    chart->SetCurveColor(0, kRed);
    chart->SetCurveRange(0, 10.0f, 90.0f);
    ASSERT_EQ(ScrollBarShown(), c.scrolling);
    const GdiRect area = CurveArea();
    const int row = c.firstRow ? area.top : area.bottom - 1;
    const int x = area.left + 100;
    EXPECT_EQ(PixelAt(x, row), kRed);
    EXPECT_NE(PixelAt(x, c.firstRow ? row + 1 : row - 1), kRed);
    if (c.scrolling) {
        EXPECT_EQ(ScrollBar()->geometry().top(), area.bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueRowRenderTest,
                         ::testing::Values(RowCase{10.0f, false, false},
                                           RowCase{90.0f, false, true}, RowCase{10.0f, true, false},
                                           RowCase{90.0f, true, true}));

// The shared axis' label for a value stands on the row where the curve draws that value.
TEST_F(RenderTest, ValueLabelRowMatchesTheCurveRowAboveTheScrollBar) {
    SizePlot(300, 200);
    LoadSeries(
        100, [](int) { return 0.0f; }, 99.0f, 50);
    chart->SetYRange(0, 100);
    chart->SetCurveRange(0, 0, 100);
    chart->SetYTickStep(50);
    chart->SetCurveColor(0, kRed);
    const GdiRect area = CurveArea();
    // The label "0" is centred on the last row: its box spans row +-7; find its ink.
    int inkTop = 10000, inkBottom = -1;
    for (int y = area.bottom - 12; y < area.bottom + 12; ++y) {
        for (int x = area.left - 20; x < area.left - 2; ++x) {
            if (PixelAt(x, y) != Rgb(192, 192, 192)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    ASSERT_GE(inkBottom, 0);
    EXPECT_LE(std::abs((inkTop + inkBottom) / 2 - (area.bottom - 1)), 2);
    EXPECT_EQ(PixelAt(area.left + 50, area.bottom - 1), kRed);
}

TEST_F(RenderTest, XTicksFallOnTheirColumnsWithADottedGrid) {
    // Plot 101 wide over a window of 100 X units: one pixel per unit.
    SizePlot(101, 80);
    LoadSeries(
        101, [](int) { return -200.0f; }, 100.0f, 100);
    chart->SetYRange(0.0f, 100.0f);  // ticks only on the edges: no horizontal grid lines
    chart->SetYTickStep(100.0f);
    chart->SetXTickStep(25.0f);
    const GdiRect plot = Plot();
    for (int tick : {25, 50, 75}) {
        const int x = plot.left + tick;
        for (int y = plot.top; y < plot.top + 60; y += 2) {
            ASSERT_EQ(PixelAt(x, y), kGrid) << tick << " row " << y;
            ASSERT_EQ(PixelAt(x, y + 1), kWhite) << tick << " row " << y + 1;
        }
    }
    // No grid on the left edge (tick 0) or at the window's end (tick 100).
    EXPECT_EQ(PixelAt(plot.left, plot.top + 20), kWhite);
    EXPECT_EQ(PixelAt(plot.left + 100, plot.top + 20), kWhite);
    EXPECT_EQ(PixelAt(plot.left + 24, plot.top + 20), kWhite);

    // Each label centred under its tick, just below the frame.
    const char* texts[] = {"0", "25", "50", "75", "100"};
    for (int k = 0; k < 5; ++k) {
        const QString text = QString::fromLatin1(texts[k]);
        const GdiRect box = XLabelBoxOf(25.0f * static_cast<float>(k), text);
        EXPECT_EQ((box.left + box.right) / 2, plot.left + 25 * k);
        EXPECT_EQ(box.top, plot.bottom + 2);
        EXPECT_TRUE(XLabelShows(25.0f * static_cast<float>(k), text)) << texts[k];
    }
}

TEST_F(RenderTest, TimeLabelsBeyondTheLastPointAreEmpty) {
    SizePlot(500, 80);
    LoadNumeric({0, 3600, 7200}, {1, 2, 3}, 0.0f, 6.0f, 10);
    chart->SetTimeFormat(1, u"%H:%M");
    chart->SetXTickStep(2.0f);
    chart->SetYRange(1.0f, 100.0f);  // no value label beside the X labels
    chart->SetYTickStep(50.0f);
    // Ticks 0 and 2 name points 0 and 2; ticks 4 to 10 lie beyond the last point and stay
    // blank.
    EXPECT_TRUE(XLabelShows(0.0f, QStringLiteral("00:00")));
    EXPECT_TRUE(XLabelShows(2.0f, QStringLiteral("02:00")));
    EXPECT_TRUE(
        XLabelStripClear(XLabelBoxOf(2.0f, QStringLiteral("02:00")).right + 8, Plot().right + 20));
}

TEST_F(RenderTest, CrowdedTimeLabelsKeepOnlyTheFirstAndTheLast) {
    SizePlot(800, 80);
    std::vector<std::int64_t> xs;
    for (int i = 0; i < 60; ++i)
        xs.push_back(1718956800 + 60 * i);
    LoadNumeric(xs, std::vector<float>(60, 0.0f), 0.0f, 59.0f, 59);
    chart->SetTimeFormat(1, u"%d/%m/%y %H:%M:%S");
    chart->SetXTickStep(5.0f);       // 12 labels of 119 pixels, 67 pixels apart
    chart->SetYRange(1.0f, 100.0f);  // no value label beside the X labels
    chart->SetYTickStep(50.0f);
    const QString first = QStringLiteral("21/06/24 08:00:00");
    const QString last = QStringLiteral("21/06/24 08:55:00");
    EXPECT_TRUE(XLabelShows(0.0f, first));
    EXPECT_TRUE(XLabelShows(55.0f, last));
    EXPECT_TRUE(
        XLabelStripClear(XLabelBoxOf(0.0f, first).right + 8, XLabelBoxOf(55.0f, last).left - 8));

    // Two-line labels are 56 pixels wide and fit.
    chart->m_nXLabelLines = 2;
    chart->m_nBottomMargin = 32;
    chart->SetAutoRefresh(true);
    for (int k = 0; k < 12; ++k) {
        const QString text = QStringLiteral("21/06/24 08:%1:00").arg(5 * k, 2, 10, QChar(u'0'));
        EXPECT_TRUE(XLabelShows(5.0f * static_cast<float>(k), text)) << k;
    }
}

TEST_F(RenderTest, MarkedPointGetsItsTriangleEvenWhenItsColumnRepeats) {
    SizePlot(101, 100);
    // Points 1 and 2 share column 50; the second one is marked.
    LoadNumeric({0, 50, 50, 100}, {0, 0, 0, 0}, 0.0f, 100.0f, 100);
    chart->SetCurveRange(0, -100, 100);
    chart->SetCurveColor(0, kRed);
    chart->SetXTickStep(1000.0f);  // keep grid dots away from the triangle
    chart->SetYRange(0.0f, 100.0f);
    chart->SetYTickStep(100.0f);
    const GdiRect plot = Plot();
    const int mx = plot.left + 50;
    const GdiRect pane = CurveArea();
    const int my = ValueToY(0.0f, pane, -100.0f, ValueScale(pane, -100.0f, 100.0f));
    EXPECT_EQ(PixelAt(mx, my - 8), kWhite);
    chart->SelectPoint(2);
    const ColorRef triangle = kRed >> 1;  // RGB(127, 0, 0)
    EXPECT_EQ(PixelAt(mx, my - 8), triangle);
    EXPECT_EQ(PixelAt(mx - 4, my - 8), triangle);
    EXPECT_EQ(PixelAt(mx + 3, my - 8), triangle);
    EXPECT_EQ(PixelAt(mx, my - 1), triangle);
    EXPECT_EQ(PixelAt(mx, my - 4), triangle);  // filled by the nested outlines
    EXPECT_EQ(PixelAt(mx + 5, my - 8), kWhite);
}

struct LonePointCase {
    int penWidth;
    int markerRadius;
};

class LonePointTest : public ChartFixture, public ::testing::WithParamInterface<LonePointCase> {};

// A curve of one point has no line to draw; the point itself is drawn, and ringed when the
// markers are on.
TEST_P(LonePointTest, ALonePointIsDrawn) {
    const LonePointCase& c = GetParam();
    SizePlot(101, 100);
    LoadNumeric({50}, {0}, 0.0f, 100.0f, 100);
    chart->SetAutoRefresh(false);
    chart->SetCurveRange(0, -100, 100);
    chart->SetCurveColor(0, kRed);
    chart->SetCurvePen(c.penWidth, kPenSolid);
    chart->SetXTickStep(1000.0f);
    chart->SetYRange(0.0f, 100.0f);
    chart->SetYTickStep(100.0f);
    chart->SetMarkerRadius(c.markerRadius);
    chart->SetAutoRefresh(true);
    const GdiRect pane = CurveArea();
    const int x = Plot().left + 50;
    const int y = ValueToY(0.0f, pane, -100.0f, ValueScale(pane, -100.0f, 100.0f));
    EXPECT_EQ(PixelAt(x, y), kRed);
    int red = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            red += PixelAt(x + dx, y + dy) == kRed ? 1 : 0;
    // The dot covers at most the pen's square; the ring adds a dozen pixels and more around it.
    if (c.markerRadius > 0) {
        EXPECT_GE(red, c.penWidth * c.penWidth + 10);
    } else {
        EXPECT_LE(red, c.penWidth * c.penWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Pens, LonePointTest,
                         ::testing::Values(LonePointCase{1, 0}, LonePointCase{2, 0},
                                           LonePointCase{2, 3}, LonePointCase{1, 3}));

TEST_F(RenderTest, ReadoutBoxesEndAtThePlotsRightEdge) {
    SizePlot(600, 100);
    LoadSeries(
        10, [](int i) { return i * 1.25f; }, 9.0f, 9, 2);
    chart->SetCurveName(0, u"Noise", u"dB");
    chart->SetReadoutDecimals(0, 2);
    chart->SetCurveName(-1, u"X", u"s");
    chart->SelectPoint(4);
    const GdiRect plot = Plot();
    // Unnamed curve 1 is named by its slot number + 1: a box for the digit "2".
    const std::vector<CurveReadout> curves{{QStringLiteral("5.00 dB"), QStringLiteral("Noise")},
                                           {QStringLiteral("5 ")}};
    EXPECT_TRUE(ReadoutShows(QStringLiteral("4 s"), curves, QStringLiteral("X")));
    const ReadoutBoxes boxes =
        ExpectedReadoutBoxes(QStringLiteral("4 s"), curves, QStringLiteral("X"));
    const GdiRect& last = boxes.values[1];
    EXPECT_EQ(last.right, plot.right);
    EXPECT_EQ(last.bottom, plot.top - 1 - 4);
    EXPECT_EQ(last.top, last.bottom - 14 - 2);
    EXPECT_EQ(boxes.value.left, boxes.caption.right + 1);
    EXPECT_EQ(boxes.names[0].left, boxes.value.right + 1);
    // Value boxes are white with a black outline one pixel outside.
    EXPECT_EQ(PixelAt(last.left + 1, last.top + 1), kWhite);
    EXPECT_EQ(PixelAt(last.right, last.top + 3), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(last.left - 1, last.top + 3), Rgb(0, 0, 0));
    const GdiRect& name = boxes.names[1];
    EXPECT_GT(name.Width(), 4);
    EXPECT_EQ(PixelAt(name.left, name.top), Rgb(220, 220, 250));
    EXPECT_EQ(PixelAt(name.left - 1, name.top), Rgb(0, 0, 0));

    // Fixed widths size the boxes by character counts instead.
    chart->SetFixedReadoutWidths(true);
    const std::array<int, 3> widths{12, 3, 20};
    chart->SetReadoutWidths(widths);
    const std::vector<int> fixed{12, 3, 20};
    const ReadoutBoxes sized =
        ExpectedReadoutBoxes(QStringLiteral("4 s"), curves, QStringLiteral("X"), fixed);
    EXPECT_EQ(sized.value.Width(), 12 * 7 + 4);
    EXPECT_EQ(sized.values[0].Width(), 3 * 7 + 4);
    EXPECT_EQ(sized.values[1].Width(), 20 * 7 + 4);
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("4 s"), {curves[0], curves[1]}, QStringLiteral("X"), fixed));
}

TEST_F(RenderTest, EmptyChartDrawsFrameAndAxesOnly) {
    SizePlot(200, 100);
    chart->SetDataSize(1, 0);
    chart->SetAutoRefresh(true);
    const GdiRect plot = Plot();
    EXPECT_EQ(PixelAt(plot.left - 1, plot.top - 1), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(plot.right, plot.bottom), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(plot.left + 3, plot.top + 3), kWhite);
    // The readout band holds nothing but background.
    for (int x = plot.left; x < plot.right; x += 7) {
        EXPECT_EQ(PixelAt(x, plot.top - 10), Rgb(192, 192, 192));
    }
}

TEST_F(RenderTest, SeparatePanesAreFilledAndSeparated) {
    SizePlot(200, 120);
    LoadSeries(
        10, [](int) { return 0.0f; }, 9.0f, 9, 2);
    chart->SetCurveBkColor(0, Rgb(0, 0, 64));
    chart->SetCurveBkColor(1, Rgb(0, 64, 0));
    chart->SetSeparatePanes(true);
    const PlotLayout layout = Layout(2, true);
    const GdiRect& top = layout.panes[0];
    const GdiRect& bottom = layout.panes[1];
    EXPECT_EQ(bottom.top, top.bottom + 2);
    EXPECT_EQ(bottom.bottom, CurveArea().bottom);
    EXPECT_EQ(PixelAt(top.left + 1, top.top + 1), Rgb(0, 0, 64));
    EXPECT_EQ(PixelAt(bottom.left + 1, bottom.bottom - 1), Rgb(0, 64, 0));
    EXPECT_EQ(PixelAt(top.left + 1, top.bottom), Rgb(128, 0, 0));
    EXPECT_EQ(PixelAt(top.right, top.bottom + 1), Rgb(128, 0, 0));
}

TEST_F(RenderTest, LimitLinesKeepTheirDashesInsideTheRange) {
    SizePlot(200, 100);
    LoadSeries(
        10, [](int) { return -200.0f; }, 9.0f, 9);
    chart->SetCurveRange(0, 0, 100);
    chart->SetLimitLines(0, {50.0f, 150.0f}, {Rgb(0, 0, 255), Rgb(0, 255, 0)},
                         {kPenDash, kPenSolid});
    chart->EnableLimitLines(0, true, true);
    const GdiRect pane = CurveArea();
    const int y = ValueToY(50.0f, pane, 0.0f, ValueScale(pane, 0.0f, 100.0f));
    for (int i = 0; i < 48; ++i) {
        const bool on = i % 24 < 18;
        EXPECT_EQ(PixelAt(pane.left + i, y) == Rgb(0, 0, 255), on) << i;
    }
    // 150 lies outside 0..100: the second line is not drawn anywhere.
    for (int row = pane.top; row < pane.bottom; ++row) {
        EXPECT_NE(PixelAt(pane.left + 30, row), Rgb(0, 255, 0));
    }
}

// A limit value that is not a number lies in no range: the image is exactly the one without
// limit lines (no stray line along row 0 or anywhere else).
TEST_F(RenderTest, NaNLimitLinesDrawNothing) {
    SizePlot(200, 100);
    LoadSeries(
        10, [](int i) { return 10.0f * static_cast<float>(i); }, 9.0f, 9);
    chart->SetCurveRange(0, 0, 100);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    chart->SetLimitLines(0, {nan, -nan}, {Rgb(0, 0, 255), Rgb(0, 255, 0)}, {kPenSolid, kPenDash});
    const QImage without = chart->BackBuffer().copy();
    chart->EnableLimitLines(0, true, true);
    EXPECT_EQ(chart->BackBuffer(), without);
}

class SameColumnTest : public ChartFixture, public ::testing::WithParamInterface<int> {};

// Points 1 and 2 share column 50; point 2 jumps to 90. Whether or not a point is marked, the
// column keeps its peak: it is drawn from point 1's row up to point 2's, and the line to point
// 3 leaves from point 2.
TEST_P(SameColumnTest, APointInItsPredecessorsColumnKeepsItsPeak) {
    SizePlot(101, 100);
    LoadNumeric({0, 50, 50, 100}, {0, 0, 90, 0}, 0.0f, 100.0f, 100);
    chart->SetCurveRange(0, -100, 100);
    chart->SetCurveColor(0, kRed);
    chart->SetXTickStep(1000.0f);
    chart->SetYRange(0.0f, 100.0f);
    chart->SetYTickStep(100.0f);
    if (GetParam() >= 0)
        chart->SelectPoint(GetParam());
    const GdiRect pane = CurveArea();
    const float q = ValueScale(pane, -100.0f, 100.0f);
    const int zero = ValueToY(0.0f, pane, -100.0f, q);
    const int ninety = ValueToY(90.0f, pane, -100.0f, q);
    const int x = Plot().left + 50;
    // Column 50 between the two values, clear of the marked triangle (8 rows above its point).
    int red = 0;
    for (int y = ninety + 1; y < zero - 10; ++y)
        red += PixelAt(x, y) == kRed ? 1 : 0;
    EXPECT_EQ(red, zero - 10 - ninety - 1);
    EXPECT_NE(PixelAt(x + 25, zero), kRed);  // no flat line from point 1 to point 3
}

INSTANTIATE_TEST_SUITE_P(Marks, SameColumnTest, ::testing::Values(-1, 1, 2));

// Two-line labels: the time (after the last space) on the top line, the date below it.
TEST_F(RenderTest, TwoLineLabelsPutTheTimeAboveTheDate) {
    SizePlot(400, 80);
    LoadNumeric({1718956800, 1718956860}, {0, 0}, 0.0f, 1.0f, 1);
    chart->SetAutoRefresh(false);
    chart->SetTimeFormat(1, u"%Y-%m-%d %H:%M");
    chart->SetXTickStep(10.0f);      // one label, at point 0
    chart->SetYRange(1.0f, 100.0f);  // no value label next to the X label
    chart->SetYTickStep(50.0f);
    chart->m_nXLabelLines = 2;
    chart->m_nBottomMargin = 32;
    chart->SetAutoRefresh(true);
    const QString label = QStringLiteral("2024-06-21 08:00");
    EXPECT_TRUE(XLabelShows(0.0f, label));
    const GdiRect box = XLabelBoxOf(0.0f, label);
    ASSERT_EQ(box.Width(), 10 * 7);  // sized by the longer part
    // Ink columns of each half of the label: "08:00" has half as many characters as
    // "2024-06-21". Ink is whatever differs from the strip's background, so the check holds
    // for any font fontconfig substitutes, antialiased or not.
    const QImage& image = chart->BackBuffer();
    const ColorRef background = PixelAt(box.right + 2, box.top);
    auto inkWidth = [&](int top, int bottom) {
        int left = INT_MAX;
        int right = INT_MIN;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
            for (int x = std::max(box.left - 10, 0); x < std::min(box.right + 10, image.width());
                 ++x) {
                if (PixelAt(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right < left ? 0 : right - left + 1;
    };
    const int middle = box.top + box.Height() / 2;
    const int upper = inkWidth(box.top, middle);
    const int lower = inkWidth(middle, box.bottom);
    EXPECT_GT(upper, 0);
    EXPECT_LT(upper * 10, lower * 7) << upper << " " << lower;
}

// Under a decimal-comma locale the chart still writes its numbers with a '.'.
TEST_F(RenderTest, LabelsAndReadoutsKeepTheDecimalPointInAnyLocale) {
    const DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no decimal-comma locale is installed";
    SizePlot(400, 100);
    LoadNumeric({0, 2, 5}, {12.25f, 56.04f, 3.0f}, 0.0f, 5.0f, 5);
    chart->SetAxisDecimals(-1, 1);
    chart->SetXTickStep(2.5f);
    chart->SetCurveName(0, u"Noise", u"dB");
    chart->SetReadoutDecimals(0, 1);
    chart->SetReadoutDecimals(-1, 2);
    chart->SelectPoint(1);
    EXPECT_TRUE(XLabelShows(0.0f, QStringLiteral("0")));
    EXPECT_TRUE(XLabelShows(2.5f, QStringLiteral("2.5")));
    EXPECT_TRUE(XLabelShows(5.0f, QStringLiteral("5")));
    EXPECT_TRUE(ReadoutShows(QStringLiteral("2.00 "),
                             {{QStringLiteral("56.0 dB"), QStringLiteral("Noise")}}));
}

// The back buffer always holds the chart (background at the top-left corner); the screen shows
// it only once the plot is 32 x 32.
TEST_F(RenderTest, PaintingCopiesTheBackBufferOnlyForAPlotOf32By32) {
    for (const auto& [w, h] : {std::pair{31, 100}, std::pair{100, 31}}) {
        SizePlot(w, h);
        ASSERT_EQ(PixelAt(2, 2), kBackground);
        const QImage small = chart->grab().toImage();
        EXPECT_NE(small.pixel(2, 2), qRgb(192, 192, 192)) << w << "x" << h;
    }
    SizePlot(32, 32);
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, chart->BackBuffer());
}

}  // namespace
}  // namespace tessaro::testing
