/*
 * Drives a progress window by hand instead of waiting for real time: tests set its public fields,
 * call DrawContent, Step or OnTimer, then read the back buffer, the bar and the timer. Pixel tests
 * work by subtraction, so a pixel that differs from the gradient expected for its row counts as
 * text. Each test gets a fresh window, and teardown runs the closing tick when a test leaves one
 * active, because the capture and the cursor reach beyond the window.
 */
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "dialogs/dlg_wait_info.h"
#include "widgets/form_units.h"

namespace tessaro {
namespace {

// Expected background of a row: red falls by 2 per row and green by 1, each masked to a byte so
// that it wraps instead of clamping. Row 10 gives (235, 245, 255). qRgb sets alpha to 255, so
// equality also demands an opaque pixel.
QRgb Gradient(int row) {
    return qRgb((255 - 2 * row) & 0xff, (255 - row) & 0xff, 255);
}

const QRgb kLine1 = qRgb(200, 0, 220);
const QRgb kLine2 = qRgb(0, 0, 220);
const QRgb kRule1 = qRgb(110, 0, 255);
const QRgb kRule2 = qRgb(155, 155, 255);

// Rows holding text: pixels that differ from the gradient of their row.
struct Ink {
    // -1 means that no text pixel was found; otherwise both rows are inclusive.
    int first = -1;
    int last = -1;
    bool exactColour = false;
};

// Scans rows top to bottom - 1. The rules differ from the gradient too and would count as ink, so
// callers choose ranges that leave their rows out.
Ink InkBetween(const QImage& image, int top, int bottom, QRgb colour) {
    Ink ink;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == Gradient(y))
                continue;
            if (ink.first < 0)
                ink.first = y;
            ink.last = y;
            ink.exactColour = ink.exactColour || p == colour;
        }
    }
    return ink;
}

// The form laid out with a 13-pixel unit height: an 81-pixel client area over a 21-pixel bar.
struct WaitInfoFixture : ::testing::Test {
    void SetUp() override {
        dialog.LayOut(FormUnits(6, 13));
        dialog.lineCount = 2;
        dialog.lines[0] = QStringLiteral("Downloading, please wait...");
        dialog.lines[1] = QStringLiteral("80%(20/25)");
    }
    void TearDown() override {
        // Begin takes the capture, disables the owner and sets the application's override cursor.
        // With closing at 1 the next OnTimer releases them, so they do not carry over into the
        // next test.
        if (dialog.HasCapture() || dialog.Timer().isActive()) {
            dialog.closing = 1;
            dialog.OnTimer();
        }
    }

    // Declared before dialog: members are destroyed in reverse order, so the owner outlives the
    // dialog that was given its address.
    QWidget owner;
    CDlgWaitInfo dialog{&owner};
};

TEST_F(WaitInfoFixture, EightyOnePixelClientAreaPlacesGradientLinesAndRules) {
    ASSERT_EQ(dialog.BackBuffer().height(), 81);
    ASSERT_EQ(dialog.ProgressBar()->height(), 21);
    dialog.DrawContent();
    const QImage& image = dialog.BackBuffer();
    const int right = image.width() - 1;

    // 61 painted rows: the gradient reaches down to the row the bar's top overlaps.
    for (int row = 0; row <= 60; ++row) {
        if (row == 31 || row == 32)
            continue;
        EXPECT_EQ(image.pixel(0, row), Gradient(row)) << row;
        EXPECT_EQ(image.pixel(right, row), Gradient(row)) << row;
    }
    EXPECT_NE(image.pixel(0, 61), Gradient(61));
    for (int x = 0; x <= right; ++x) {
        ASSERT_EQ(image.pixel(x, 31), kRule1) << x;
        ASSERT_EQ(image.pixel(x, 32), kRule2) << x;
    }

    // Line 1 in rows 4..28, line 2 in rows 35..59, each in its own colour.
    const Ink first = InkBetween(image, 0, 31, kLine1);
    // Starts below rule row 32 and stops before row 61, the first one without gradient, whose
    // pixels would pass for ink.
    const Ink second = InkBetween(image, 33, 61, kLine2);
    ASSERT_GE(first.first, 0);
    ASSERT_GE(second.first, 0);
    EXPECT_GE(first.first, 4);
    EXPECT_LE(first.last, 28);
    EXPECT_TRUE(first.exactColour);
    EXPECT_GE(second.first, 35);
    EXPECT_LE(second.last, 59);
    EXPECT_TRUE(second.exactColour);
    // Vertically centred in their 25-row boxes, give or take the glyphs' shapes.
    EXPECT_NEAR((first.first + first.last) / 2.0, 4 + 12.5, 4.0);
    EXPECT_NEAR((second.first + second.last) / 2.0, 35 + 12.5, 4.0);
}

TEST_F(WaitInfoFixture, GradientComponentsWrapPastTheByte) {
    dialog.LayOut(FormUnits(6, 40));  // 250 rows, 186 painted
    // Empty texts leave the gradient bare. lineCount stays 2, because a count of 0 would paint
    // nothing at all.
    dialog.lines = {QString(), QString()};
    dialog.DrawContent();
    const QImage& image = dialog.BackBuffer();
    ASSERT_GT(image.height(), 140);
    // Red is 255 - 254 = 1 here; one row on, 255 - 256 = -1 wraps to 255. At row 140, 255 - 280 =
    // -25 wraps to 231.
    EXPECT_EQ(image.pixel(0, 127), qRgb(1, 128, 255));
    EXPECT_EQ(image.pixel(0, 128), qRgb(255, 127, 255));
    EXPECT_EQ(image.pixel(0, 140), qRgb(231, 115, 255));
}

