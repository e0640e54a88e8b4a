#include <array>
#include <climits>

#include <QScrollBar>

#include "chart/trend_labels.h"
#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

using SettersTest = ChartFixture;

struct SizeCase {
    int curves, points, result, expectedCurves, expectedPoints;
};

class DataSizeTest : public ChartFixture, public ::testing::WithParamInterface<SizeCase> {};

// The curves in use answer SetCurveVisible; the points are what the owner can show and select.
TEST_P(DataSizeTest, RejectsBadCountsAndCapsPoints) {
    ASSERT_EQ(chart->SetDataSize(2, 10), 1);
    chart->SelectPoint(3);
    const SizeCase& c = GetParam();
    EXPECT_EQ(chart->SetDataSize(c.curves, c.points), c.result);
    // A successful resize drops the mark; a rejected one changes nothing.
    EXPECT_EQ(chart->MarkedPoint(), c.result == 1 ? -1 : 3);
    for (int curve = 0; curve < kTrendMaxCurves; ++curve) {
        // Every curve in use is visible; SetCurveVisible answers false for the others.
        EXPECT_EQ(chart->SetCurveVisible(curve, true), curve < c.expectedCurves) << curve;
    }
    // Selecting far past the end lands on the last point.
    chart->SelectPoint(1 << 20);
    EXPECT_EQ(chart->MarkedPoint(), c.expectedPoints - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataSizeTest,
                         ::testing::Values(SizeCase{0, 5, 0, 2, 10}, SizeCase{9, 5, 0, 2, 10},
                                           SizeCase{1, -1, 0, 2, 10}, SizeCase{1, 0, 1, 1, 0},
                                           SizeCase{8, 65536, 1, 8, 65536},
                                           SizeCase{1, 70000, 1, 1, 65536}));

// Data of `curves` curves with the given element types, all points in view, ready to be read
// back through the readout band of a selected point.
class StoredValuesTest : public ChartFixture {
protected:
    void Load(std::span<const int> types, int points) {
        SizePlot(600, 100);
        chart->SetAutoRefresh(false);
        chart->SetDataSize(static_cast<int>(types.size()), points, types);
        chart->SetTimeFormat(0, nullptr);
        for (int i = 0; i < points; ++i)
            chart->SetXValue(i, i);
        for (int c = 0; c < static_cast<int>(types.size()); ++c)
            chart->SetReadoutDecimals(c, 2);
        Show(points);
    }
    // Lays the X range over the points again (as owners do after SetDataSize) and redraws.
    void Show(int points) {
        chart->SetXRange(0, std::max(points - 1, 1));
        chart->SetViewWidth(std::max(points - 1, 1));
        chart->SetAutoRefresh(true);
    }
};

TEST_F(StoredValuesTest, ValuesAreStoredByElementType) {
    const int types[] = {kTrendInt16, kTrendInt32, kTrendFloat};
    Load(types, 4);
    const std::array<float, 4> in{2.6f, -40000.0f, 1e10f, -0.25f};
    for (int c = 0; c < 3; ++c) {
        chart->SetCurrentCurve(c);
        for (int i = 0; i < 4; ++i)
            chart->SetValue(i, in[static_cast<std::size_t>(i)]);
    }
    // 16-bit integers round and saturate; 32-bit ones too (INT_MAX reads back as the nearest
    // float); floats are kept as given.
    const std::array<std::array<const char*, 3>, 4> shown{{
        {"3.00 ", "3.00 ", "2.60 "},
        {"-32768.00 ", "-40000.00 ", "-40000.00 "},
        {"32767.00 ", "2147483648.00 ", "10000000000.00 "},
        {"0.00 ", "0.00 ", "-0.25 "},
    }};
    for (int i = 0; i < 4; ++i) {
        chart->SelectPoint(i);
        const auto& row = shown[static_cast<std::size_t>(i)];
        EXPECT_TRUE(ReadoutShows(QString::number(i) + u' ', {{QString::fromLatin1(row[0])},
                                                             {QString::fromLatin1(row[1])},
                                                             {QString::fromLatin1(row[2])}}))
            << "point " << i;
    }
}

// Each buffer holds capacity + 2 elements: writes up to that are taken quietly, writes beyond
// are ignored, and neither shows in any point.
TEST_F(StoredValuesTest, IndexesBeyondTheBuffersAreIgnored) {
    const int types[] = {kTrendFloat};
    Load(types, 4);
    chart->SetCurrentCurve(0);
    for (int i = 0; i < 4; ++i)
        chart->SetValue(i, 10.0f + static_cast<float>(i));
    chart->SetValue(5, 7.0f);  // capacity + 1: the last element
    chart->SetValue(6, 8.0f);
    chart->SetValue(-1, 9.0f);
    chart->SetXValue(5, 11);
    chart->SetXValue(6, 12);
    chart->SetXValue(-1, 13);
    Show(4);
    for (int i = 0; i < 4; ++i) {
        chart->SelectPoint(i);
        EXPECT_TRUE(
            ReadoutShows(QString::number(i) + u' ', {{QStringLiteral("%1.00 ").arg(10 + i)}}))
            << "point " << i;
    }
}

TEST_F(StoredValuesTest, ResizingKeepsTypesAndContentsOfBuffersThatKeepTheirSize) {
    const int types[] = {kTrendFloat};
    Load(types, 4);
    chart->SetCurrentCurve(0);
    chart->SetValue(2, 5.5f);
    chart->SetDataSize(1, 4);  // no types given: the curve stays float and keeps its values
    chart->SetAutoRefresh(false);
    for (int i = 0; i < 4; ++i)
        chart->SetXValue(i, i);
    Show(4);
    chart->SelectPoint(2);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("2 "), {{QStringLiteral("5.50 ")}}));

    chart->SetDataSize(2, 4);  // a new curve without a type is 16-bit
    chart->SetAutoRefresh(false);
    for (int i = 0; i < 4; ++i)
        chart->SetXValue(i, i);
    chart->SetReadoutDecimals(1, 2);
    chart->SetCurrentCurve(1);
    chart->SetValue(2, 2.6f);
    Show(4);
    chart->SelectPoint(2);
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("2 "), {{QStringLiteral("5.50 ")}, {QStringLiteral("3.00 ")}}));
}

