// The chart driven from the keyboard alone: the cursor, panning, zooming, marking a point, and
// what screen readers read of it.
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

class KeysTest : public ChartFixture {
protected:
    // Sends one key press to the chart; whether the chart took it.
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        event.ignore();
        QApplication::sendEvent(chart, &event);
        return event.isAccepted();
    }
    void PressTimes(int key, int times) {
        for (int i = 0; i < times; ++i)
            Press(key);
    }

    // `n` points at X = 0, 1, ... whose value is ten times the index, on a plot of one pixel
    // per X unit `viewWidth` units wide (plus its last column): point i of a window starting at
    // X 0 stands in column i.
    void LoadTens(int n, int viewWidth) {
        SizePlot(viewWidth + 1, 100);
        LoadSeries(
            n, [](int i) { return i * 10.0f; }, static_cast<float>(n - 1), viewWidth);
        chart->SetCurveName(0, u"Level", u"dB");
        chart->SetXTickStep(10);
    }

    [[nodiscard]] QString Description() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chart);
        return a != nullptr ? a->text(QAccessible::Description) : QStringLiteral("<none>");
    }
    // Read back through the setter, which redraws (and so takes the crosshair away).
    [[nodiscard]] float TickStep() const {
        const float previous = chart->SetXTickStep(1);
        chart->SetXTickStep(previous);
        return previous;
    }
    // Indexes the chart reported with `code`, in order, since the last call.
    std::vector<int> Reported(std::uint32_t code) {
        std::vector<int> indexes;
        for (const NMTRENDWAVE& n : notes) {
            if (n.hdr.code == code)
                indexes.push_back(n.nIndex);
        }
        notes.clear();
        return indexes;
    }
    // Where the crosshair stands in a row of the plot clear of the grid's dotted rows.
    [[nodiscard]] std::vector<int> Crosshair() const { return CrosshairColumns(Plot().top + 13); }
};

TEST_F(KeysTest, TabReachesTheChartAndShowsItsFocus) {
    auto* before = new QLineEdit(&window);
    before->show();  // the window is shown already
    QWidget::setTabOrder(before, chart);
    LoadTens(20, 100);
    window.activateWindow();
    before->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(before->hasFocus());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(before, &tab);
    QApplication::processEvents();
    EXPECT_TRUE(chart->hasFocus());
    // The focus shows as two blue rings round the plot.
    const GdiRect plot = Plot();
    EXPECT_EQ(PixelAt(plot.left - 1, plot.top + 10), Rgb(0, 0, 255));
    EXPECT_EQ(PixelAt(plot.left - 2, plot.top + 10), Rgb(0, 0, 255));
}

TEST_F(KeysTest, ArrowsMoveTheCursorOnePointWithCrosshairReadoutAndNotification) {
    LoadTens(20, 100);
    const GdiRect plot = Plot();
    ASSERT_EQ(chart->CursorPoint(), 0);

    EXPECT_TRUE(Press(Qt::Key_Right));
    EXPECT_EQ(chart->CursorPoint(), 1);
    EXPECT_EQ(Crosshair(), std::vector<int>{plot.left + 1});
    EXPECT_TRUE(
        ReadoutShows(QStringLiteral("1 "), {{QStringLiteral("10 dB"), QStringLiteral("Level")}}));
    EXPECT_EQ(Description(), "1, Level 10 dB");

    PressTimes(Qt::Key_Right, 2);
    Press(Qt::Key_Left);
    EXPECT_EQ(chart->CursorPoint(), 2);
    EXPECT_EQ(Crosshair(), std::vector<int>{plot.left + 2});  // a single crosshair
    EXPECT_EQ(Description(), "2, Level 20 dB");
    EXPECT_EQ(Reported(TWN_CURSORMOVED), (std::vector<int>{1, 2, 3, 2}));

    // At either end the cursor stays, and the owner hears nothing new.
    PressTimes(Qt::Key_Left, 5);
    EXPECT_EQ(chart->CursorPoint(), 0);
    EXPECT_EQ(Reported(TWN_CURSORMOVED), (std::vector<int>{1, 0}));
    PressTimes(Qt::Key_Right, 25);
    EXPECT_EQ(chart->CursorPoint(), 19);
    EXPECT_EQ(Description(), "19, Level 190 dB");
    EXPECT_EQ(Reported(TWN_CURSORMOVED).size(), 19u);
    EXPECT_EQ(chart->ViewStart(), 0);  // all of it in view: nothing scrolls
}

