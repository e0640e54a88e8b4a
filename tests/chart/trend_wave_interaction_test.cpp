#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "chart/trend_geometry.h"
#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

using InteractionTest = ChartFixture;

struct OwnerCase {
    int px;  // offset from the plot's left edge
    int index;
    int snapped;  // offset of the snapped column
};

class HitTestPointTest : public InteractionTest, public ::testing::WithParamInterface<OwnerCase> {};

// Points at X 0, 10, 20 (twice) and 60 on a plot of one pixel per X unit. The crosshair snaps
// to the column of the point the mouse is over; a double click reports that point.
TEST_P(HitTestPointTest, EachPointOwnsTheColumnsUpToTheNextOne) {
    SizePlot(101, 80);
    LoadNumeric({0, 10, 20, 20, 60}, {0, 0, 0, 0, 0}, 0.0f, 100.0f, 100);
    const OwnerCase& c = GetParam();
    const GdiRect plot = Plot();
    const int row = plot.top + 13;  // clear of the grid's rows and dotted columns
    MoveMouse(plot.left + c.px, row);
    if (c.index >= 0) {
        EXPECT_EQ(CrosshairColumns(row), std::vector<int>{plot.left + c.snapped});
    } else {
        EXPECT_TRUE(CrosshairColumns(row).empty());
    }
    EXPECT_EQ(PointAt(plot.left + c.px, row), c.index);
}

INSTANTIATE_TEST_SUITE_P(Columns, HitTestPointTest,
                         ::testing::Values(OwnerCase{0, 0, 0}, OwnerCase{9, 0, 0},
                                           OwnerCase{10, 1, 10}, OwnerCase{19, 1, 10},
                                           OwnerCase{20, 3, 20}, OwnerCase{59, 3, 20},
                                           OwnerCase{60, 4, 60}, OwnerCase{100, 4, 60},
                                           OwnerCase{101, -1, 0}, OwnerCase{-1, -1, 0}));

// The crosshair is XORed into the back buffer: moving it away and back, or taking it away,
// leaves exactly the image there was.
TEST_F(InteractionTest, CrosshairDrawnTwiceLeavesTheImageUnchanged) {
    SizePlot(200, 100);
    LoadSeries(
        50, [](int i) { return i * 3.0f; }, 49.0f, 49);
    const GdiRect plot = Plot();
    const QImage rendered = chart->BackBuffer().copy();  // readout for point 0, no crosshair
    MoveMouse(plot.left, plot.top + 40);                 // point 0
    EXPECT_NE(chart->BackBuffer(), rendered);
    EXPECT_EQ(PixelAt(plot.left, plot.top + 5), kCrosshairOnWhite);
    MoveMouse(plot.left + 1, plot.bottom + 5);  // out of the plot: the crosshair goes
    EXPECT_EQ(chart->BackBuffer(), rendered);
    MoveMouse(plot.left + 1, plot.bottom + 6);  // nothing more to take away
    EXPECT_EQ(chart->BackBuffer(), rendered);

    MoveMouse(plot.left + 33, plot.top + 40);
    const QImage at33 = chart->BackBuffer().copy();
    MoveMouse(plot.left + 150, plot.top + 40);
    EXPECT_NE(chart->BackBuffer(), at33);
    MoveMouse(plot.left + 33, plot.top + 40);
    EXPECT_EQ(chart->BackBuffer(), at33);
}

TEST_F(InteractionTest, SinglePaneCrosshairIsVerticalOnlyAndFollowsTheReadout) {
    SizePlot(101, 100);
    LoadSeries(
        101, [](int i) { return static_cast<float>(i); }, 100.0f, 100);
    const GdiRect plot = Plot();
    MoveMouse(plot.left + 42, plot.top + 30);
    EXPECT_EQ(CrosshairColumns(plot.top + 30), std::vector<int>{plot.left + 42});
    EXPECT_TRUE(CrosshairRows(plot.left + 10).empty());  // no horizontal line
    EXPECT_TRUE(ReadoutShows(QStringLiteral("42 "), {{QStringLiteral("42 ")}}));
    EXPECT_EQ(PixelAt(plot.left + 42, plot.top), kCrosshairOnWhite);
    EXPECT_NE(PixelAt(plot.left + 42, plot.bottom), kCrosshairOnWhite);  // end excluded

    // Moving within the same point's columns changes nothing at all.
    const QImage before = chart->BackBuffer().copy();
    MoveMouse(plot.left + 42, plot.top + 60);
    EXPECT_EQ(chart->BackBuffer(), before);

    // Leaving the hit area takes the crosshair away; the readout keeps the point.
    MoveMouse(plot.left + 42, plot.bottom + 5);
    EXPECT_TRUE(CrosshairColumns(plot.top + 30).empty());
    EXPECT_TRUE(ReadoutShows(QStringLiteral("42 "), {{QStringLiteral("42 ")}}));
}