TEST_F(WaitInfoFixture, OneLineUsesTheWholeHeightWithItsRulesBelow) {
    dialog.lineCount = 1;
    dialog.DrawContent();
    const QImage& image = dialog.BackBuffer();
    // lineHeight 51 from row 4; the rules follow line 1 whatever the count.
    const Ink ink = InkBetween(image, 0, 57, kLine1);
    ASSERT_GE(ink.first, 4);
    EXPECT_LE(ink.last, 54);
    EXPECT_TRUE(ink.exactColour);
    EXPECT_NEAR((ink.first + ink.last) / 2.0, 4 + 25.5, 4.0);
    EXPECT_EQ(image.pixel(0, 57), kRule1);
    EXPECT_EQ(image.pixel(0, 58), kRule2);
    EXPECT_EQ(InkBetween(image, 59, 61, kLine2).first, -1);
}

TEST_F(WaitInfoFixture, NoLinesPaintNothing) {
    dialog.lineCount = 0;
    const QImage before = dialog.BackBuffer().copy();
    dialog.DrawContent();
    EXPECT_EQ(dialog.BackBuffer(), before);
}

TEST_F(WaitInfoFixture, StepWhileShownPaintsWithoutTheEventLoop) {
    dialog.Begin(25);
    dialog.show();
    // Delivers the paints caused by show before the counter is installed. No events are processed
    // after Step, so a counted paint must have happened inside it.
    QCoreApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    dialog.installEventFilter(&counter);
    dialog.Step(QStringLiteral("100%(25/25)"), 45);
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(dialog.lines[1], "100%(25/25)");
    EXPECT_EQ(dialog.ProgressBar()->value(), 25);  // past the end fills the bar
    EXPECT_GE(InkBetween(dialog.BackBuffer(), 33, 61, kLine2).first, 35);
    dialog.removeEventFilter(&counter);
}

TEST_F(WaitInfoFixture, BeginTakesOverUntilTheClosingTick) {
    owner.show();
    dialog.Begin(25);
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.HasCapture());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(dialog.Timer().isActive());
    EXPECT_EQ(dialog.Timer().interval(), 1000);
    dialog.show();
    // The workflow disables its window again; the progress window is not its input.
    owner.setEnabled(false);
    EXPECT_TRUE(dialog.isEnabled());

    // One short of the range keeps the window open. Reaching 25 does not hide it at once: the
    // first tick sets closing and shortens the interval to 300 ms, and the next one hides the
    // window and resets the counters.
    dialog.position = 24;
    dialog.OnTimer();
    EXPECT_EQ(dialog.closing, 0);
    dialog.position = 25;
    dialog.OnTimer();
    EXPECT_EQ(dialog.closing, 1);
    EXPECT_EQ(dialog.Timer().interval(), 300);
    EXPECT_TRUE(dialog.isVisible());

    dialog.OnTimer();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Timer().isActive());
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(dialog.HasCapture());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialog.range, 0);
    EXPECT_EQ(dialog.position, 0);
    EXPECT_EQ(dialog.closing, 0);
    // The texts stay for the next download.
    EXPECT_EQ(dialog.lines[0], "Downloading, please wait...");
}

TEST_F(WaitInfoFixture, RangeZeroClosesOnlyWhenTold) {
    dialog.Begin(0);
    // With a range of 0 no position counts as the end, not even 500, so closing has to be set from
    // outside.
    dialog.position = 500;
    dialog.OnTimer();
    dialog.OnTimer();
    EXPECT_EQ(dialog.closing, 0);
    EXPECT_TRUE(dialog.Timer().isActive());
    dialog.closing = 1;
    dialog.OnTimer();
    EXPECT_FALSE(dialog.Timer().isActive());
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(WaitInfoFixture, BarCountsInSixteenBitsWhileTheCloseTestUsesTheFullRange) {
    dialog.Begin(100000);
    // 100000 & 0xffff is 34464. Position 40000 lies above that and fills the bar, yet it is below
    // 100000 and keeps the window open, so the two limits must stay separate.
    EXPECT_EQ(dialog.ProgressBar()->maximum(), 100000 & 0xffff);
    dialog.position = 40000;
    dialog.DrawContent();
    EXPECT_EQ(dialog.ProgressBar()->value(), 100000 & 0xffff);
    dialog.OnTimer();
    EXPECT_EQ(dialog.closing, 0);
    dialog.position = 100000;
    dialog.OnTimer();
    EXPECT_EQ(dialog.closing, 1);
}

TEST_F(WaitInfoFixture, CaptureHoldsBackClicksOnOtherWindowsUntilItCloses) {
    QPushButton other(QStringLiteral("Other"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    dialog.Begin(10);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    dialog.closing = 1;
    dialog.OnTimer();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WaitInfoFixture, CentresOverTheWindowWithHalvesTruncated) {
    QWidget target;
    target.setGeometry(101, 51, 641, 401);
    dialog.CenterOver(&target);
    const QRect frame = target.frameGeometry();
    // Left plus width is the exclusive edge, one more than QRect::right(). Without a window frame
    // the centre is (101 + 742) / 2 = 421, the half dropped; half the dialog's width is truncated
    // separately.
    const int right = frame.left() + frame.width();
    const int bottom = frame.top() + frame.height();
    EXPECT_EQ(dialog.x(), (frame.left() + right) / 2 - dialog.width() / 2);
    EXPECT_EQ(dialog.y(), (frame.top() + bottom) / 2 - dialog.height() / 2);
    EXPECT_EQ(dialog.size(), QSize(dialog.BackBuffer().width() + 2, 81 + 2));

    // A null target centres the dialog on the primary screen.
    dialog.CenterOver(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dialog.x(), (2 * screen.left() + screen.width()) / 2 - dialog.width() / 2);
}

}  // namespace
}  // namespace tessaro