// The keys and the mouse share one cursor: the keys go on from where the mouse left it, and the
// mouse's next step leaves exactly one crosshair.
TEST_F(KeysTest, KeysAndMouseShareTheCursor) {
    LoadTens(20, 100);
    const GdiRect plot = Plot();
    MoveMouse(plot.left + 10, plot.top + 40);
    ASSERT_EQ(chart->CursorPoint(), 10);
    Press(Qt::Key_Right);
    EXPECT_EQ(chart->CursorPoint(), 11);
    EXPECT_EQ(Crosshair(), std::vector<int>{plot.left + 11});
    MoveMouse(plot.left + 4, plot.top + 40);
    EXPECT_EQ(Crosshair(), std::vector<int>{plot.left + 4});
    EXPECT_EQ(Description(), "4, Level 40 dB");
}

TEST_F(KeysTest, SteppingPastTheWindowBringsItAlong) {
    LoadTens(1000, 100);  // X 0..999, a window of 100
    ASSERT_TRUE(ScrollBarShown());
    PressTimes(Qt::Key_Right, 99);
    EXPECT_EQ(chart->ViewStart(), 0);
    Press(Qt::Key_Right);
    // A tenth of the width from the right edge, as SelectPoint puts a point; the bar follows.
    EXPECT_EQ(chart->CursorPoint(), 100);
    EXPECT_EQ(chart->ViewStart(), 10);
    EXPECT_EQ(ScrollBar()->value(), 10);
    EXPECT_EQ(Crosshair(), std::vector<int>{Plot().left + 90});
    EXPECT_EQ(Description(), "100, Level 1000 dB");

    PressTimes(Qt::Key_Left, 90);
    EXPECT_EQ(chart->ViewStart(), 10);
    Press(Qt::Key_Left);               // point 9, left of the window
    EXPECT_EQ(chart->ViewStart(), 0);  // a tenth from the left would be -1: held at the start
    EXPECT_EQ(chart->CursorPoint(), 9);
}

struct PanCase {
    const char* name;
    std::vector<int> keys;
    int viewStart;
    int cursor;  // the cursor started on point 0
};

class PanTest : public KeysTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, PagesAndEndsPanAndTheCursorStaysInView) {
    LoadTens(1000, 100);
    const PanCase& c = GetParam();
    for (int key : c.keys)
        EXPECT_TRUE(Press(key));
    EXPECT_EQ(chart->ViewStart(), c.viewStart);
    EXPECT_EQ(ScrollBar()->value(), c.viewStart);
    EXPECT_EQ(chart->CursorPoint(), c.cursor);
    EXPECT_EQ(Description(), QStringLiteral("%1, Level %2 dB").arg(c.cursor).arg(c.cursor * 10));
    EXPECT_EQ(Crosshair(), std::vector<int>{Plot().left + (c.cursor - c.viewStart)});
    if (c.cursor != 0) {
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().hdr.code, TWN_CURSORMOVED);
        EXPECT_EQ(notes.back().nIndex, c.cursor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PanTest,
    ::testing::Values(PanCase{"PageDown", {Qt::Key_PageDown}, 100, 100},
                      PanCase{"PageDownTwiceUpOnce",
                              {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp},
                              100,
                              200},
                      // The last window ends on X maximum; the cursor is its first point.
                      PanCase{"End", {Qt::Key_End}, 899, 899},
                      PanCase{"EndThenHome", {Qt::Key_End, Qt::Key_Home}, 0, 100},
                      PanCase{"PageUpAtTheStart", {Qt::Key_PageUp}, 0, 0}),
    [](const ::testing::TestParamInfo<PanCase>& info) { return info.param.name; });

TEST_F(KeysTest, NothingToPanWhenTheWholeRangeShows) {
    LoadTens(20, 100);
    Press(Qt::Key_Right);
    notes.clear();
    const QImage before = chart->BackBuffer().copy();
    for (int key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home})
        Press(key);
    EXPECT_EQ(chart->ViewStart(), 0);
    EXPECT_EQ(chart->CursorPoint(), 1);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(chart->BackBuffer(), before);
}