TEST_F(InteractionTest, SeparatePanesSnapTheCrosshairToTheCurvesValue) {
    SizePlot(101, 200);
    LoadSeries(
        101, [](int i) { return i * 1000.0f; }, 100.0f, 100, 2);
    chart->SetSeparatePanes(true);
    chart->SetCurveRange(1, 0, 100000);
    const GdiRect plot = Plot();
    const GdiRect pane = Layout(2, true).panes[1];
    MoveMouse(plot.left + 50, pane.top + 3);
    const int y = ValueToY(50000.0f, pane, 0.0f, ValueScale(pane, 0.0f, 100000.0f));
    // Column 21 is clear of the grid's dots (even columns) and the X ticks.
    EXPECT_EQ(CrosshairRows(plot.left + 21), std::vector<int>{y});
    // Curve 0 keeps the default range -200..200: values far above are clamped to its top row.
    const GdiRect top = Layout(2, true).panes[0];
    MoveMouse(plot.left + 60, top.top + 3);
    EXPECT_EQ(CrosshairRows(plot.left + 35), std::vector<int>{top.top});
    EXPECT_EQ(PixelAt(plot.left + 35, top.top), kCrosshairOnWhite);
}

// Moving from a point with a long readout to one with a short one leaves nothing of the long
// one's boxes in the band, after a mouse step as after a full render.
TEST_F(InteractionTest, ANarrowerReadoutClearsWhatTheWiderOneCovered) {
    SizePlot(400, 100);
    LoadSeries(
        10, [](int i) { return i == 3 ? 123456789.0f : 1.0f; }, 9.0f, 9);
    chart->SetCurveName(0, u"Noise", u"dB");
    chart->SetReadoutDecimals(0, 2);
    const GdiRect plot = Plot();
    const float s = PixelScale(plot.Width(), 9);
    auto column = [&](int point) { return plot.left + PointOffset(point, 0, s); };
    MoveMouse(column(3), plot.top + 13);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("3 "),
                             {{QStringLiteral("123456792.00 dB"), QStringLiteral("Noise")}}));
    MoveMouse(column(6), plot.top + 13);
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("6 "), {{QStringLiteral("1.00 dB"), QStringLiteral("Noise")}}));
    chart->SelectPoint(3);
    chart->SelectPoint(6);
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("6 "), {{QStringLiteral("1.00 dB"), QStringLiteral("Noise")}}));
}

TEST_F(InteractionTest, TheStripAboveTheScrollBarDoesNotMoveTheCrosshair) {
    SizePlot(200, 120);
    LoadSeries(
        100, [](int) { return 0.0f; }, 99.0f, 50);
    ASSERT_TRUE(ScrollBarShown());
    const GdiRect area = CurveArea();
    const int row = area.top + 5;
    MoveMouse(area.left + 30, area.bottom - 1);
    EXPECT_TRUE(CrosshairColumns(row).empty());
    MoveMouse(area.left + 30, area.bottom - 16);
    EXPECT_TRUE(CrosshairColumns(row).empty());
    MoveMouse(area.left + 30, area.bottom - 17);
    EXPECT_EQ(CrosshairColumns(row).size(), 1u);
}

TEST_F(InteractionTest, AfterScrollingTheNextMoveDrawsASingleCrosshair) {
    SizePlot(200, 120);
    LoadSeries(
        1000, [](int) { return -200.0f; }, 999.0f, 100);
    const GdiRect plot = Plot();
    const int row = plot.top + 20;
    MoveMouse(plot.left + 50, row);
    ASSERT_EQ(CrosshairColumns(row).size(), 1u);
    ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(chart->ViewStart(), 100);
    EXPECT_TRUE(CrosshairColumns(row).empty());
    MoveMouse(plot.left + 70, row);
    EXPECT_EQ(CrosshairColumns(row).size(), 1u);
    // The readout shows the point under the cursor in the new window.
    const float s = PixelScale(plot.Width(), 100);
    const int point =
        100 + OwnerOfOffset(
                  101, [&](int i) { return PointOffset(100 + i, 100, s); }, 70, plot.Width());
    EXPECT_TRUE(ReadoutShows(QString::number(point) + u' ', {{QStringLiteral("-200 ")}}));
}

