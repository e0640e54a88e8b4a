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

constexpr ColorRef kCrosshairOnWhite = Rgb(255 ^ 128, 255 ^ 128, 255 ^ 127);

class InteractionTest : public ChartFixture {
protected:
    // Columns of a row that carry the crosshair's XOR colour on the white plot.
    std::vector<int> CrosshairColumns(int y) const {
        std::vector<int> columns;
        const GdiRect plot = chart->PlotRect();
        for (int x = plot.left; x < plot.right; ++x) {
            if (PixelAt(x, y) == kCrosshairOnWhite)
                columns.push_back(x);
        }
        return columns;
    }

    std::vector<NMTRENDWAVE> notes;

    void Listen() {
        QObject::connect(chart, &CTrendWave::Notify,
                         [this](const NMTRENDWAVE& record) { notes.push_back(record); });
    }

    void SendMouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF p(x, y);
        QMouseEvent event(type, p, chart->mapToGlobal(p), button,
                          type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
};

struct OwnerCase {
    int px;  // offset from the plot's left edge
    int index;
    int snapped;  // offset of the snapped column
};

class HitTestPointTest : public InteractionTest, public ::testing::WithParamInterface<OwnerCase> {};

// Points at X 0, 10, 20 (twice) and 60 on a plot of one pixel per X unit.
TEST_P(HitTestPointTest, EachPointOwnsTheColumnsUpToTheNextOne) {
    SizePlot(101, 80);
    LoadNumeric({0, 10, 20, 20, 60}, {0, 0, 0, 0, 0}, 0.0f, 100.0f, 100);
    const OwnerCase& c = GetParam();
    int snapped = -100;
    EXPECT_EQ(chart->HitTestPoint(chart->PlotRect().left + c.px, &snapped), c.index);
    if (c.index >= 0) {
        EXPECT_EQ(snapped, chart->PlotRect().left + c.snapped);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, HitTestPointTest,
                         ::testing::Values(OwnerCase{0, 0, 0}, OwnerCase{9, 0, 0},
                                           OwnerCase{10, 1, 10}, OwnerCase{19, 1, 10},
                                           OwnerCase{20, 3, 20}, OwnerCase{59, 3, 20},
                                           OwnerCase{60, 4, 60}, OwnerCase{100, 4, 60},
                                           OwnerCase{101, -1, 0}, OwnerCase{-1, -1, 0}));

TEST_F(InteractionTest, CrosshairDrawnTwiceLeavesTheImageUnchanged) {
    SizePlot(200, 100);
    LoadSeries(
        50, [](int i) { return i * 3.0f; }, 49.0f, 49);
    const QImage before = chart->BackBuffer().copy();
    const GdiRect plot = chart->PlotRect();
    EXPECT_EQ(chart->XorCrosshair(plot.left + 33, plot.top + 40), QPoint(-1, -1));
    EXPECT_NE(chart->BackBuffer(), before);
    EXPECT_EQ(PixelAt(plot.left + 5, plot.top + 40), kCrosshairOnWhite);
    EXPECT_EQ(chart->XorCrosshair(plot.left + 33, plot.top + 40),
              QPoint(plot.left + 33, plot.top + 40));
    EXPECT_EQ(chart->BackBuffer(), before);
    // (-1, -1) draws nothing and keeps the position.
    EXPECT_EQ(chart->XorCrosshair(-1, -1), QPoint(plot.left + 33, plot.top + 40));
    EXPECT_EQ(chart->BackBuffer(), before);
}

TEST_F(InteractionTest, SinglePaneCrosshairIsVerticalOnlyAndFollowsTheReadout) {
    SizePlot(101, 100);
    LoadSeries(
        101, [](int i) { return static_cast<float>(i); }, 100.0f, 100);
    const GdiRect plot = chart->PlotRect();
    chart->TrackCursor(plot.left + 42, plot.top + 30);
    EXPECT_EQ(chart->CrosshairPos(), QPoint(plot.left + 42, -1));
    EXPECT_EQ(chart->CursorPoint(), 42);
    EXPECT_EQ(chart->CursorCurve(), -1);
    EXPECT_EQ(chart->CurveReadoutText(0), QStringLiteral("42 "));
    EXPECT_EQ(CrosshairColumns(plot.top + 30), std::vector<int>{plot.left + 42});
    EXPECT_EQ(PixelAt(plot.left + 42, plot.top), kCrosshairOnWhite);
    EXPECT_NE(PixelAt(plot.left + 42, plot.bottom), kCrosshairOnWhite);  // end excluded

    // Moving within the same point's columns changes nothing at all.
    const QImage before = chart->BackBuffer().copy();
    chart->TrackCursor(plot.left + 42, plot.top + 60);
    EXPECT_EQ(chart->BackBuffer(), before);

    // Leaving the hit area takes the crosshair away.
    chart->TrackCursor(plot.left + 42, plot.bottom + 5);
    EXPECT_EQ(chart->CrosshairPos(), QPoint(-1, -1));
    EXPECT_TRUE(CrosshairColumns(plot.top + 30).empty());
}

TEST_F(InteractionTest, SeparatePanesSnapTheCrosshairToTheCurvesValue) {
    SizePlot(101, 200);
    LoadSeries(
        101, [](int i) { return i * 1000.0f; }, 100.0f, 100, 2);
    chart->SetSeparatePanes(true);
    chart->SetCurveRange(1, 0, 100000);
    const GdiRect& pane = chart->CurveAt(1).pane;
    chart->TrackCursor(chart->PlotRect().left + 50, pane.top + 3);
    EXPECT_EQ(chart->CursorCurve(), 1);
    const int y = ValueToY(50000.0f, pane, 0.0f, ValueScale(pane, 0.0f, 100000.0f));
    EXPECT_EQ(chart->CrosshairPos(), QPoint(chart->PlotRect().left + 50, y));
    // Curve 0 keeps the default range -200..200: values far above are clamped to its top row.
    const GdiRect& top = chart->CurveAt(0).pane;
    chart->TrackCursor(chart->PlotRect().left + 60, top.top + 3);
    EXPECT_EQ(chart->CursorCurve(), 0);
    EXPECT_EQ(chart->CrosshairPos().y(), top.top);
    EXPECT_EQ(PixelAt(chart->PlotRect().left + 35, top.top), kCrosshairOnWhite);
}

TEST_F(InteractionTest, TheStripAboveTheScrollBarDoesNotMoveTheCrosshair) {
    SizePlot(200, 120);
    LoadSeries(
        100, [](int) { return 0.0f; }, 99.0f, 50);
    ASSERT_TRUE(chart->ScrollBarShown());
    const GdiRect area = chart->CurveArea();
    chart->TrackCursor(area.left + 30, area.bottom - 1);
    EXPECT_EQ(chart->CrosshairPos(), QPoint(-1, -1));
    chart->TrackCursor(area.left + 30, area.bottom - 16);
    EXPECT_EQ(chart->CrosshairPos(), QPoint(-1, -1));
    chart->TrackCursor(area.left + 30, area.bottom - 17);
    EXPECT_NE(chart->CrosshairPos(), QPoint(-1, -1));
}

TEST_F(InteractionTest, AfterScrollingTheNextMoveDrawsASingleCrosshair) {
    SizePlot(200, 120);
    LoadSeries(
        1000, [](int) { return -200.0f; }, 999.0f, 100);
    const GdiRect plot = chart->PlotRect();
    const int row = plot.top + 20;
    chart->TrackCursor(plot.left + 50, row);
    ASSERT_EQ(CrosshairColumns(row).size(), 1u);
    chart->OnHScroll(CTrendWave::kPageRight, 0);
    EXPECT_EQ(chart->ViewStart(), 100);
    EXPECT_EQ(chart->CrosshairPos(), QPoint(-1, -1));
    EXPECT_TRUE(CrosshairColumns(row).empty());
    chart->TrackCursor(plot.left + 70, row);
    EXPECT_EQ(CrosshairColumns(row).size(), 1u);
    // The readout shows the point under the cursor in the new window.
    EXPECT_GE(chart->CursorPoint(), 100);
}

struct ScrollCase {
    int startCode;  // a thumb track position to start from, then `code`
    unsigned startPosition;
    int code;
    unsigned position;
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
    chart->OnHScroll(CTrendWave::kThumbTrack, c.startPosition);
    const GdiRect plot = chart->PlotRect();
    chart->TrackCursor(plot.left + 10, plot.top + 10);
    ASSERT_NE(chart->CrosshairPos(), QPoint(-1, -1));
    chart->OnHScroll(c.code, c.position);
    EXPECT_EQ(chart->ViewStart(), c.viewStart);
    EXPECT_EQ(chart->ScrollBar()->value(), c.viewStart);
    // A redraw renders a fresh image without the crosshair.
    EXPECT_EQ(chart->CrosshairPos() == QPoint(-1, -1), c.redrawn);
    EXPECT_EQ(chart->FirstVisible(), c.viewStart);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ScrollRequestTest,
    ::testing::Values(ScrollCase{0, 0, CTrendWave::kLineLeft, 0, 0, false},
                      ScrollCase{0, 3, CTrendWave::kLineLeft, 0, 0, true},
                      ScrollCase{0, 0, CTrendWave::kLineRight, 0, 5, true},
                      ScrollCase{0, 850, CTrendWave::kPageRight, 0, 900, true},
                      ScrollCase{0, 900, CTrendWave::kPageRight, 0, 900, false},
                      ScrollCase{0, 150, CTrendWave::kPageLeft, 0, 50, true},
                      ScrollCase{0, 10, CTrendWave::kThumbTrack, 400, 400, true},
                      ScrollCase{0, 10, CTrendWave::kThumbPosition, 400, 10, false},
                      ScrollCase{0, 10, CTrendWave::kEndScroll, 400, 10, false}));

TEST_F(InteractionTest, ThumbTrackScalesPositionsOfWideRanges) {
    SizePlot(300, 120);
    LoadSeries(
        40001, [](int) { return 0.0f; }, 40000.0f, 1000);
    chart->OnHScroll(CTrendWave::kThumbTrack, 10000);
    EXPECT_EQ(chart->ViewStart(), TruncToInt(10000 * (40000.0f / 32767.0f)));
    EXPECT_EQ(chart->ScrollBar()->value(), 10000);
    chart->OnHScroll(CTrendWave::kPageRight, 0);
    EXPECT_EQ(chart->ScrollBar()->value(), TruncToInt(chart->ViewStart() / chart->ScrollScale()));
}

TEST_F(InteractionTest, ScrollBarActionsGoThroughTheScrollRules) {
    SizePlot(200, 120);
    LoadSeries(
        1001, [](int) { return 0.0f; }, 1000.0f, 100);
    QScrollBar* bar = chart->ScrollBar();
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
    chart->OnHScroll(CTrendWave::kThumbTrack, 400);
    QScrollBar* bar = chart->ScrollBar();
    ASSERT_TRUE(chart->ScrollBarShown());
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
    std::vector<int> xs;
    for (int x = -1000; x <= 0; ++x)
        xs.push_back(x);
    LoadNumeric(xs, std::vector<float>(xs.size(), 0.0f), -1000.0f, 0.0f, 100);
    QScrollBar* bar = chart->ScrollBar();
    EXPECT_EQ(bar->minimum(), -1000);
    EXPECT_EQ(chart->ViewStart(), -1000);
    bar->setSliderPosition(-500);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(chart->ViewStart(), -500);
    EXPECT_EQ(bar->value(), -500);
    EXPECT_EQ(chart->FirstVisible(), 500);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(chart->ViewStart(), -505);
    EXPECT_EQ(bar->value(), -505);
}

// X positions are 32-bit values: a recording stamped around 3e8 keeps its place.
TEST_F(InteractionTest, XPositionsBeyondPixelRangeScrollInPlace) {
    SizePlot(300, 120);
    constexpr int kFirst = 300000000;  // multiples of 32 are exact in single precision
    constexpr int kWidth = 20000;
    std::vector<int> xs;
    for (int i = 0; i < 1000; ++i)
        xs.push_back(kFirst + 32 * i);
    const int last = xs.back();
    LoadNumeric(xs, std::vector<float>(xs.size(), 0.0f), static_cast<float>(kFirst),
                static_cast<float>(last), kWidth);
    ASSERT_TRUE(chart->ScrollBarShown());
    auto visibleFrom = [&](int start) {
        int first = 0;
        while (xs[static_cast<std::size_t>(first)] < start)
            ++first;
        int end = first;
        while (end < static_cast<int>(xs.size()) &&
               xs[static_cast<std::size_t>(end)] <= start + kWidth)
            ++end;
        return std::pair{first, end - first};
    };

    // The thumb starts at the range's first position; the window starts within one scroll unit
    // below the minimum.
    const float scale = chart->ScrollScale();
    EXPECT_LE(chart->ViewStart(), kFirst);
    EXPECT_GT(static_cast<float>(chart->ViewStart()), static_cast<float>(kFirst) - scale);
    auto run = visibleFrom(chart->ViewStart());
    EXPECT_EQ(chart->FirstVisible(), run.first);
    EXPECT_EQ(chart->VisibleCount(), run.second);
    EXPECT_GT(chart->VisibleCount(), 0);

    // Right limit: a page to the right puts the window's end on the maximum.
    chart->OnHScroll(CTrendWave::kPageRight, 0);
    EXPECT_EQ(chart->ViewStart(), last - kWidth);
    EXPECT_EQ(chart->ScrollBar()->value(), TruncToXUnits((last - kWidth) / scale));
    run = visibleFrom(last - kWidth);
    EXPECT_EQ(chart->FirstVisible(), run.first);
    EXPECT_EQ(chart->VisibleCount(), run.second);
    EXPECT_EQ(chart->FirstVisible() + chart->VisibleCount(), 1000);

    EXPECT_FALSE(chart->ScrollBy(1 << 30));

    // Left limit: the minimum itself.
    chart->OnHScroll(CTrendWave::kPageLeft, 0);
    chart->OnHScroll(CTrendWave::kPageLeft, 0);
    EXPECT_EQ(chart->ViewStart(), kFirst);
    EXPECT_EQ(chart->FirstVisible(), 0);
    EXPECT_FALSE(chart->ScrollBy(-(1 << 30)));

    // Dragging the thumb to its end lands one scroll unit short of the range's end.
    chart->OnHScroll(CTrendWave::kThumbTrack, 32766);
    EXPECT_EQ(chart->ViewStart(), TruncToXUnits(32766.0f * scale));
    EXPECT_GT(chart->ViewStart(), kFirst);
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
    chart->OnHScroll(CTrendWave::kThumbTrack, static_cast<unsigned>(c.viewStart));
    EXPECT_EQ(chart->SelectPoint(c.index), 7);
    EXPECT_EQ(chart->MarkedPoint(), c.markedPoint);
    EXPECT_EQ(chart->ViewStart(), c.newViewStart);
    if (c.markedPoint >= 0) {
        EXPECT_EQ(chart->CursorPoint(), c.markedPoint);
        EXPECT_EQ(chart->ScrollBar()->value(),
                  std::min(c.newViewStart, chart->ScrollBar()->maximum()));
        EXPECT_EQ(chart->FirstVisible(), c.newViewStart);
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

TEST_F(InteractionTest, SelectPointCentresAValueOutsideItsPane) {
    SizePlot(200, 101);
    LoadSeries(
        100, [](int i) { return i == 40 ? 250.0f : (i == 41 ? 220.0f : 50.0f); }, 99.0f, 99);
    chart->SetCurveRange(0, 0, 100);
    chart->SelectPoint(40);
    const auto& curve = chart->CurveAt(0);
    EXPECT_FLOAT_EQ(curve.maximum - curve.minimum, 100.0f);
    const float q = ValueScale(curve.pane, curve.minimum, curve.maximum);
    const int y = ValueToY(250.0f, curve.pane, curve.minimum, q);
    EXPECT_NEAR(y, (curve.pane.top + curve.pane.bottom) / 2, 1);
    // A value already inside keeps the range.
    chart->SelectPoint(41);
    EXPECT_FLOAT_EQ(chart->CurveAt(0).minimum, curve.minimum);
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
    chart->m_bNotifyDblClk = true;
    Listen();
    const GdiRect plot = chart->PlotRect();
    chart->DoubleClickAt(plot.left + 30, plot.top + 10);
    chart->DoubleClickAt(plot.left + 30, plot.top + 50);  // the same point again
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hdr.code, TWN_POINTSELECTED);
    EXPECT_EQ(notes[0].hdr.code, static_cast<std::uint32_t>(-101));
    EXPECT_EQ(notes[0].hdr.idFrom, 1001u);
    EXPECT_EQ(notes[0].hdr.hwndFrom, chart);
    EXPECT_EQ(notes[0].nCurve, -1);
    EXPECT_EQ(notes[0].nIndex, 30);
    EXPECT_EQ(chart->MarkedPoint(), 30);

    chart->DoubleClickAt(plot.left + 31, plot.top + 10);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].nIndex, 31);

    // Outside every point: the owner hears -1 and the mark goes.
    chart->DoubleClickAt(plot.right + 20, plot.top + 10);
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
    Listen();
    const GdiRect& lower = chart->CurveAt(1).pane;
    chart->DoubleClickAt(lower.left + 10, lower.top + 5);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nCurve, 1);
    EXPECT_EQ(notes[0].nIndex, 10);
    // Same point, other pane: a new pair, so a new notification.
    chart->DoubleClickAt(lower.left + 10, chart->CurveAt(0).pane.top + 5);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].nCurve, 0);
}

