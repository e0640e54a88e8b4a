// Without a meter the user is told why, and can go over to the simulated meters without leaving
// the program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "dialogs/select_device_dlg.h"
#include "instrument_fixture.h"
#include "link/socket_hid_transport.h"
#include "sim/sim_hid_transport.h"

namespace tessaro::test::instrument {
namespace {

TEST(TrySimulatedMeters, NoMeterSaysWhyThenTheSimulatedMetersTakeOver) {
    ManualClock clock;
    // The folder does not exist, so connecting to the socket fails without any server having to be
    // set up.
    const std::string socket = "/nonexistent-folder/meters.sock";
    FakeFrame frame(MeterSource::OverSocket(std::make_unique<SocketHidTransport>(socket)), clock);
    auto& controller = frame.controller;
    controller->Start();

    // True means that the command was handled, not that a meter was found; the failure shows in
    // the one message.
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(frame.prompter.messages.size(), 1u);
    // The text is copied here because the message list is cleared further down.
    const QString shown = frame.prompter.messages[0].text;
    // The message as it always was, then why.
    EXPECT_TRUE(shown.startsWith(InstrumentController::kNotFound + QStringLiteral("\n\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString("unix:" + socket + " cannot be reached")))
        << shown.toStdString();

    // Before the takeover there is no simulator and the command is on offer; afterwards both are
    // the other way round.
    EXPECT_EQ(controller->Simulator(), nullptr);
    EXPECT_TRUE(controller->IsEnabled(CommandId::TrySimulatedMeters));
    bool started = false;
    QObject::connect(controller.get(), &InstrumentController::SimulatedMetersStarted,
                     [&] { started = true; });
    // With the old message gone, the last text checked below can only come from the takeover.
    frame.prompter.messages.clear();
    {
        // The answer has to be in place before the command runs, as the dialog opens inside
        // Handle. It is a named object so that Seen() can tell whether the dialog came up at all.
        OnModal<CSelectDialog> choose([](CSelectDialog& dialog) {
            // The first entry is the sound meter, as the device type checked below confirms.
            dialog.DeviceList()->setCurrentIndex(0);
            dialog.OkButton()->click();
        });
        ASSERT_TRUE(controller->Handle(CommandId::TrySimulatedMeters));
        EXPECT_TRUE(choose.Seen());
    }
    EXPECT_TRUE(started);
    ASSERT_NE(controller->Simulator(), nullptr);
    EXPECT_EQ(controller->Link().Connected(), 1);
    EXPECT_EQ(frame.DeviceType(), kDeviceTypeSound);
    EXPECT_EQ(frame.prompter.Texts().back(), InstrumentController::kConnectedOk);
    EXPECT_FALSE(controller->IsEnabled(CommandId::TrySimulatedMeters));

    // Their menu works: an unplug is followed like any other.
    QMenu menu;
    controller->PopulateSimulatorMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    // The first action unplugs the meter. OnDeviceEvents is then called by hand so that the
    // controller takes in the change before the link is checked.
    menu.actions().first()->trigger();
    controller->OnDeviceEvents();
    EXPECT_EQ(controller->Link().DeviceOpen(), 0);

    // The controller is stopped first, then the views go, then the controller itself, all while
    // the frame and the clock still exist.
    controller->Stop();
    frame.DestroyViews();
    controller.reset();
}

}  // namespace
}  // namespace tessaro::test::instrument