struct ScrollCase {
    unsigned startPosition;  // a thumb position to start from
    int action;              // then this scroll bar action
    int position;            // thumb position for a thumb move
    int viewStart;
    bool redrawn;
};

class ScrollRequestTest : public InteractionTest,
                          public ::testing::WithParamInterface<ScrollCase> {};

// X 0..1000, window 100, line step 5.
TEST_P(ScrollRequestTest, MovesTheWindowWithinTheRange) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    const ScrollCase& c = GetParam();
    QScrollBar* bar = ScrollBar();
    bar->setSliderPosition(static_cast<int>(c.startPosition));
    const GdiRect plot = Plot();
    const int row = plot.top + 10;
    MoveMouse(plot.left + 10, row);
    ASSERT_EQ(CrosshairColumns(row).size(), 1u);
    if (c.action == QAbstractSlider::SliderMove)
        bar->setSliderPosition(c.position);
    bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(c.action));
    EXPECT_EQ(chart->ViewStart(), c.viewStart);
    EXPECT_EQ(bar->value(), c.viewStart);
    // A redraw renders a fresh image without the crosshair.
    EXPECT_EQ(CrosshairColumns(row).empty(), c.redrawn);
    EXPECT_EQ(FirstVisiblePoint(), c.viewStart);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScrollRequestTest,
    ::testing::Values(ScrollCase{0, QAbstractSlider::SliderSingleStepSub, 0, 0, false},
                      ScrollCase{3, QAbstractSlider::SliderSingleStepSub, 0, 0, true},
                      ScrollCase{0, QAbstractSlider::SliderSingleStepAdd, 0, 5, true},
                      ScrollCase{850, QAbstractSlider::SliderPageStepAdd, 0, 900, true},
                      ScrollCase{900, QAbstractSlider::SliderPageStepAdd, 0, 900, false},
                      ScrollCase{150, QAbstractSlider::SliderPageStepSub, 0, 50, true},
                      ScrollCase{10, QAbstractSlider::SliderMove, 400, 400, true},
                      // Requests the chart does not serve change nothing.
                      ScrollCase{10, QAbstractSlider::SliderToMinimum, 0, 10, false},
                      ScrollCase{10, QAbstractSlider::SliderToMaximum, 0, 10, false},
                      ScrollCase{10, QAbstractSlider::SliderNoAction, 0, 10, false}));

TEST_F(InteractionTest, ThumbTrackScalesPositionsOfWideRanges) {
    SizePlot(300, 120);
    LoadSeries(
        40001, [](int) { return 0.0f; }, 40000.0f, 1000);
    const float scale = PlanScrollBar(0.0f, 40000.0f, 1000, 40001, 0).scale;
    ASSERT_FLOAT_EQ(scale, 40000.0f / 32767.0f);
    ScrollBar()->setSliderPosition(10000);
    EXPECT_EQ(chart->ViewStart(), TruncToInt(10000 * scale));
    EXPECT_EQ(ScrollBar()->value(), 10000);
    ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ScrollBar()->value(), TruncToInt(chart->ViewStart() / scale));
}

TEST_F(InteractionTest, ScrollBarActionsGoThroughTheScrollRules) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    QScrollBar* bar = ScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(chart->ViewStart(), 100);
    EXPECT_EQ(bar->value(), 100);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(chart->ViewStart(), 105);
    EXPECT_EQ(bar->value(), 105);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);  // not a request the chart serves
    EXPECT_EQ(chart->ViewStart(), 105);
    EXPECT_EQ(bar->value(), 105);
    bar->setSliderPosition(700);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(chart->ViewStart(), 700);
}