TEST_F(KeysTest, PlusAndMinusZoomAroundTheCursor) {
    LoadTens(1000, 100);
    PressTimes(Qt::Key_Right, 30);
    notes.clear();

    EXPECT_TRUE(Press(Qt::Key_Plus));
    EXPECT_EQ(chart->ViewWidth(), 50);
    // Point 30 stood 30 units into a window of 100; it stands 15 into one of 50.
    EXPECT_EQ(chart->ViewStart(), 15);
    EXPECT_EQ(chart->CursorPoint(), 30);
    const float s = PixelScale(Plot().Width(), 50);
    EXPECT_EQ(Crosshair(), std::vector<int>{Plot().left + PointOffset(30, 15, s)});
    EXPECT_FLOAT_EQ(TickStep(), 5.0f);  // the ticks keep their spacing on the screen

    EXPECT_TRUE(Press(Qt::Key_Minus));
    EXPECT_EQ(chart->ViewWidth(), 100);
    EXPECT_EQ(chart->ViewStart(), 0);
    EXPECT_FLOAT_EQ(TickStep(), 10.0f);
    // Both zooms were reported, and nothing else: the cursor never left its point.
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_EQ(Reported(TWN_ZOOMED), (std::vector<int>{30, 30}));

    // Out no further than the whole range, in no further than one unit.
    PressTimes(Qt::Key_Minus, 6);
    EXPECT_EQ(chart->ViewWidth(), 999);
    EXPECT_FALSE(ScrollBarShown());
    PressTimes(Qt::Key_Equal, 12);  // the + key without Shift
    EXPECT_EQ(chart->ViewWidth(), 1);
    EXPECT_EQ(chart->CursorPoint(), 30);
    EXPECT_EQ(Description(), "30, Level 300 dB");
}

// With widths of its own the owner decides where + and - go: to the next narrower or wider
// width, wherever the window stood, never past the whole range; each step is reported once, a
// key with nowhere to go is not.
TEST_F(KeysTest, PlusAndMinusStepThroughTheOwnersWidths) {
    LoadTens(1000, 100);
    const int widths[] = {5000, 50, 400, 10, 100, 999};
    chart->SetZoomWidths(widths);
    struct Step {
        int key;
        int width;
    };
    const Step steps[] = {
        {Qt::Key_Plus, 50},   {Qt::Key_Plus, 10},   {Qt::Key_Plus, 10},   {Qt::Key_Minus, 50},
        {Qt::Key_Minus, 100}, {Qt::Key_Minus, 400}, {Qt::Key_Minus, 999}, {Qt::Key_Minus, 999},
    };
    std::vector<int> reportedWidths;
    QObject::connect(chart, &CTrendWave::Notify, [&](const NMTRENDWAVE& n) {
        if (n.hdr.code == TWN_ZOOMED)
            reportedWidths.push_back(chart->ViewWidth());
    });
    for (const Step& step : steps) {
        Press(step.key);
        EXPECT_EQ(chart->ViewWidth(), step.width) << "after " << step.key;
    }
    EXPECT_EQ(reportedWidths, (std::vector<int>{50, 10, 50, 100, 400, 999}));

    // A width the owner set that is none of them: the neighbours on either side.
    chart->SetViewWidth(70);
    Press(Qt::Key_Plus);
    EXPECT_EQ(chart->ViewWidth(), 50);
    chart->SetViewWidth(70);
    Press(Qt::Key_Minus);
    EXPECT_EQ(chart->ViewWidth(), 100);

    // Without widths again, the keys halve and double.
    chart->SetZoomWidths({});
    Press(Qt::Key_Minus);
    EXPECT_EQ(chart->ViewWidth(), 200);
}

// In time mode X positions are point numbers: the ticks never come closer than one point.
TEST_F(KeysTest, ZoomInTimeModeKeepsTicksOnWholePoints) {
    LoadTens(1000, 100);
    chart->SetTimeFormat(1, u"%H:%M:%S");
    chart->SetXTickStep(4);
    PressTimes(Qt::Key_Plus, 3);
    EXPECT_EQ(chart->ViewWidth(), 12);
    EXPECT_FLOAT_EQ(TickStep(), 1.0f);
}

