// The Meter view's live trend and the level alarm as the main window runs them: every Auto
// Refresh poll's reading goes into the trend, a poll the meter does not answer breaks the curve,
// and a level held past the meter's alarm limit for longer than the hold shows one line in the
// status bar.

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QStatusBar>
#include <QStringList>

#include "app/instrument_controller.h"
#include "app/live_monitor.h"
#include "chart/trend_wave.h"
#include "frame_fixture.h"
#include "link/meter_link.h"
#include "meter_view/live_trend.h"
#include "meter_view/vireo_view.h"
#include "model/meter_param.h"
#include "protocol/command_workflows.h"
#include "report/live_series.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

class LiveTrendFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        app.EnAutoReadParam = 1;
        app.ReadParamInterval = 1;
        auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Sound, {}, &clock);
        sim = library.get();
        frame = std::make_unique<CMainFrame>(app, recent, prompter, std::move(library), clock,
                                             CMainFrame::Options{});
        frame->resize(1280, 900);
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::Connect);
        ASSERT_EQ(frame->Controller().Link().Connected(), 1);
        prompter.messages.clear();
        QObject::connect(frame->statusBar(), &QStatusBar::messageChanged, frame.get(),
                         [this](const QString& text) {
                             if (text.contains(QStringLiteral("alarm")))
                                 alarmLines << text;
                         });
    }
    // `seconds` go by with timer 1 ticking every 500 ms, and the queued redraws run.
    void Run(int seconds) {
        for (int i = 0; i < 2 * seconds; ++i) {
            clock.Advance(500);
            frame->Controller().OnTimer1();
            QCoreApplication::processEvents();
        }
    }
    LiveTrend& Trend() { return frame->MeterView()->Trend(); }
    [[nodiscard]] std::uint16_t HighLimit() { return sim->Meter(0).SetParam().NoiseAlarmHigh(); }

    QStringList alarmLines;
};

TEST_F(LiveTrendFrameTest, ALevelHeldAboveTheHighAlarmShowsOneLineAndTheTrendGrows) {
    Run(3);
    const int before = Trend().ShownPoints();
    EXPECT_GE(before, 2);
    EXPECT_EQ(frame->Monitor().Unit(), QStringLiteral("dB"));

    sim->Meter(0).SteerReading(HighLimit() + 20u);  // 2 dB above the limit
    Run(15);                                        // past the 10 s hold
    EXPECT_EQ(alarmLines.size(), 1) << alarmLines.join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(alarmLines.isEmpty());
    EXPECT_TRUE(alarmLines.front().startsWith(QStringLiteral("High alarm:")))
        << alarmLines.front().toStdString();
    EXPECT_TRUE(frame->Monitor().AlarmRaised());
    EXPECT_GE(Trend().ShownPoints(), before + 14);
    // One redraw per poll shows the series as it is.
    EXPECT_EQ(static_cast<std::size_t>(Trend().ShownPoints()),
              frame->Monitor().Series().InWindow(Trend().ChosenWindow()).size());

    // Back to the measured level: one more line, the alarm cleared.
    sim->Meter(0).SteerReading(std::nullopt);
    Run(15);
    EXPECT_EQ(alarmLines.size(), 2) << alarmLines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(frame->Monitor().AlarmRaised());
}

TEST_F(LiveTrendFrameTest, ALevelAboveTheLimitForLessThanTheHoldRaisesNothing) {
    Run(2);
    sim->Meter(0).SteerReading(HighLimit() + 20u);
    Run(5);
    sim->Meter(0).SteerReading(std::nullopt);
    Run(15);
    EXPECT_TRUE(alarmLines.isEmpty()) << alarmLines.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(LiveTrendFrameTest, AnUnpluggedMeterBreaksTheCurve) {
    Run(3);
    const auto hasGap = [this] {
        const std::vector<LiveSeries::Point> points =
            frame->Monitor().Series().InWindow(LiveSeries::Window::Session);
        return std::any_of(points.begin(), points.end(),
                           [](const LiveSeries::Point& p) { return !p.value.has_value(); });
    };
    ASSERT_FALSE(hasGap());
    const std::size_t readings = frame->Monitor().Series().Size();

    sim->Unplug(0);
    Run(2);  // the polls find no meter
    EXPECT_FALSE(frame->Controller().Workflows().StatusOk());
    EXPECT_TRUE(hasGap());

    sim->Replug(0);
    frame->Controller().OnDeviceEvents();
    Run(3);
    EXPECT_TRUE(frame->Controller().Workflows().StatusOk());
    const std::vector<LiveSeries::Point> points =
        frame->Monitor().Series().InWindow(LiveSeries::Window::Session);
    ASSERT_GT(points.size(), readings + 1);
    EXPECT_TRUE(points.back().value.has_value());  // the curve goes on after the gap
}

TEST_F(LiveTrendFrameTest, TheTrendTakesTheFreeAreaAndFoldsAwayWhenStacked) {
    Run(2);
    CVireoView& view = *frame->MeterView();
    ASSERT_FALSE(view.Stacked());
    ASSERT_TRUE(Trend().isVisible());
    const QRect trend = Trend().geometry();
    EXPECT_GE(trend.top(), view.PanelRect().bottom());
    EXPECT_GE(trend.top(), view.ParamList(ParamList::RecordParam).geometry().bottom());
    EXPECT_EQ(Trend().WindowList().accessibleName().isEmpty(), false);
    EXPECT_EQ(Trend().Chart().accessibleName(), QStringLiteral("Live trend (dB)"));

    frame->resize(640, 480);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.Stacked());
    EXPECT_FALSE(Trend().isVisible());
}

}  // namespace
}  // namespace tessaro::test