// The chart has no reaction of its own to the wheel: neither over the plot nor over its scroll
// bar does the window move, and the bar leaves the event to the chart's parent.
TEST_F(InteractionTest, MouseWheelDoesNotPan) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    QScrollBar* bar = ScrollBar();
    bar->setSliderPosition(400);
    ASSERT_TRUE(ScrollBarShown());
    ASSERT_EQ(chart->ViewStart(), 400);
    const QPoint overBar = bar->geometry().center();
    for (const QPoint delta : {QPoint(0, -120), QPoint(0, 120), QPoint(-120, 0)}) {
        for (QWidget* target : {static_cast<QWidget*>(bar), static_cast<QWidget*>(chart)}) {
            const QPointF p = target == bar ? QPointF(bar->rect().center()) : QPointF(overBar);
            QWheelEvent event(p, target->mapToGlobal(p), QPoint(), delta, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
            EXPECT_FALSE(event.isAccepted()) << target->objectName().toStdString();
            EXPECT_EQ(chart->ViewStart(), 400);
            EXPECT_EQ(bar->value(), 400);
        }
    }
}

// X from -1000 to 0: the thumb's positions are negative and the window follows them.
TEST_F(InteractionTest, ThumbDragBelowZeroKeepsItsSign) {
    SizePlot(200, 120);
    std::vector<std::int64_t> xs;
    for (int x = -1000; x <= 0; ++x)
        xs.push_back(x);
    LoadNumeric(xs, std::vector<float>(xs.size(), 0.0f), -1000.0f, 0.0f, 100);
    QScrollBar* bar = ScrollBar();
    EXPECT_EQ(bar->minimum(), -1000);
    EXPECT_EQ(chart->ViewStart(), -1000);
    bar->setSliderPosition(-500);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(chart->ViewStart(), -500);
    EXPECT_EQ(bar->value(), -500);
    EXPECT_EQ(FirstVisiblePoint(), 500);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(chart->ViewStart(), -505);
    EXPECT_EQ(bar->value(), -505);
}

// X positions are 32-bit values: a recording stamped around 3e8 keeps its place.
TEST_F(InteractionTest, XPositionsBeyondPixelRangeScrollInPlace) {
    SizePlot(300, 120);
    constexpr int kFirst = 300000000;  // multiples of 32 are exact in single precision
    constexpr int kWidth = 20000;
    std::vector<std::int64_t> xs;
    for (int i = 0; i < 1000; ++i)
        xs.push_back(kFirst + 32 * i);
    const int last = xs.back();
    LoadNumeric(xs, std::vector<float>(xs.size(), 0.0f), static_cast<float>(kFirst),
                static_cast<float>(last), kWidth);
    ASSERT_TRUE(ScrollBarShown());
    QScrollBar* bar = ScrollBar();
    auto visibleFrom = [&](int start) {
        int first = 0;
        while (xs[static_cast<std::size_t>(first)] < start)
            ++first;
        int end = first;
        while (end < static_cast<int>(xs.size()) &&
               xs[static_cast<std::size_t>(end)] <= start + kWidth)
            ++end;
        return std::pair{first, end - 1};
    };

    // Neighbouring points share a pixel column here (32 X units are half a pixel), and the last
    // point of a column owns it: the point a click on the plot's first column reports.
    const float s = PixelScale(Plot().Width(), kWidth);
    auto ownerOfFirstColumn = [&](std::pair<int, int> run, int start) {
        return run.first +
               OwnerOfOffset(
                   run.second - run.first + 1,
                   [&](int i) {
                       return PointOffset(xs[static_cast<std::size_t>(run.first + i)], start, s);
                   },
                   0, Plot().Width());
    };

    // The thumb starts at the range's first position; the window starts within one scroll unit
    // below the minimum.
    const float scale =
        PlanScrollBar(static_cast<float>(kFirst), static_cast<float>(last), kWidth, 1000, 0).scale;
    EXPECT_LE(chart->ViewStart(), kFirst);
    EXPECT_GT(static_cast<float>(chart->ViewStart()), static_cast<float>(kFirst) - scale);
    auto run = visibleFrom(chart->ViewStart());
    EXPECT_EQ(FirstVisiblePoint(), ownerOfFirstColumn(run, chart->ViewStart()));
    EXPECT_EQ(LastVisiblePoint(), run.second);
    EXPECT_GE(run.second, run.first);

    // Right limit: a page to the right puts the window's end on the maximum. The readout's
    // point (0 so far) is pulled into the window: its first point.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(chart->ViewStart(), last - kWidth);
    EXPECT_EQ(bar->value(), TruncToXUnits((last - kWidth) / scale));
    run = visibleFrom(last - kWidth);
    EXPECT_TRUE(ReadoutShows(QString::number(xs[static_cast<std::size_t>(run.first)]) + u' ',
                             {{QStringLiteral("0 ")}}));
    EXPECT_EQ(FirstVisiblePoint(), ownerOfFirstColumn(run, last - kWidth));
    EXPECT_EQ(LastVisiblePoint(), 999);
    EXPECT_EQ(run.second, 999);

    // At the limit, another page does not move the window.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(chart->ViewStart(), last - kWidth);

    // Left limit: the minimum itself, and no further.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(chart->ViewStart(), kFirst);
    EXPECT_EQ(FirstVisiblePoint(), ownerOfFirstColumn(visibleFrom(kFirst), kFirst));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(chart->ViewStart(), kFirst);

    // Dragging the thumb to its end lands within the range.
    bar->setSliderPosition(bar->maximum());
    EXPECT_EQ(chart->ViewStart(), TruncToXUnits(static_cast<float>(bar->maximum()) * scale));
    EXPECT_GT(chart->ViewStart(), kFirst);
    EXPECT_LE(chart->ViewStart(), last);
}