TEST_F(InteractionTest, MouseEventsDriveTheCursorAndTheNotification) {
    SizePlot(101, 100);
    LoadSeries(
        101, [](int) { return 0.0f; }, 100.0f, 100);
    Listen();
    const GdiRect plot = chart->PlotRect();
    SendMouse(QEvent::MouseMove, plot.left + 20, plot.top + 20);
    EXPECT_EQ(chart->CursorPoint(), 20);
    SendMouse(QEvent::MouseButtonDblClick, plot.left + 25, plot.top + 20);
    EXPECT_TRUE(notes.empty());  // notifications are off by default
    chart->m_bNotifyDblClk = true;
    SendMouse(QEvent::MouseButtonDblClick, plot.left + 25, plot.top + 20);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nIndex, 25);
    SendMouse(QEvent::MouseButtonPress, plot.left + 60, plot.top + 20);
    EXPECT_EQ(chart->CursorPoint(), 60);

    // A plot under 32 pixels ignores the mouse.
    SizePlot(101, 31);
    SendMouse(QEvent::MouseMove, plot.left + 80, plot.top + 10);
    EXPECT_NE(chart->CursorPoint(), 80);
}

TEST_F(InteractionTest, FocusRingsAreDrawnAndRemoved) {
    SizePlot(200, 100);
    const GdiRect plot = chart->PlotRect();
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
