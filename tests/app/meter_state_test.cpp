// What the main window shows of the meter's state beyond message boxes: the LCD greyed while its
// reading is not live (the meter stopped answering or was pulled out), and a notice in the status
// bar when a confirmed Stop Recording has stopped the meter.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QImage>

#include "app/instrument_controller.h"
#include "app/status_panes.h"
#include "frame_fixture.h"
#include "link/meter_link.h"
#include "meter_view/meter_panel.h"
#include "meter_view/vireo_view.h"
#include "protocol/command_workflows.h"

namespace tessaro::test {
namespace {

// A main frame over one simulated sound meter, connected, with Auto Refresh every second.
class MeterStateTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        app.EnAutoReadParam = 1;
        app.ReadParamInterval = 1;
        auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Sound, {}, &clock);
        sim = library.get();
        frame = std::make_unique<CMainFrame>(app, recent, prompter, std::move(library), clock,
                                             CMainFrame::Options{});
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::Connect);
        ASSERT_EQ(frame->Controller().Link().Connected(), 1);
        prompter.messages.clear();
    }
    // A second goes by and timer 1 polls.
    void Poll() {
        clock.Advance(1000);
        frame->Controller().OnTimer1();
    }
    CMeterPanel& Panel() { return frame->MeterView()->Panel(); }
    // The middle of the display as the window shows it.
    QColor ShownGlass() {
        const QImage shown = Panel().grab().toImage();
        const QRect display = Panel().BufferRect();
        return shown.pixelColor(display.left() + 5, display.top() + display.height() / 2);
    }
    QString Description() {
        return QAccessible::queryAccessibleInterface(&Panel())->text(QAccessible::Description);
    }
};

bool Grey(const QColor& c) {
    return c.red() == c.green() && c.green() == c.blue();
}

TEST_F(MeterStateTest, TheDisplayIsGreyedWhileTheMeterDoesNotAnswer) {
    Poll();
    ASSERT_TRUE(frame->Controller().Workflows().StatusOk());
    EXPECT_FALSE(Panel().Stale());
    const QColor live = ShownGlass();
    EXPECT_FALSE(Grey(live));
    const QString reading = Description();
    EXPECT_TRUE(reading.contains(QStringLiteral(" dB"))) << reading.toStdString();

    sim->Unplug(0);
    frame->Controller().OnDeviceEvents();
    Poll();  // the poll finds no meter
    EXPECT_FALSE(frame->Controller().Workflows().StatusOk());
    EXPECT_TRUE(Panel().Stale());
    const QColor stale = ShownGlass();
    EXPECT_TRUE(Grey(stale)) << stale.name().toStdString();
    EXPECT_NE(stale, live);
    EXPECT_EQ(Description(), CMeterPanel::kStalePrefix + reading);
    // The last reading is kept as it was drawn; only its showing changes.
    EXPECT_FALSE(Grey(Panel().Buffer().pixelColor(5, Panel().Buffer().height() / 2)));

    sim->Replug(0);
    frame->Controller().OnDeviceEvents();  // the meter comes back: Connect runs again
    Poll();
    EXPECT_TRUE(frame->Controller().Workflows().StatusOk());
    EXPECT_FALSE(Panel().Stale());
    EXPECT_FALSE(Grey(ShownGlass()));
    EXPECT_FALSE(Description().startsWith(CMeterPanel::kStalePrefix));
}

TEST_F(MeterStateTest, DisconnectGreysTheDisplayToo) {
    Poll();
    ASSERT_FALSE(Panel().Stale());
    frame->SendCommand(CommandId::Disconnect);
    EXPECT_TRUE(Panel().Stale());
    EXPECT_TRUE(Grey(ShownGlass()));
}

TEST_F(MeterStateTest, AConfirmedStopThatWorkedSaysSoInTheStatusBar) {
    sim->Meter(0).PressButton();
    clock.Advance(5000);
    prompter.answers = {false};
    frame->SendCommand(CommandId::StopRecording);
    EXPECT_TRUE(sim->Meter(0).Recording());
    EXPECT_NE(frame->Panes().Message(), QString::fromUtf8(CommandWorkflows::kRecordingStopped));

    frame->SendCommand(CommandId::StopRecording);
    EXPECT_FALSE(sim->Meter(0).Recording());
    EXPECT_EQ(frame->Panes().Message(), QString::fromUtf8(CommandWorkflows::kRecordingStopped));
    // Told there, not in another box to answer.
    EXPECT_EQ(prompter.Texts(), (QStringList{QString::fromUtf8(CommandWorkflows::kAskStop),
                                             QString::fromUtf8(CommandWorkflows::kAskStop)}));
}

}  // namespace
}  // namespace tessaro::test