TEST_F(StoredValuesTest, EveryCurveInUseBecomesVisibleAndFreedCurvesStartEmpty) {
    const int types[] = {kTrendFloat, kTrendFloat, kTrendFloat};
    Load(types, 4);
    chart->SetCurrentCurve(2);
    for (int i = 0; i < 4; ++i)
        chart->SetValue(i, 7.0f);
    chart->SetCurveVisible(1, false);
    chart->SetDataSize(2, 4);
    EXPECT_TRUE(chart->SetCurveVisible(0, true));
    EXPECT_TRUE(chart->SetCurveVisible(1, true));
    // Slot 2 was freed: taken into use again it holds zeros, not its old values.
    chart->SetDataSize(3, 4, types);
    chart->SetAutoRefresh(false);
    for (int i = 0; i < 4; ++i)
        chart->SetXValue(i, i);
    chart->SetReadoutDecimals(2, 2);
    Show(4);
    chart->SelectPoint(1);
    EXPECT_TRUE(ReadoutShows(
        QStringLiteral("1 "),
        {{QStringLiteral("0.00 ")}, {QStringLiteral("0.00 ")}, {QStringLiteral("0.00 ")}}));
}

TEST_F(StoredValuesTest, ReadoutDecimalsAreClampedToEight) {
    const int types[] = {kTrendFloat};
    Load(types, 4);
    chart->SetCurrentCurve(0);
    chart->SetValue(2, 1.5f);
    chart->SetReadoutDecimals(0, 9);
    chart->SetReadoutDecimals(-1, -2);  // the X readout: no decimals
    chart->SelectPoint(2);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("2 "), {{QStringLiteral("1.50000000 ")}}));
}

TEST_F(SettersTest, ClampsAndReturnsThePreviousValue) {
    chart->SetDataSize(2, 10);
    EXPECT_EQ(chart->SetMarkerRadius(11), 0);
    EXPECT_EQ(chart->SetMarkerRadius(-3), 10);  // 11 was stored as 10
    EXPECT_EQ(chart->SetMarkerRadius(2), 0);    // -3 was stored as 0

    EXPECT_EQ(chart->SetAxisCurve(5, 1), -1);  // side 5 is the right side
    EXPECT_EQ(chart->SetAxisCurve(1, 0), 1);
    EXPECT_EQ(chart->SetAxisCurve(-4, 1), -1);  // the left side

    chart->SetViewWidth(0);
    EXPECT_EQ(chart->ViewWidth(), 1);
    chart->SetViewWidth(-50);
    EXPECT_EQ(chart->ViewWidth(), 1);

    EXPECT_EQ(chart->SetXTickStep(5.0f), 10.0f);
    EXPECT_EQ(chart->SetYTickStep(4.0f), 20.0f);
    EXPECT_TRUE(chart->SetSeparatePanes(false) == false);
    EXPECT_FALSE(chart->SetSeparatePanes(true));
    EXPECT_TRUE(chart->SetSeparatePanes(false));
    EXPECT_FALSE(chart->SetFixedReadoutWidths(true));
    EXPECT_TRUE(chart->SetFixedReadoutWidths(false));
    EXPECT_TRUE(chart->SetAutoRefresh(true));
}