struct SelectCase {
    int viewStart;  // thumb position before the selection
    int index;
    int markedPoint;
    int newViewStart;
};

class SelectPointTest : public InteractionTest, public ::testing::WithParamInterface<SelectCase> {};

// Points at X 0..1000, window 100.
TEST_P(SelectPointTest, ScrollsThePointIntoView) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    const SelectCase& c = GetParam();
    chart->SelectPoint(7);
    ScrollBar()->setSliderPosition(c.viewStart);
    ASSERT_EQ(chart->ViewStart(), c.viewStart);
    EXPECT_EQ(chart->SelectPoint(c.index), 7);
    EXPECT_EQ(chart->MarkedPoint(), c.markedPoint);
    EXPECT_EQ(chart->ViewStart(), c.newViewStart);
    if (c.markedPoint >= 0) {
        // The readout follows the selected point.
        EXPECT_TRUE(ReadoutShows(QString::number(c.markedPoint) + u' ', {{QStringLiteral("0 ")}}));
        EXPECT_EQ(ScrollBar()->value(), std::min(c.newViewStart, ScrollBar()->maximum()));
        EXPECT_EQ(FirstVisiblePoint(), c.newViewStart);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, SelectPointTest,
    ::testing::Values(SelectCase{200, 150, 150, 140},    // left: a tenth from the left edge
                      SelectCase{200, 350, 350, 260},    // right: a tenth from the right edge
                      SelectCase{200, 250, 250, 200},    // inside: no scrolling
                      SelectCase{200, 299, 299, 200},    // the window's last column
                      SelectCase{200, 300, 300, 210},    // just past it
                      SelectCase{200, 5, 5, 0},          // not left of the range's minimum
                      SelectCase{200, 5000, 1000, 910},  // clamped to the last point
                      SelectCase{200, -3, -1, 200}));    // clears the mark

// Point 40 (250) lies above the range 20..120: selecting it moves the range so the point sits on
// the middle row with the span kept, which the next point (220) shows 30 rows lower (the pane
// has one row per unit).
TEST_F(InteractionTest, SelectPointCentresAValueOutsideItsPane) {
    SizePlot(200, 101);
    LoadSeries(
        100, [](int i) { return i == 40 ? 250.0f : (i == 41 ? 220.0f : 50.0f); }, 99.0f, 99);
    chart->SetCurveRange(0, 20, 120);
    chart->SetXTickStep(1000.0f);  // no grid columns near the points
    chart->SetYTickStep(1000.0f);
    chart->SelectPoint(40);
    const GdiRect area = CurveArea();
    ASSERT_EQ(area.Height(), 101);
    const float s = PixelScale(area.Width(), 99);
    const int x40 = area.left + PointOffset(40, 0, s);
    const int x41 = area.left + PointOffset(41, 0, s);
    const int y40 = (area.top + area.bottom) / 2;
    const int y41 = y40 + 30;
    // The marked point's triangle stands on it: from its row up to 8 rows above.
    const ColorRef triangle = kCurveColors[0] >> 1;
    EXPECT_EQ(PixelAt(x40, y40), triangle);
    EXPECT_EQ(PixelAt(x40, y40 - 8), triangle);
    EXPECT_EQ(PixelAt(x40, y40 - 9), kWhite);
    EXPECT_EQ(PixelAt(x41, y41), kCurveColors[0]);
    // A value already inside keeps the range: point 41 stays where it is.
    chart->SelectPoint(41);
    EXPECT_EQ(PixelAt(x41, y41), triangle);
    EXPECT_EQ(PixelAt(x41, y41 - 8), triangle);
}

