/*
 * Runs the instrument controller against simulated meters and checks what the user would notice:
 * messages, the link pane, enabled commands and the chosen model. Unplugging or replugging changes
 * the simulator at once, but the tests then call OnDeviceEvents for the controller to take notice,
 * and they advance the clock and the timers by hand. A modal dialog blocks the command that opens
 * it, so an OnModal answer has to exist before that command runs. The later tests cover the
 * Simulator menu and the Select Device dialog by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/link_pane.h"
#include "dialogs/select_device_dlg.h"
#include "instrument_fixture.h"
#include "model/meter_param.h"
#include "widgets/form_units.h"

namespace tessaro::test::instrument {
namespace {

using Icon = Prompter::Icon;

// The first part stays "Connected" while a meter is chosen; the part in angle brackets follows
// whether the exchanges with it succeed.
const QString kConnectedUp = QStringLiteral("Meter:Connected<Connected>");
const QString kConnectedDown = QStringLiteral("Meter:Connected<Disconnected>");

class ConnectTest : public InstrumentTest {};

TEST_F(ConnectTest, WithNoMeterWarnsAndStaysWithoutDevice) {
    // Handle returns true although nothing was connected: the result says that the command was
    // taken, not that it succeeded.
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(frame.prompter.messages.size(), 1u);
    const auto& shown = frame.prompter.messages[0];
    EXPECT_EQ(shown.text, QStringLiteral("Not found a valid device!"));
    EXPECT_EQ(shown.icon, Icon::Warning);
    EXPECT_EQ(shown.caption, AppTitle());
    EXPECT_EQ(Link().Connected(), 0);
    EXPECT_EQ(Link().DeviceIndex(), -1);
    EXPECT_EQ(controller->StatusText(), QStringLiteral("No device"));
    EXPECT_TRUE(controller->IsEnabled(CommandId::Connect));
    EXPECT_FALSE(controller->IsEnabled(CommandId::Disconnect));
}

TEST_F(ConnectTest, WithOneMeterConnectsWithoutAskingAndReadsItsParameters) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 50);
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(frame.prompter.messages.size(), 1u);
    EXPECT_EQ(frame.prompter.messages[0].text, QStringLiteral("Connected to the device: OK"));
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(frame.DeviceType(), kDeviceTypeSound);
    // Read Parameters ran as part of Connect.
    EXPECT_TRUE(Workflows().StatusOk());
    // The parameters held by the program are compared with the meter's own, which shows that they
    // were really read from it.
    EXPECT_EQ(TestCtrl().SetParam, meter.SetParam());
    EXPECT_EQ(TestCtrl().RecordParam, meter.RecordParam());
    // The Meter view is brought forward.
    ASSERT_FALSE(frame.sent.empty());
    EXPECT_EQ(frame.sent.back(), CommandId::MeterView);
    EXPECT_EQ(controller->StatusText(), kConnectedUp);
    EXPECT_FALSE(controller->IsEnabled(CommandId::Connect));
    EXPECT_TRUE(controller->IsEnabled(CommandId::Disconnect));
}

// With two meters the Select Device dialog lists both in discovery order with the last one
// chosen; the choice decides the model.
struct TwoMeterCase {
    const char* name;
    int pick;  // position to choose, -1: keep the preselection
    std::int32_t expectType;
    // Lets GoogleTest print the case by name instead of dumping the bytes of the struct.
    friend void PrintTo(const TwoMeterCase& c, std::ostream* os) { *os << c.name; }
};

class TwoMeterTest : public ConnectTest, public ::testing::WithParamInterface<TwoMeterCase> {};

TEST_P(TwoMeterTest, SelectDeviceChoosesTheModel) {
    AddMeter(kDeviceTypeSound);
    AddMeter(kDeviceTypeLight);
    QStringList listed;
    // Neither a position nor the -1 of an empty choice, so a handler that did not run cannot pass
    // for either.
    int preselected = -2;
    // Runs while Handle is still blocked inside the dialog. The list has to be read before the
    // click on OK, since the dialog is gone once Handle returns; the values are checked
    // afterwards.
    OnModal<CSelectDialog> answer([&](CSelectDialog& dialog) {
        for (int i = 0; i < dialog.DeviceList()->count(); ++i)
            listed << dialog.DeviceList()->itemText(i);
        preselected = dialog.DeviceList()->currentIndex();
        // With -1 the selection is left alone, so OK takes position 1, the light meter; with 0 it
        // moves to the sound meter.
        if (GetParam().pick >= 0)
            dialog.DeviceList()->setCurrentIndex(GetParam().pick);
        dialog.OkButton()->click();
    });
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("RXA Sound Level Logger"),
                                   QStringLiteral("RXB Light Logger")}));
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(Link().Connected(), 1);
    EXPECT_EQ(frame.DeviceType(), GetParam().expectType);
    EXPECT_EQ(Shown().back(), InstrumentController::kConnectedOk);
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Choices, TwoMeterTest,
                         ::testing::Values(TwoMeterCase{"Preselected", -1, kDeviceTypeLight},
                                           TwoMeterCase{"First", 0, kDeviceTypeSound}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cancelled choice ends exactly like a search that found no meter, with the same message. The
// handle count shows that listing the two meters left neither of them open.
TEST_F(ConnectTest, CancellingTheSelectionFindsNoDevice) {
    AddMeter(kDeviceTypeSound);
    AddMeter(kDeviceTypeLight);
    OnModal<CSelectDialog> answer([](CSelectDialog& dialog) { dialog.CancelButton()->click(); });
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(Shown(), QStringList{InstrumentController::kNotFound});
    EXPECT_EQ(Link().Connected(), 0);
    EXPECT_EQ(controller->StatusText(), LinkPane::kNoDevice);
    EXPECT_EQ(meters->OpenHandles(), 0u);
}

TEST_F(ConnectTest, DisconnectForgetsTheMeter) {
    AddMeter(kDeviceTypeLight, 10);
    ConnectOne();
    // The connected meter is held open, so the zero after Disconnect below means that the handle
    // was really released.
    ASSERT_EQ(meters->OpenHandles(), 1u);
    ASSERT_TRUE(controller->Handle(CommandId::Disconnect));
    EXPECT_EQ(Link().Connected(), 0);
    EXPECT_EQ(Link().DeviceIndex(), -1);
    EXPECT_FALSE(Workflows().StatusOk());
    EXPECT_EQ(meters->OpenHandles(), 0u);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(controller->StatusText(), LinkPane::kNoDevice);
    // These commands need a meter and are off without one, while Connect is offered again.
    for (CommandId id : {CommandId::ReadParams, CommandId::SetParams, CommandId::SetTime,
                         CommandId::QueryRefresh, CommandId::DataDownload}) {
        EXPECT_FALSE(controller->IsEnabled(id)) << ToInt(id);
    }
    EXPECT_TRUE(controller->IsEnabled(CommandId::Connect));
}

// The link pane through a whole session: its text changes only when the state does, the
// unplugged meter keeps the connected form, and plugging it in again runs Connect in full.
TEST_F(ConnectTest, LinkPaneThroughConnectFailedPollUnplugAndReplug) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 20);
    // Each step advances the clock by 100 and fires timer 2; every fifth step fires timer 1 as
    // well. So tick(30) gives 30 calls of OnTimer2 and 6 of OnTimer1, at i = 4, 9, 14, 19, 24 and
    // 29. The count starts anew with each call.
    auto tick = [&](int times) {
        for (int i = 0; i < times; ++i) {
            clock.Advance(100);
            controller->OnTimer2();
            if (i % 5 == 4)
                controller->OnTimer1();
        }
    };
    tick(5);
    ConnectOne();
    tick(30);

    // Set high so that the failures last through the ticks that follow; they end when the counter
    // is cleared below.
    meter.Faults.failNextCalls = 1000;  // the meter stops answering
    tick(30);
    EXPECT_FALSE(Workflows().StatusOk());
    // Failed polls clear the status but not the link: the meter still counts as connected, which
    // lets a later poll recover without a new Connect.
    EXPECT_EQ(Link().Connected(), 1);
    meter.Faults.failNextCalls = 0;
    tick(30);  // the next poll reopens and succeeds
    EXPECT_TRUE(Workflows().StatusOk());

    meters->Unplug(0);
    controller->OnDeviceEvents();
    // Unplugging closes the handle but keeps the choice. The pane still reads as before, because
    // it changes only when a poll fails.
    EXPECT_EQ(Link().Connected(), 1);
    EXPECT_EQ(Link().DeviceOpen(), 0);
    EXPECT_EQ(controller->StatusText(), kConnectedUp);
    EXPECT_EQ(meters->OpenHandles(), 0u);
    EXPECT_TRUE(Shown().isEmpty());
    tick(30);  // polls fail while it is away

    meters->Replug(0);
    controller->OnDeviceEvents();
    // No Connect command was sent; the return of the meter alone brought the message.
    EXPECT_EQ(Shown(), QStringList{InstrumentController::kConnectedOk});
    tick(5);

    // One entry per change over 130 ticks: no device, connected, polls failing, recovered,
    // unplugged, plugged in again. A pane rewritten on every tick would make this list far longer.
    EXPECT_EQ(frame.paneTexts, (QStringList{LinkPane::kNoDevice, kConnectedUp, kConnectedDown,
                                            kConnectedUp, kConnectedDown, kConnectedUp}));
}

TEST_F(ConnectTest, EventsOfOtherDevicesAreIgnored) {
    AddMeter(kDeviceTypeSound, 20);
    AddMeter(kDeviceTypeLight, 20);
    // OK is clicked without touching the list, so the preselected last entry, the light meter, is
    // the one connected.
    OnModal<CSelectDialog> answer([](CSelectDialog& dialog) { dialog.OkButton()->click(); });
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    ASSERT_EQ(frame.DeviceType(), kDeviceTypeLight);
    frame.prompter.messages.clear();
    // Index 0 is the sound meter, which is not in use. Both events are waiting when the controller
    // handles them, and neither may close the link or start a Connect.
    meters->Unplug(0);
    meters->Replug(0);
    controller->OnDeviceEvents();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Link().DeviceOpen(), 1);
}

// The sound meter chosen of two and then unplugged: the light meter moves up to its index, but
// no command reaches it, each says what failed, and the sound meter's return resumes the link.
TEST_F(ConnectTest, UnpluggedChoiceNeverHandsTheCommandsToTheOtherMeter) {
    sim::SimMeter& sound = AddMeter(kDeviceTypeSound, 20);
    sim::SimMeter& light = AddMeter(kDeviceTypeLight, 30);
    {
        // The block ends the life of this answer once Connect is done, so it cannot catch a dialog
        // opened later in the test.
        OnModal<CSelectDialog> answer([](CSelectDialog& dialog) {
            dialog.DeviceList()->setCurrentIndex(0);
            dialog.OkButton()->click();
        });
        ASSERT_TRUE(controller->Handle(CommandId::Connect));
    }
    ASSERT_EQ(frame.DeviceType(), kDeviceTypeSound);
    // What the light meter holds before the commands run. Parameters, samples and time must be
    // identical afterwards; the test does not advance the clock in between, so the time can be
    // compared exactly.
    const MeterParam lightSet = light.SetParam();
    const auto lightSamples = light.SampleBytes();
    const std::uint32_t lightTime = light.DeviceTime();
    frame.prompter.messages.clear();

    meters->Unplug(0);
    controller->OnDeviceEvents();
    // A yes would let a command that asks first go on to the meter. Questions are recorded as
    // messages too, so exactly one message, a warning, also proves that nothing was asked.
    frame.prompter.defaultAnswer = true;  // yes to every question
    // Handle is called directly, whatever IsEnabled says, so the commands themselves have to
    // notice that their meter is gone.
    for (CommandId id : {CommandId::QueryRefresh, CommandId::ReadParams, CommandId::SetTime,
                         CommandId::StopRecording, CommandId::DataDownload, CommandId::SetParams}) {
        frame.prompter.messages.clear();
        ASSERT_TRUE(controller->Handle(id));
        ASSERT_EQ(frame.prompter.messages.size(), 1u) << ToInt(id);
        EXPECT_EQ(frame.prompter.messages[0].icon, Prompter::Icon::Warning) << ToInt(id);
        EXPECT_TRUE(frame.prompter.messages[0].text.startsWith("Communication failure"))
            << ToInt(id);
    }
    // The failed download must not leave its timer running, or a transfer would still start later.
    EXPECT_FALSE(controller->DownloadTimerActive());
    EXPECT_EQ(frame.DeviceType(), kDeviceTypeSound);
    EXPECT_EQ(light.SetParam(), lightSet);
    EXPECT_EQ(light.SampleBytes(), lightSamples);
    EXPECT_EQ(light.DeviceTime(), lightTime);
    EXPECT_FALSE(controller->IsEnabled(CommandId::SetParams));
    EXPECT_EQ(controller->StatusText(), kConnectedDown);

    // Back in: Connect runs in full, asking again as there are two.
    frame.prompter.messages.clear();
    {
        // Connect runs inside OnDeviceEvents this time, so the answer must be ready before the
        // events are handled. The sound meter is listed first again and position 0 selects it.
        OnModal<CSelectDialog> answer([](CSelectDialog& dialog) {
            dialog.DeviceList()->setCurrentIndex(0);
            dialog.OkButton()->click();
        });
        meters->Replug(0);
        controller->OnDeviceEvents();
        EXPECT_TRUE(answer.Seen());
    }
    EXPECT_EQ(Shown(), QStringList{InstrumentController::kConnectedOk});
    EXPECT_EQ(frame.DeviceType(), kDeviceTypeSound);
    EXPECT_EQ(TestCtrl().SetParam, sound.SetParam());
}

TEST_F(ConnectTest, SimulatorMenuUnplugsReplugsAndPressesTheButton) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 0);
    ConnectOne();
    QMenu menu;
    controller->PopulateSimulatorMenu(menu);
    // Separators are left out so that the positions below count commands only: 0 unplugs, 1 plugs
    // in again, 2 presses the button. The three level commands make up the six.
    QList<QAction*> items;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            items << action;
    }
    // Ends the test on any other number, since the lines below index the list.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Unplug RXB Light Logger (LUX1000000)"));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());

    // The simulator changes as soon as the item is triggered; the link follows only after
    // OnDeviceEvents.
    items[0]->trigger();
    EXPECT_FALSE(meters->IsPlugged(0));
    controller->OnDeviceEvents();
    EXPECT_EQ(Link().DeviceOpen(), 0);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    // The button cannot be pressed on a meter that is unplugged.
    EXPECT_FALSE(items[2]->isEnabled());

    items[1]->trigger();
    controller->OnDeviceEvents();
    EXPECT_EQ(Shown(), QStringList{InstrumentController::kConnectedOk});

    // Plugged in elsewhere, the menu catches up as it opens.
    meters->Unplug(0);
    meters->Replug(0);
    // The menu is never shown here, so the test emits the signal itself. The items must refresh
    // from the simulator on it, without OnDeviceEvents.
    emit menu.aboutToShow();
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());

    // The meter must be idle first, or the recording found after the press would prove nothing.
    ASSERT_FALSE(meter.Recording());
    ASSERT_TRUE(items[2]->isEnabled());
    items[2]->trigger();
    EXPECT_TRUE(meter.Recording());
}

TEST_F(ConnectTest, SimulatorMenuSteersTheReadingPastTheMetersAlarmLimits) {
    sim::SimMeter& sound = AddMeter(kDeviceTypeSound, 0);
    sim::SimMeter& light = AddMeter(kDeviceTypeLight, 0);
    QMenu menu;
    controller->PopulateSimulatorMenu(menu);
    // Finds an item by its exact text. ADD_FAILURE marks the test as failed but does not stop it,
    // so the caller has to check for null before triggering.
    const auto item = [&menu](const QString& text) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    };
    const std::uint32_t soundHigh = sound.SetParam().NoiseAlarmHigh();
    const std::uint32_t soundLow = sound.SetParam().NoiseAlarmLow();
    const std::uint32_t lightHigh = light.SetParam().LuxAlarmHigh();
    const std::uint32_t lightLow = light.SetParam().LuxAlarmLow();
    // The values are unsigned, so the low limit needs room beneath it for soundLow - 1 to be a
    // real bound and not wrap round.
    ASSERT_GT(soundLow, 10u);
    ASSERT_LT(soundLow, soundHigh);

    struct Case {
        // A reference, because the reading is looked up after the item has acted on this very
        // meter.
        sim::SimMeter& meter;
        QString text;
        std::optional<std::uint32_t> least;  // the steered value lies past these, or none
        std::optional<std::uint32_t> most;
        bool steered;
    };
    const auto nameOf = [](const sim::SimMeter& meter) {
        return QStringLiteral("%1 (%2)").arg(QString::fromStdString(meter.Config().product),
                                             QString::fromStdString(meter.Config().serialNumber));
    };
    const QString soundName = nameOf(sound);
    const QString lightName = nameOf(light);
    // Above the high limit means at least high + 1, below the low limit at most low - 1. The light
    // meter's low limit may be 0, where subtracting would wrap to 4294967295 and accept any
    // reading, so the bound stays 0. "As Measured" follows the steered cases of the same meter on
    // purpose: it has to take an existing steering back.
    const Case cases[] = {
        {sound, "Level Above High Alarm of " + soundName, soundHigh + 1, std::nullopt, true},
        {sound, "Level Below Low Alarm of " + soundName, std::nullopt, soundLow - 1, true},
        {sound, "Level As Measured of " + soundName, std::nullopt, std::nullopt, false},
        {light, "Level Above High Alarm of " + lightName, lightHigh + 1, std::nullopt, true},
        {light, "Level Below Low Alarm of " + lightName, std::nullopt,
         lightLow > 0 ? lightLow - 1 : 0, true},
        {light, "Level As Measured of " + lightName, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QAction* action = item(c.text);
        ASSERT_NE(action, nullptr);
        action->trigger();
        const std::optional<std::uint32_t> steered = c.meter.SteeredReading();
        // Must stop the test on a mismatch, as the checks below dereference the value. The cases
        // with a bound all expect one.
        ASSERT_EQ(steered.has_value(), c.steered);
        if (c.least) {
            EXPECT_GE(*steered, *c.least);
        }
        if (c.most) {
            EXPECT_LE(*steered, *c.most);
        }
    }
}

TEST(SelectDeviceDialog, LaysOutItsFormWithEveryTextShown) {
    CSelectDialog dialog({QStringLiteral("RXA Sound Level Logger")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Device"));
    EXPECT_EQ(dialog.DeviceList()->objectName(), QStringLiteral("1023"));
    EXPECT_EQ(dialog.DeviceList()->currentIndex(), 0);
    // The dialog's rectangle starts at 0,0 and a child's geometry is relative to its parent, so
    // the two can be compared without showing the dialog.
    const QRect form = dialog.rect();
    // findChild returns null when there is no label; the loop checks for that before the label is
    // used.
    const QList<QWidget*> controls{dialog.findChild<QLabel*>(), dialog.DeviceList(),
                                   dialog.OkButton(), dialog.CancelButton()};
    for (QWidget* control : controls) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(form.contains(control->geometry())) << control->accessibleName().toStdString();
        EXPECT_FALSE(control->accessibleName().isEmpty());
    }
    // Compares each pair once, six pairs for the four controls.
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry())) << i << j;
    }
    auto* label = dialog.findChild<QLabel*>();
    // The label must be at least as wide as its text in its own font, or the end would be cut off.
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    // The longest product string fits the closed list.
    const QFontMetrics metrics(dialog.DeviceList()->font());
    EXPECT_GT(dialog.DeviceList()->width(),
              metrics.horizontalAdvance(QStringLiteral("RXA Sound Level Logger")) + 20);
}

TEST(SelectDeviceDialog, OkTakesTheChosenPositionAndCancelNone) {
    const QStringList names{QStringLiteral("RXB one"), QStringLiteral("RXB two"),
                            QStringLiteral("RXA three")};
    {
        OnModal<CSelectDialog> answer([](CSelectDialog& dialog) {
            // Position 1 is neither the first nor the last of the three, so the result cannot come
            // from a preselection.
            dialog.DeviceList()->setCurrentIndex(1);
            dialog.OkButton()->click();
        });
        EXPECT_EQ(CSelectDialog::Choose(names, nullptr), 1);
    }
    {
        // Calls reject directly, which is also what the Escape key does in a QDialog, so leaving
        // without the Cancel button gives -1 as well.
        OnModal<CSelectDialog> answer([](CSelectDialog& dialog) { dialog.reject(); });
        EXPECT_EQ(CSelectDialog::Choose(names, nullptr), -1);
    }
    // No answer is set up here, so an empty list has to return -1 without opening a dialog; an
    // open one would block the test.
    EXPECT_EQ(CSelectDialog::Choose({}, nullptr), -1);
}

}  // namespace
}  // namespace tessaro::test::instrument
