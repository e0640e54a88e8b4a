// Choosing a range of points on the chart: Shift and a drag, or [ ... ] from the keyboard, and
// asking for a context menu. The owner hears of both; the range being chosen is shaded and
// read out meanwhile.
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

// The pick's shade (a selection blue), as the chart draws it.
constexpr ColorRef kPickShade = Rgb(40, 90, 150);

// 21 points, one every 10 columns of a 201-column plot.
class RangeTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        SizePlot(201, 120);
        // X runs from 0 to 20 and the window is 20 units wide, so every point is in view and none
        // of the tests has to scroll.
        LoadSeries(
            21, [](int) { return -50.0f; }, 20.0f, 20);
        chart->SetCurveRange(0, -100, 100);
        chart->SetCurveName(0, u"Noise", u"dB");
    }
    // Uses the chart's own geometry helpers with the window starting at 0: point 7 lands 70
    // columns right of the plot's left edge.
    [[nodiscard]] int Column(int point) const {
        return Plot().left + PointOffset(point, 0, PixelScale(Plot().Width(), 20));
    }
    // The flat curve at -50 in a range of -100..100 runs three quarters of the way down, so this
    // row near the top stays clear of it.
    [[nodiscard]] int Row() const { return CurveArea().top + 31; }
    void Mouse(QEvent::Type type, int x, Qt::KeyboardModifiers modifiers,
               Qt::MouseButtons buttons = Qt::LeftButton) {
        const QPointF p(x, Row());
        // As in Qt's own events, a move names no button that caused it, while `buttons` tells
        // which are still held; a release therefore passes NoButton for the latter.
        QMouseEvent event(type, p, chart->mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          modifiers);
        // sendEvent delivers before it returns, so the tests can read `notes` straight after it.
        QApplication::sendEvent(chart, &event);
    }
    void Press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
    [[nodiscard]] std::vector<NMTRENDWAVE> Chosen() const {
        std::vector<NMTRENDWAVE> out;
        for (const NMTRENDWAVE& n : notes) {
            if (n.hdr.code == TWN_RANGECHOSEN)
                out.push_back(n);
        }
        return out;
    }
};

TEST_F(RangeTest, AShiftDragChoosesTheRangeItCrossedInEitherDirection) {
    for (const auto& [from, to] : {std::pair{3, 7}, std::pair{12, 9}}) {
        // Each pass must count its own notification only, or the size check below would fail on
        // the second.
        notes.clear();
        Mouse(QEvent::MouseButtonPress, Column(from), Qt::ShiftModifier);
        // This first move always goes right. In the pass from 12 to 9 it reaches column 132 and
        // then turns back past the start at 120, so the range has to follow a change of direction.
        Mouse(QEvent::MouseMove, Column(from) + 12, Qt::ShiftModifier);
        Mouse(QEvent::MouseMove, Column(to), Qt::ShiftModifier);
        // Shaded while it is chosen, and read out.
        const int between = (Column(from) + Column(to)) / 2;
        // Three columns past the middle keeps the probe off a point's own column: 53 for points 3
        // and 7, 108 for 12 and 9.
        EXPECT_EQ(PixelAt(between + 3, Row() + 5), kPickShade);
        EXPECT_TRUE(chart->accessibleDescription().endsWith(u"Range being chosen"))
            << chart->accessibleDescription().toStdString();
        Mouse(QEvent::MouseButtonRelease, Column(to), Qt::ShiftModifier, Qt::NoButton);
        const std::vector<NMTRENDWAVE> chosen = Chosen();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].nIndex, std::min(from, to));
        EXPECT_EQ(chosen[0].nLast, std::max(from, to));
        // The ends are reported in ascending order, but x stays where the drag ended: from 12 to 9
        // it is the column of point 9, the lower end.
        EXPECT_EQ(chosen[0].x, Column(to));
        EXPECT_EQ(chosen[0].y, Row());
        EXPECT_NE(PixelAt(between + 3, Row() + 5), kPickShade);
    }
}

TEST_F(RangeTest, ADragWithoutShiftChoosesNothing) {
    Mouse(QEvent::MouseButtonPress, Column(3), Qt::NoModifier);
    Mouse(QEvent::MouseMove, Column(8), Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, Column(8), Qt::NoModifier, Qt::NoButton);
    EXPECT_TRUE(Chosen().empty());
}

TEST_F(RangeTest, BracketsChooseARangeFromTheKeyboardAndEscapeGivesItUp) {
    chart->setFocus();
    // Puts the cursor on point 4, where the bracket then starts the range; three steps right end
    // it at 7.
    MoveMouse(Column(4), Row());
    Press(Qt::Key_BracketLeft);
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Right);
    EXPECT_TRUE(chart->accessibleDescription().startsWith(u"7, Noise -50 dB"));
    EXPECT_TRUE(chart->accessibleDescription().endsWith(u"Range being chosen"));
    Press(Qt::Key_BracketRight);
    std::vector<NMTRENDWAVE> chosen = Chosen();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].nIndex, 4);
    EXPECT_EQ(chosen[0].nLast, 7);
    EXPECT_EQ(chosen[0].x, Column(7));

    notes.clear();
    // The cursor still stands on 7, so this range starts there and Left takes it to 6.
    Press(Qt::Key_BracketLeft);
    Press(Qt::Key_Left);
    Press(Qt::Key_Escape);
    Press(Qt::Key_BracketRight);
    EXPECT_TRUE(Chosen().empty());
    // Comparing the whole text shows that the range's suffix is gone, while the cursor keeps the
    // point it had moved to.
    EXPECT_EQ(chart->accessibleDescription(), QStringLiteral("6, Noise -50 dB"));
}

TEST_F(RangeTest, AContextMenuIsAskedForAtThePointUnderTheMouseOrTheCursor) {
    // One column off point 5: the index names the point, yet x comes back as the mouse's own
    // position.
    const QPoint at(Column(5) + 1, Row());
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, chart->mapToGlobal(at));
    QApplication::sendEvent(chart, &mouse);
    MoveMouse(Column(9), Row());
    // The event's position of (0, 0) must not be used: the menu belongs at the cursor's point, 9,
    // and x is that point's column.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(chart, &key);
    std::vector<NMTRENDWAVE> menus;
    for (const NMTRENDWAVE& n : notes) {
        if (n.hdr.code == TWN_CONTEXTMENU)
            menus.push_back(n);
    }
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].nIndex, 5);
    EXPECT_EQ(menus[0].x, at.x());
    EXPECT_EQ(menus[1].nIndex, 9);
    EXPECT_EQ(menus[1].x, Column(9));
}

}  // namespace
}  // namespace tessaro::testing