// In one plot the value labels are the shared axis's. When they showed the curve's range, a
// centred value takes them along: the label of 250 stands on the row of the point of 250, and
// the old range's labels are gone with it (one row per unit, labels 50 apart).
TEST_F(InteractionTest, SelectPointMovesTheSharedLabelsWithTheCurve) {
    SizePlot(200, 101);
    LoadSeries(
        100, [](int i) { return i == 40 ? 250.0f : 50.0f; }, 99.0f, 99);
    chart->SetCurveRange(0, 20, 120);
    chart->SetYRange(20, 120);
    chart->SetYTickStep(50.0f);
    const GdiRect area = CurveArea();
    ASSERT_EQ(area.Height(), 101);
    const auto label = [&](const QString& text, const QString& shown, int y) {
        const int right = area.left - kCharWidth / 2 - 1;
        const int left = right - static_cast<int>(text.size()) * kCharWidth;
        return BoxShows({left, y - kCharHeight / 2, right, y - kCharHeight / 2 + kCharHeight},
                        shown, Qt::AlignRight | Qt::AlignVCenter, kBackground, kBlack);
    };
    const int row100 = area.bottom - 1 - 80;
    ASSERT_TRUE(label(QStringLiteral("100"), QStringLiteral("100"), row100));

    chart->SelectPoint(40);
    const int middle = (area.top + area.bottom) / 2;
    EXPECT_EQ(PixelAt(area.left + PointOffset(40, 0, PixelScale(area.Width(), 99)), middle - 8),
              kCurveColors[0] >> 1);  // the mark's triangle above the point
    EXPECT_TRUE(label(QStringLiteral("250"), QStringLiteral("250"), middle));
    EXPECT_TRUE(label(QStringLiteral("100"), QString(), row100));
}

// A shared axis that showed another range than the curve's (the owner's choice) stays put.
TEST_F(InteractionTest, SelectPointLeavesASharedAxisOfItsOwn) {
    SizePlot(200, 101);
    LoadSeries(
        100, [](int i) { return i == 40 ? 250.0f : 50.0f; }, 99.0f, 99);
    chart->SetCurveRange(0, 20, 120);
    chart->SetYRange(0, 100);
    chart->SetYTickStep(10.0f);
    const QImage before = chart->BackBuffer().copy();
    chart->SelectPoint(40);
    const GdiRect area = CurveArea();
    const int labelsRight = area.left - 1;
    for (int y = 0; y < chart->height(); ++y) {
        for (int x = 0; x < labelsRight; ++x)
            ASSERT_EQ(chart->BackBuffer().pixel(x, y), before.pixel(x, y)) << x << "," << y;
    }
}

// A new data set is shown from its first point, wherever the last one was scrolled to; a new
// range or width for the same data keeps the window where it is.
TEST_F(InteractionTest, NewDataStartsAtTheFirstPoint) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    ScrollBar()->setSliderPosition(900);
    ASSERT_EQ(chart->ViewStart(), 900);
    chart->SetViewWidth(50);
    EXPECT_EQ(chart->ViewStart(), 900);

    LoadSeries(
        801, [](int) { return 1.0f; }, 800.0f, 100);
    EXPECT_EQ(chart->ViewStart(), 0);
    EXPECT_EQ(ScrollBar()->value(), 0);
    EXPECT_EQ(FirstVisiblePoint(), 0);

    // Also when the new data arrives before its range and the old window needed no scrolling.
    ScrollBar()->setSliderPosition(500);
    chart->SetAutoRefresh(false);
    chart->SetDataSize(1, 0);
    chart->SetAutoRefresh(true);
    ASSERT_FALSE(ScrollBarShown());
    LoadSeries(
        1001, [](int) { return 2.0f; }, 1000.0f, 100);
    EXPECT_EQ(chart->ViewStart(), 0);
}

