// The main window on a real X server with a window manager: the frame the manager puts around
// it, and the tabs laid out in a mapped window. run_under_wm.sh starts both; on any other
// platform these tests are skipped.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "chart/trend_wave.h"
#include "frame_fixture.h"
#include "record_view/data_view.h"

namespace tessaro {
namespace {

// Adds bounded waiting to the frame fixture, since a window manager answers requests in its own
// time and a check made straight after a call may see the old geometry.
class WindowManagerTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A skip in SetUp keeps the test body from running.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (the xcb platform), as run_under_wm.sh gives";
    }

    // Runs the event loop until `done` holds or `ms` milliseconds have passed.
    template <class Done>
    bool WaitFor(Done done, int ms = 5000) {
        // The condition is tested before the clock, so one that already holds returns at once.
        // Events are handled in slices of at most about 20 ms, so that it is tested again often.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The frame is shown, mapped and framed by the window manager.
    bool WaitUntilFramed() {
        // The window handle is null until the native window exists, so it is tested first. Outer
        // and inner size stay equal until the manager adds its borders.
        return WaitFor([this] {
            return frame->windowHandle() != nullptr && frame->windowHandle()->isExposed() &&
                   frame->frameGeometry().size() != frame->size();
        });
    }
};

// Runs three starts in a row because mixing up outer and inner size would add up: with borders 10
// pixels wide in total, 1002 would become 1012 and then 1022.
TEST_F(WindowManagerTest, TheStoredOuterSizeIsTheSizeRestoredStartAfterStart) {
    app.Cx = 1002;
    app.Cy = 725;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        MakeFrameWithMeterView();
        if (!WaitUntilFramed())
            GTEST_SKIP() << "no window manager frames the window";
        const bool sized =
            WaitFor([this] { return frame->frameGeometry().size() == QSize(1002, 725); });
        EXPECT_TRUE(sized) << "outer " << frame->frameGeometry().width() << "x"
                           << frame->frameGeometry().height() << ", inner " << frame->width() << "x"
                           << frame->height();
        // Queued before close, so that a question asked while closing gets a yes.
        prompter.answers = {true};
        ASSERT_TRUE(frame->close());
        EXPECT_EQ(app.Cx, 1002);
        EXPECT_EQ(app.Cy, 725);
        // The next round must build a new frame from the stored size, not reuse this one.
        frame.reset();
    }
}

TEST_F(WindowManagerTest, AHugeStoredSizeIsHeldToTheScreenOnceFramed) {
    // The largest 32-bit int, so adding even one pixel of border to it would overflow.
    app.Cx = 2147483647;
    app.Cy = 2147483647;
    MakeFrameWithMeterView();
    if (!WaitUntilFramed())
        GTEST_SKIP() << "no window manager frames the window";
    // The available area leaves out panels and docks, and the limit applies to the window with its
    // borders.
    const QSize available = frame->screen()->availableGeometry().size();
    const bool fits = WaitFor([&] {
        const QSize outer = frame->frameGeometry().size();
        return outer.width() <= available.width() && outer.height() <= available.height();
    });
    EXPECT_TRUE(fits) << "outer " << frame->frameGeometry().width() << "x"
                      << frame->frameGeometry().height() << " on " << available.width() << "x"
                      << available.height();
}

TEST_F(WindowManagerTest, ClosingTheRecordTabLeavesTheMeterTabFillingTheArea) {
    MakeFrameWithMeterView();
    ASSERT_TRUE(WaitFor(
        [this] { return frame->windowHandle() != nullptr && frame->windowHandle()->isExposed(); }));
    const QMdiArea& area = frame->MdiArea();
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this lambda,
    // not the test.
    auto fills = [&](CChildFrame* child) {
        ASSERT_TRUE(WaitFor([&] { return child->geometry() == area.viewport()->rect(); }, 2000))
            << "at " << child->x() << "," << child->y() << " " << child->width() << "x"
            << child->height() << " in " << area.viewport()->width() << "x"
            << area.viewport()->height();
        EXPECT_TRUE(child->isMaximized());
        EXPECT_TRUE(child->widget()->isVisible());
        EXPECT_EQ(child->widget()->geometry(), child->contentsRect());
    };
    fills(frame->MeterChild());
    // The second round shows that the tab can be reopened after it has been closed once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ReopenRecordTab(fills, [this] { EXPECT_FALSE(frame->RecordChild()->isVisible()); });
        // The trend with its time axis ends inside the area.
        const CTrendWave& chart = frame->RecordView()->Chart();
        // Rows count from 0, so height - 1 is the chart's last row; in an area 500 high it may lie
        // at 499 at most.
        const QPoint bottom = chart.mapTo(area.viewport(), QPoint(0, chart.height() - 1));
        EXPECT_LT(bottom.y(), area.viewport()->height());
    }
}

}  // namespace
}  // namespace tessaro