// X axis decimals are clamped to 5: a tick at 1/3 reads 0.33333.
TEST_F(SettersTest, XAxisDecimalsAreClampedToFive) {
    SizePlot(400, 80);
    LoadNumeric({0, 1, 2}, {0, 0, 0}, 0.0f, 2.0f, 2);
    chart->SetYRange(0.0f, 100.0f);  // value labels only at the ends, clear of the X labels
    chart->SetYTickStep(100.0f);
    chart->SetXTickStep(1.0f / 3.0f);
    chart->SetAxisDecimals(-1, 6);
    const std::vector<float> ticks = TickValues(0.0f, 2.0f, 1.0f / 3.0f);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_TRUE(XLabelShows(ticks[1], QStringLiteral("0.33333")));
}

// A curve's axis decimals write its value labels in separate panes: "%.3f" of 1/3 is 0.333.
TEST_F(SettersTest, CurveAxisDecimalsWriteTheCurvesValueLabels) {
    SizePlot(300, 300);
    LoadSeries(
        10, [](int) { return 0.0f; }, 9.0f, 9, 2);
    chart->SetSeparatePanes(true);
    chart->SetCurveRange(1, 0.0f, 1.0f);
    chart->SetCurveTickStep(1, 1.0f / 3.0f);
    chart->SetAxisDecimals(1, 3);
    const GdiRect pane = Layout(2, true).panes[1];
    const float third = TickValues(0.0f, 1.0f, 1.0f / 3.0f).at(1);
    const int y = ValueToY(third, pane, 0.0f, ValueScale(pane, 0.0f, 1.0f));
    GdiRect box;
    box.right = pane.left - kCharWidth / 2 - 1;
    box.left = box.right - 5 * kCharWidth;
    box.top = y - kCharHeight / 2;
    box.bottom = box.top + kCharHeight;
    EXPECT_TRUE(BoxShows(box, QStringLiteral("0.333"), Qt::AlignRight | Qt::AlignVCenter,
                         kBackground, kBlack));
}

// Fixed readout widths size the value boxes: the X value box, then slots 0..7, nine at most.
TEST_F(SettersTest, ReadoutWidthsTakeAtMostNine) {
    SizePlot(1200, 100);
    LoadSeries(
        4, [](int) { return 0.0f; }, 3.0f, 3, 8);
    chart->SetFixedReadoutWidths(true);
    const std::array<int, 12> widths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    chart->SetReadoutWidths(widths);
    std::vector<CurveReadout> curves(8, CurveReadout{QStringLiteral("0 ")});
    EXPECT_TRUE(ReadoutShows(QStringLiteral("0 "), curves, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}));

    const std::array<int, 2> two{18, 10};
    chart->SetReadoutWidths(two);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("0 "), curves, {}, {18, 10, 3, 4, 5, 6, 7, 8, 9}));
}

// A width of INT_MAX is taken as the largest box there is, not one that wraps around: the last
// value box spans the whole band left of its right edge.
TEST_F(SettersTest, ReadoutWidthsAreCappedToTheBoxLimit) {
    SizePlot(300, 100);
    LoadSeries(
        4, [](int) { return 0.0f; }, 3.0f, 3, 2);
    chart->SetFixedReadoutWidths(true);
    const std::array<int, 3> widths{INT_MAX, -5, kTrendReadoutMaxChars};
    chart->SetReadoutWidths(widths);
    const ReadoutBoxes boxes =
        ExpectedReadoutBoxes(QStringLiteral("0 "), {{QStringLiteral("0 ")}, {QStringLiteral("0 ")}},
                             {}, {kTrendReadoutMaxChars, 1, kTrendReadoutMaxChars});
    const GdiRect last = boxes.values[1];
    ASSERT_EQ(last.right, Plot().right);
    ASSERT_LT(last.left, 0);
    for (int x = 0; x < last.right; ++x)
        ASSERT_EQ(PixelAt(x, last.top), kWhite) << x;
    EXPECT_EQ(PixelAt(last.right, last.top), kBlack);
}