TEST_F(InteractionTest, SelectPointWithoutPointsClearsTheMark) {
    chart->SetDataSize(1, 0);
    EXPECT_EQ(chart->SelectPoint(3), -1);
    EXPECT_EQ(chart->MarkedPoint(), -1);
}

TEST_F(InteractionTest, DoubleClickNotifiesOncePerPointAndMarksIt) {
    SizePlot(101, 100);
    LoadSeries(
        101, [](int) { return 0.0f; }, 100.0f, 100);
    chart->SetControlId(1001);
    EXPECT_EQ(chart->ControlId(), 1001);
    chart->m_bNotifyDblClk = true;
    const GdiRect plot = Plot();
    DoubleClick(plot.left + 30, plot.top + 10);
    DoubleClick(plot.left + 30, plot.top + 50);  // the same point again
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hdr.code, TWN_POINTSELECTED);
    EXPECT_EQ(notes[0].hdr.code, static_cast<std::uint32_t>(-101));
    EXPECT_EQ(notes[0].hdr.idFrom, 1001u);
    EXPECT_EQ(notes[0].hdr.hwndFrom, chart);
    EXPECT_EQ(notes[0].nCurve, -1);
    EXPECT_EQ(notes[0].nIndex, 30);
    EXPECT_EQ(chart->MarkedPoint(), 30);

    DoubleClick(plot.left + 31, plot.top + 10);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].nIndex, 31);

    // Outside every point: the owner hears -1 and the mark goes.
    DoubleClick(plot.right + 20, plot.top + 10);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[2].nIndex, -1);
    EXPECT_EQ(chart->MarkedPoint(), -1);
}

TEST_F(InteractionTest, DoubleClickInSeparatePanesNamesThePane) {
    SizePlot(101, 200);
    LoadSeries(
        101, [](int) { return 0.0f; }, 100.0f, 100, 2);
    chart->SetSeparatePanes(true);
    chart->m_bNotifyDblClk = true;
    const PlotLayout layout = Layout(2, true);
    const GdiRect& lower = layout.panes[1];
    DoubleClick(lower.left + 10, lower.top + 5);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nCurve, 1);
    EXPECT_EQ(notes[0].nIndex, 10);
    // Same point, other pane: a new pair, so a new notification.
    DoubleClick(lower.left + 10, layout.panes[0].top + 5);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].nCurve, 0);
}

TEST_F(InteractionTest, MouseEventsDriveTheCursorAndTheNotification) {
    SizePlot(101, 100);
    LoadSeries(
        101, [](int i) { return static_cast<float>(i); }, 100.0f, 100);
    const GdiRect plot = Plot();
    MoveMouse(plot.left + 20, plot.top + 20);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("20 "), {{QStringLiteral("20 ")}}));
    DoubleClick(plot.left + 25, plot.top + 20);
    EXPECT_TRUE(notes.empty());  // notifications are off by default
    chart->m_bNotifyDblClk = true;
    DoubleClick(plot.left + 25, plot.top + 20);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nIndex, 25);
    SendMouse(QEvent::MouseButtonPress, plot.left + 60, plot.top + 20);
    EXPECT_TRUE(ReadoutShows(QStringLiteral("60 "), {{QStringLiteral("60 ")}}));

    // A plot under 32 pixels ignores the mouse.
    SizePlot(101, 31);
    const QImage before = chart->BackBuffer().copy();
    MoveMouse(plot.left + 80, plot.top + 10);
    EXPECT_EQ(chart->BackBuffer(), before);
}

TEST_F(InteractionTest, FocusRingsAreDrawnAndRemoved) {
    SizePlot(200, 100);
    const GdiRect plot = Plot();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(chart, &in);
    EXPECT_EQ(PixelAt(plot.left - 1, plot.top + 10), Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(plot.left - 2, plot.top + 10), Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(plot.right + 1, plot.bottom + 1), Rgb(0, 0, 255));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(chart, &out);
    EXPECT_EQ(PixelAt(plot.left - 1, plot.top + 10), Rgb(0, 0, 0));
    EXPECT_EQ(PixelAt(plot.left - 2, plot.top + 10), Rgb(192, 192, 192));
    EXPECT_EQ(PixelAt(plot.right + 1, plot.bottom + 1), Rgb(192, 192, 192));
}

}  // namespace
}  // namespace tessaro::testing