TEST_F(KeysTest, EnterMarksTheCursorPointAsADoubleClickWould) {
    LoadTens(20, 100);
    chart->m_bNotifyDblClk = true;
    PressTimes(Qt::Key_Right, 4);
    notes.clear();
    EXPECT_TRUE(Press(Qt::Key_Return));
    EXPECT_EQ(chart->MarkedPoint(), 4);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].hdr.code, TWN_POINTSELECTED);
    EXPECT_EQ(notes[0].nCurve, -1);  // one pane, as with the mouse
    EXPECT_EQ(notes[0].nIndex, 4);
    EXPECT_EQ(Crosshair(), std::vector<int>{Plot().left + 4});  // still shown after the mark
    Press(Qt::Key_Space);  // the same point again: told once, as a double click is
    EXPECT_EQ(notes.size(), 1u);

    chart->m_bNotifyDblClk = false;
    Press(Qt::Key_Right);
    notes.clear();
    Press(Qt::Key_Enter);
    EXPECT_EQ(chart->MarkedPoint(), 4);
    EXPECT_TRUE(notes.empty());
}

// In panes of their own the keyboard's crosshair follows a curve, the first visible one unless
// the mouse chose another, and the owner hears which.
TEST_F(KeysTest, SeparatePanesNameTheCurveTheKeysFollow) {
    SizePlot(101, 200);
    LoadSeries(
        101, [](int i) { return i * 1000.0f; }, 100.0f, 100, 3);
    chart->SetSeparatePanes(true);
    chart->SetCurveVisible(0, false);
    chart->m_bNotifyDblClk = true;
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].nCurve, 1);
    EXPECT_EQ(notes[1].nCurve, 1);
    EXPECT_EQ(notes[1].nIndex, 1);

    const GdiRect lower = Layout(2, true).panes[1];  // curve 2's pane
    MoveMouse(Plot().left + 50, lower.top + 3);
    notes.clear();
    Press(Qt::Key_Right);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].nCurve, 2);
    EXPECT_EQ(notes[0].nIndex, 51);
}

struct IgnoredCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

class IgnoredKeyTest : public KeysTest, public ::testing::WithParamInterface<IgnoredCase> {};

// Keys that are not the chart's, and the chart's keys with Ctrl or Alt, go on to the window.
TEST_P(IgnoredKeyTest, PassesTheKeyOn) {
    LoadTens(1000, 100);
    Press(Qt::Key_Right);
    notes.clear();
    EXPECT_FALSE(Press(GetParam().key, GetParam().modifiers));
    EXPECT_EQ(chart->CursorPoint(), 1);
    EXPECT_EQ(chart->ViewStart(), 0);
    EXPECT_EQ(chart->ViewWidth(), 100);
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, IgnoredKeyTest,
    ::testing::Values(IgnoredCase{"Up", Qt::Key_Up, Qt::NoModifier},
                      IgnoredCase{"Letter", Qt::Key_A, Qt::NoModifier},
                      IgnoredCase{"CtrlRight", Qt::Key_Right, Qt::ControlModifier},
                      IgnoredCase{"AltPageDown", Qt::Key_PageDown, Qt::AltModifier},
                      IgnoredCase{"CtrlMinus", Qt::Key_Minus, Qt::ControlModifier}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return info.param.name; });

TEST_F(KeysTest, WithoutPointsTheKeysDoNothing) {
    SizePlot(200, 100);
    chart->SetDataSize(1, 0);
    for (int key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Plus, Qt::Key_Return})
        EXPECT_FALSE(Press(key));
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(Description().isEmpty());
}

TEST_F(KeysTest, ScreenReadersMeetAChartNamedByItsOwner) {
    LoadTens(20, 100);
    chart->setAccessibleName(QStringLiteral("Level trend (dB)"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Chart);
    EXPECT_EQ(a->text(QAccessible::Name), "Level trend (dB)");
    EXPECT_TRUE(a->state().focusable);
    EXPECT_EQ(a->text(QAccessible::Description), "0, Level 0 dB");
}

}  // namespace
}  // namespace tessaro::testing