TEST_F(SettersTest, CurveIndexesOutsideTheCurveCountAreIgnored) {
    chart->SetDataSize(2, 10);
    EXPECT_EQ(chart->SetCurveTickStep(2, 5.0f), -1.0f);
    EXPECT_EQ(chart->SetCurveTickStep(-1, 5.0f), -1.0f);
    EXPECT_EQ(chart->SetCurveTickStep(1, 5.0f), 20.0f);
    EXPECT_FALSE(chart->SetCurveVisible(2, true));
    EXPECT_TRUE(chart->SetCurveVisible(1, false));

    EXPECT_EQ(chart->SetCurrentCurve(5), 0);  // invalid: back to 0
    EXPECT_EQ(chart->SetCurrentCurve(1), 0);
    EXPECT_EQ(chart->SetCurrentCurve(0), 1);

    // Colours belong to slots, in use or not.
    EXPECT_EQ(chart->SetCurveColor(7, Rgb(1, 2, 3)), Rgb(0, 0, 128));
    EXPECT_EQ(chart->SetCurveColor(8, Rgb(1, 2, 3)), 0u);
    EXPECT_EQ(chart->SetCurveBkColor(-1, Rgb(1, 2, 3)), 0u);
    EXPECT_EQ(chart->SetCurveBkColor(6, Rgb(1, 2, 3)), Rgb(255, 255, 255));
    EXPECT_EQ(chart->SetPlotBkColor(Rgb(0, 0, 0)), Rgb(255, 255, 255));
}

// A flat curve at 10 shows which range its curve has: the middle rows for -200..200, the top
// row for 0..10.
TEST_F(SettersTest, InvalidCurveRangesAreIgnored) {
    SizePlot(200, 101);
    LoadSeries(
        10, [](int) { return 10.0f; }, 9.0f, 9);
    const GdiRect area = CurveArea();
    const int x = area.left + 100;
    const int defaultRow = ValueToY(10.0f, area, -200.0f, ValueScale(area, -200.0f, 200.0f));
    ASSERT_EQ(PixelAt(x, defaultRow), kCurveColors[0]);
    chart->SetCurveRange(2, 0, 10);  // not in use
    chart->SetCurveRange(0, 10, 0);  // maximum below minimum
    chart->SetCurveRange(0, 5, 5);
    EXPECT_EQ(PixelAt(x, defaultRow), kCurveColors[0]);
    chart->SetCurveRange(0, 0, 10);
    EXPECT_EQ(PixelAt(x, area.top), kCurveColors[0]);
    EXPECT_NE(PixelAt(x, defaultRow), kCurveColors[0]);
}

TEST_F(SettersTest, NamesAreCutAndANullTextIsKept) {
    SizePlot(600, 100);
    LoadSeries(
        3, [](int) { return 0.0f; }, 2.0f, 2);
    chart->SetCurveName(0, u"Sound level meter", u"decibels A");
    chart->SelectPoint(1);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("1 "),
                             {{QStringLiteral("0 decibels"), QStringLiteral("Sound leve")}}));
    chart->SetCurveName(0, nullptr, u"dB");
    EXPECT_TRUE(ReadoutShows(QStringLiteral("1 "),
                             {{QStringLiteral("0 dB"), QStringLiteral("Sound leve")}}));
    chart->SetCurveName(3, u"x", u"y");  // not in use: slot 3 keeps no name
    LoadSeries(
        3, [](int) { return 0.0f; }, 2.0f, 2, 4);
    chart->SelectPoint(1);
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("1 "), {{QStringLiteral("0 dB"), QStringLiteral("Sound leve")},
                                            {QStringLiteral("0 ")},
                                            {QStringLiteral("0 ")},
                                            {QStringLiteral("0 ")}}));
}

