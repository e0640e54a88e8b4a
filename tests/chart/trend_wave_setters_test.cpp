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

TEST_P(DataSizeTest, RejectsBadCountsAndCapsPoints) {
    ASSERT_EQ(chart->SetDataSize(2, 10), 1);
    chart->SelectPoint(3);
    const SizeCase& c = GetParam();
    EXPECT_EQ(chart->SetDataSize(c.curves, c.points), c.result);
    EXPECT_EQ(chart->CurveCount(), c.expectedCurves);
    EXPECT_EQ(chart->PointCount(), c.expectedPoints);
    EXPECT_EQ(chart->Capacity(), c.expectedPoints);
    // A successful resize drops the mark; a rejected one changes nothing.
    EXPECT_EQ(chart->MarkedPoint(), c.result == 1 ? -1 : 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataSizeTest,
                         ::testing::Values(SizeCase{0, 5, 0, 2, 10}, SizeCase{9, 5, 0, 2, 10},
                                           SizeCase{1, -1, 0, 2, 10}, SizeCase{1, 0, 1, 1, 0},
                                           SizeCase{8, 65536, 1, 8, 65536},
                                           SizeCase{1, 70000, 1, 1, 65536}));

TEST_F(SettersTest, EveryCurveInUseBecomesVisibleAndFreedCurvesAreEmpty) {
    chart->SetDataSize(3, 4);
    chart->SetCurveVisible(1, false);
    chart->SetDataSize(2, 4);
    EXPECT_TRUE(chart->CurveAt(0).visible);
    EXPECT_TRUE(chart->CurveAt(1).visible);
    EXPECT_TRUE(chart->CurveAt(2).values.empty());
}

TEST_F(SettersTest, ValuesAreStoredByElementType) {
    const int types[] = {kTrendInt16, kTrendInt32, kTrendFloat};
    chart->SetDataSize(3, 4, types);
    const std::array<float, 4> in{2.6f, -40000.0f, 1e10f, -0.25f};
    for (int c = 0; c < 3; ++c) {
        chart->SetCurrentCurve(c);
        for (int i = 0; i < 4; ++i)
            chart->SetValue(i, in[static_cast<std::size_t>(i)]);
    }
    // 16-bit integers round and saturate; 32-bit ones too; floats are kept as given.
    EXPECT_EQ(chart->ValueAt(0, 0), 3.0f);
    EXPECT_EQ(chart->ValueAt(0, 1), -32768.0f);
    EXPECT_EQ(chart->ValueAt(1, 2), 2147483647.0f);
    EXPECT_EQ(chart->ValueAt(1, 1), -40000.0f);
    EXPECT_EQ(chart->ValueAt(2, 3), -0.25f);
    EXPECT_EQ(chart->CurveAt(0).values.size(), 6u * 2u);  // capacity + 2 elements
    EXPECT_EQ(chart->CurveAt(2).values.size(), 6u * 4u);
}

TEST_F(SettersTest, IndexesBeyondTheBuffersAreIgnored) {
    const int types[] = {kTrendFloat};
    chart->SetDataSize(1, 4, types);
    chart->SetCurrentCurve(0);
    chart->SetValue(5, 7.0f);  // capacity + 1: the last element
    chart->SetValue(6, 8.0f);
    chart->SetValue(-1, 9.0f);
    chart->SetXValue(5, 11);
    chart->SetXValue(6, 12);
    EXPECT_EQ(chart->ValueAt(0, 5), 7.0f);
    EXPECT_EQ(chart->ValueAt(0, 6), 0.0f);
    chart->SetTimeFormat(0, nullptr);
    EXPECT_EQ(chart->XValueAt(5), 11.0f);
    EXPECT_EQ(chart->XValueAt(6), 0.0f);
}

TEST_F(SettersTest, ResizingKeepsTypesAndContentsOfBuffersThatKeepTheirSize) {
    const int types[] = {kTrendFloat};
    chart->SetDataSize(1, 4, types);
    chart->SetCurrentCurve(0);
    chart->SetValue(2, 5.5f);
    chart->SetDataSize(1, 4);  // no types given: the curve stays float
    EXPECT_EQ(chart->CurveAt(0).type, kTrendFloat);
    EXPECT_EQ(chart->ValueAt(0, 2), 5.5f);
    chart->SetDataSize(2, 4);  // a new curve without a type is 16-bit
    EXPECT_EQ(chart->CurveAt(1).type, kTrendInt16);
}

TEST_F(SettersTest, ClampsAndReturnsThePreviousValue) {
    chart->SetDataSize(2, 10);
    EXPECT_EQ(chart->SetMarkerRadius(11), 0);
    EXPECT_EQ(chart->MarkerRadius(), 10);
    EXPECT_EQ(chart->SetMarkerRadius(-3), 10);
    EXPECT_EQ(chart->MarkerRadius(), 0);

    chart->SetReadoutDecimals(0, 9);
    EXPECT_EQ(chart->ReadoutDecimals(0), 8);
    chart->SetReadoutDecimals(-1, -2);
    EXPECT_EQ(chart->ReadoutDecimals(-1), 0);
    chart->SetAxisDecimals(-1, 6);
    EXPECT_EQ(chart->AxisDecimals(-1), 5);
    chart->SetAxisDecimals(1, 3);
    EXPECT_EQ(chart->AxisDecimals(1), 3);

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

TEST_F(SettersTest, ReadoutWidthsTakeAtMostNine) {
    const std::array<int, 12> widths{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    chart->SetReadoutWidths(widths);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(chart->ReadoutWidth(i), i + 1);
    const std::array<int, 2> two{18, 10};
    chart->SetReadoutWidths(two);
    EXPECT_EQ(chart->ReadoutWidth(0), 18);
    EXPECT_EQ(chart->ReadoutWidth(1), 10);
    EXPECT_EQ(chart->ReadoutWidth(2), 3);
}

TEST_F(SettersTest, ReadoutWidthsAreCappedToTheBoxLimit) {
    const std::array<int, 3> widths{INT_MAX, -5, kTrendReadoutMaxChars};
    chart->SetReadoutWidths(widths);
    EXPECT_EQ(chart->ReadoutWidth(0), kTrendReadoutMaxChars);
    EXPECT_EQ(chart->ReadoutWidth(1), 0);
    EXPECT_EQ(chart->ReadoutWidth(2), kTrendReadoutMaxChars);
}

TEST_F(SettersTest, CurveIndexesOutsideTheCurveCountAreIgnored) {
    chart->SetDataSize(2, 10);
    EXPECT_EQ(chart->SetCurveTickStep(2, 5.0f), -1.0f);
    EXPECT_EQ(chart->SetCurveTickStep(-1, 5.0f), -1.0f);
    EXPECT_EQ(chart->SetCurveTickStep(1, 5.0f), 20.0f);
    EXPECT_FALSE(chart->SetCurveVisible(2, true));
    EXPECT_TRUE(chart->SetCurveVisible(1, false));

    chart->SetCurveRange(2, 0, 10);
    chart->SetCurveRange(0, 10, 0);  // maximum below minimum
    chart->SetCurveRange(0, 5, 5);
    EXPECT_EQ(chart->CurveAt(0).minimum, -200.0f);
    EXPECT_EQ(chart->CurveAt(0).maximum, 200.0f);
    chart->SetCurveRange(0, 0, 10);
    EXPECT_EQ(chart->CurveAt(0).maximum, 10.0f);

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

TEST_F(SettersTest, NamesAreCutAndANullTextIsKept) {
    chart->SetDataSize(1, 3);
    chart->SetCurveName(0, u"Sound level meter", u"decibels A");
    EXPECT_EQ(chart->CurveAt(0).name, QStringLiteral("Sound leve"));
    EXPECT_EQ(chart->CurveAt(0).unit, QStringLiteral("decibels"));
    chart->SetCurveName(0, nullptr, u"dB");
    EXPECT_EQ(chart->CurveAt(0).name, QStringLiteral("Sound leve"));
    EXPECT_EQ(chart->CurveAt(0).unit, QStringLiteral("dB"));
    chart->SetCurveName(3, u"x", u"y");  // not in use
    EXPECT_TRUE(chart->CurveAt(3).name.isEmpty());
}

TEST_F(SettersTest, MarginsFollowTheTitlesSetting) {
    SizePlot(300, 200);
    EXPECT_EQ(chart->LeftMargin(), 42);
    EXPECT_EQ(chart->RightMargin(), 42);
    EXPECT_EQ(chart->PlotRect(), (GdiRect{43, 27, 343, 227}));
    chart->SetShowTitles(true);  // 8 and 5 characters plus the title height
    EXPECT_EQ(chart->LeftMargin(), 8 * 7 + 18);
    EXPECT_EQ(chart->RightMargin(), 5 * 7 + 18);
    EXPECT_EQ(chart->PlotRect().left, 75);
}

TEST_F(SettersTest, BatchedSettersDrawOnceWhenAutoRefreshReturns) {
    SizePlot(200, 100);
    const GdiRect plot = chart->PlotRect();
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
    EXPECT_TRUE(chart->ScrollBarShown());
    chart->SetXRange(5, 5);
    chart->SetXRange(50, 10);
    EXPECT_EQ(chart->ScrollInfo().rangeMax, 98);
    // A window as wide as the range hides the scroll bar and starts at the minimum.
    chart->SetXRange(7.9f, 27.0f);
    EXPECT_FALSE(chart->ScrollBarShown());
    EXPECT_EQ(chart->ViewStart(), 7);
    EXPECT_EQ(chart->LineStep(), 1);
}

TEST_F(SettersTest, ScrollScaleAndPageForAWideRange) {
    SizePlot(600, 200);
    LoadSeries(
        40001, [](int) { return 0.0f; }, 40000.0f, 1000);
    EXPECT_FLOAT_EQ(chart->ScrollScale(), 40000.0f / 32767.0f);
    EXPECT_EQ(chart->ScrollInfo().page, 819);
    EXPECT_EQ(chart->ScrollBar()->pageStep(), 819);
    EXPECT_TRUE(chart->ScrollBarShown());
    // The scroll bar lies along the plot's bottom edge and takes its height off the plot.
    const QRect bar = chart->ScrollBar()->geometry();
    EXPECT_EQ(bar.left(), chart->PlotRect().left);
    EXPECT_EQ(bar.width(), chart->PlotRect().Width());
    EXPECT_EQ(bar.bottom() + 1, chart->PlotRect().bottom);
    EXPECT_EQ(chart->PlotHeight(), chart->PlotRect().Height() - 16);
}

}  // namespace
}  // namespace tessaro::testing