// The frame lies one pixel outside the plot; the margins around it follow the titles setting.
TEST_F(SettersTest, MarginsFollowTheTitlesSetting) {
    SizePlot(300, 200);
    EXPECT_EQ(PlotSideMargins(false, kCharWidth, 18), (SideMargins{42, 42}));
    EXPECT_EQ(Plot(), (GdiRect{43, 27, 343, 227}));
    auto frameAt = [&](int left, int right) {
        EXPECT_EQ(PixelAt(left - 1, 100), kBlack);
        EXPECT_EQ(PixelAt(left - 2, 100), kBackground);
        EXPECT_EQ(PixelAt(left, 100), kWhite);
        EXPECT_EQ(PixelAt(right, 100), kBlack);
        EXPECT_EQ(PixelAt(right + 1, 100), kBackground);
        EXPECT_EQ(PixelAt(right - 1, 100), kWhite);
    };
    frameAt(43, 343);
    EXPECT_EQ(PixelAt(100, 26), kBlack);
    EXPECT_EQ(PixelAt(100, 25), kBackground);
    EXPECT_EQ(PixelAt(100, 227), kBlack);
    EXPECT_EQ(PixelAt(100, 228), kBackground);

    chart->SetShowTitles(true);  // 8 and 5 characters plus the title height
    const SideMargins titled = PlotSideMargins(true, kCharWidth, 18);
    EXPECT_EQ(titled, (SideMargins{8 * 7 + 18, 5 * 7 + 18}));
    frameAt(titled.left + 1, chart->width() - titled.right - 1);
}

TEST_F(SettersTest, BatchedSettersDrawOnceWhenAutoRefreshReturns) {
    SizePlot(200, 100);
    const GdiRect plot = Plot();
    EXPECT_EQ(PixelAt(plot.left + 5, plot.top + 1), Rgb(255, 255, 255));
    chart->SetAutoRefresh(false);
    chart->SetPlotBkColor(Rgb(0, 64, 0));
    EXPECT_EQ(PixelAt(plot.left + 5, plot.top + 1), Rgb(255, 255, 255));
    chart->SetAutoRefresh(true);
    EXPECT_EQ(PixelAt(plot.left + 5, plot.top + 1), Rgb(0, 64, 0));
}

TEST_F(SettersTest, XRangeNeedsAMaximumAboveTheMinimum) {
    SizePlot(200, 100);
    LoadSeries(
        100, [](int) { return 0.0f; }, 99.0f, 20);
    EXPECT_TRUE(ScrollBarShown());
    // Range 0..98 in scroll units with a page of 20: the thumb reaches 79.
    EXPECT_EQ(ScrollBar()->maximum(), ScrollPositionLimit(0, 98, 20));
    chart->SetXRange(5, 5);
    chart->SetXRange(50, 10);
    EXPECT_EQ(ScrollBar()->maximum(), 79);
    // A window as wide as the range hides the scroll bar and starts at the minimum.
    chart->SetXRange(7.9f, 27.0f);
    EXPECT_FALSE(ScrollBarShown());
    EXPECT_EQ(chart->ViewStart(), 7);
}

TEST_F(SettersTest, ScrollScaleAndPageForAWideRange) {
    SizePlot(600, 200);
    LoadSeries(
        40001, [](int) { return 0.0f; }, 40000.0f, 1000);
    EXPECT_TRUE(ScrollBarShown());
    EXPECT_EQ(ScrollBar()->pageStep(), 819);
    // The thumb moves in units of 40000 / 32767 X positions.
    ScrollBar()->setSliderPosition(1000);
    EXPECT_EQ(chart->ViewStart(), TruncToInt(1000 * (40000.0f / 32767.0f)));
    // The scroll bar lies along the plot's bottom edge and takes its height off the plot: the
    // flat curve at 0 runs along the middle row of what is left.
    const GdiRect plot = Plot();
    const QRect bar = ScrollBar()->geometry();
    EXPECT_EQ(bar.left(), plot.left);
    EXPECT_EQ(bar.width(), plot.Width());
    EXPECT_EQ(bar.bottom() + 1, plot.bottom);
    const GdiRect area = CurveArea();
    ASSERT_EQ(area.Height(), plot.Height() - 16);
    const int row = ValueToY(0.0f, area, -200.0f, ValueScale(area, -200.0f, 200.0f));
    EXPECT_EQ(PixelAt(plot.left + 300, row), kCurveColors[0]);
    EXPECT_NE(PixelAt(plot.left + 300, row + 1), kCurveColors[0]);
}

}  // namespace
}  // namespace tessaro::testing
