/*
 * Runs the instrument commands against simulated meters and checks the messages shown, the state
 * left on the meter and the copies the program keeps. A test plugs in a meter, connects, sends a
 * command through the controller's Handle, and then reads the prompter, the meter and the workflow
 * state. Messages pile up in the prompter until cleared, and most checks compare the whole list,
 * so an extra message fails a test just as a missing one does. A download passes through more
 * steps: the question, timer 3, then a posted call that ends in a save.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/set_param_dlg.h"
#include "instrument_fixture.h"

namespace tessaro::test::instrument {
namespace {

using Icon = Prompter::Icon;
using Buttons = Prompter::Buttons;

// The texts are compared character for character, including the space before the line break here
// and the missing space after a comma in others.
const QString kNoParameters =
    QStringLiteral("Instrument has no parameters, \nit may be a new device!");
const QString kRecordingStarted = QStringLiteral("The meter is recording data...");
const QString kPressButton =
    QStringLiteral("To recording data,you must press the button on the meter.");
const QString kSamplingNoTime =
    QStringLiteral("The instrument is doing sampling work,\ncan not set the time!");
const QString kTimeSet = QStringLiteral("Set the time OK");
const QString kTimeFailed = QStringLiteral("Communication failure,can not set the time!");
const QString kAskStop = QStringLiteral("Are you sure to stop recording?");
const QString kNotRecording =
    QStringLiteral("The instrument is not recording,\nyou do not need to stop!");
const QString kAskDownload = QStringLiteral("Are you sure to download data?");
const QString kNoRecord = QStringLiteral("No data record,you cannot download!");

// Mode 0 picks the manual button, any other value the immediate one. If the control is missing,
// the ASSERT leaves this helper alone and the test carries on.
void StartMode(CSetParamDlg& dialog, int mode) {
    auto* radio = qobject_cast<QRadioButton*>(
        dialog.Control(mode == 0 ? CSetParamDlg::kIdManual : CSetParamDlg::kIdImmediately));
    ASSERT_NE(radio, nullptr);
    radio->setChecked(true);
}

void TestName(CSetParamDlg& dialog, const QString& name) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.Control(CSetParamDlg::kIdTestName));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// Adds the dialog part to the instrument fixture: the tests describe an edit, and SetParams runs
// the whole command around it.
class CommandTest : public InstrumentTest {
protected:
    // Set Parameters with the dialog answering as a user does: `edit` fills in its fields, then
    // OK (or Cancel).
    void SetParams(const std::function<void(CSetParamDlg&)>& edit, bool ok = true) {
        // Has to be in place before Handle, since the dialog opens and is answered inside that
        // call; Seen is checked right after it returns.
        OnModal<CSetParamDlg> answer([&](CSetParamDlg& dialog) {
            // Copied before `edit` runs, so it holds what the dialog started from and not what the
            // test typed.
            seenBlock = dialog.block;
            edit(dialog);
            dialog.done(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        ASSERT_TRUE(controller->Handle(CommandId::SetParams));
        ASSERT_TRUE(answer.Seen());
    }
    // Starts a recording on the meter through Set Parameters with start mode 1.
    void StartRecording() {
        SetParams([](CSetParamDlg& dialog) { StartMode(dialog, 1); });
        // Drops the message that recording has started, so the caller's checks see just what its
        // own command shows.
        frame.prompter.messages.clear();
    }

    MeterParam seenBlock;
};

// Without a connection no command talks to the meter or shows anything, and none is enabled
// (the transfer is started only by a confirmed download).
TEST_F(CommandTest, NothingHappensWhileNotConnected) {
    // A meter with a record is plugged in but not connected, so the silence below comes from the
    // missing connection and not from a missing meter.
    AddMeter(kDeviceTypeSound, 100);
    for (CommandId id :
         {CommandId::ReadParams, CommandId::SetParams, CommandId::SetTime, CommandId::QueryRefresh,
          CommandId::StopRecording, CommandId::DataDownload, CommandId::RecvTestData}) {
        // A true result means the command belongs to this controller, not that it did something.
        // The next test shows false for commands that belong elsewhere.
        EXPECT_TRUE(controller->Handle(id)) << ToInt(id);
        EXPECT_EQ(controller->IsEnabled(id), id == CommandId::RecvTestData) << ToInt(id);
    }
    EXPECT_TRUE(Shown().isEmpty());
    // No open handle means that none of the commands left the device open on the way.
    EXPECT_EQ(meters->OpenHandles(), 0u);
    EXPECT_FALSE(controller->DownloadTimerActive());
    EXPECT_TRUE(Workflows().PollAllowed());
}

TEST_F(CommandTest, OtherCommandsAreNotHandledHere) {
    for (CommandId id : {CommandId::FileOpen, CommandId::MeterView, CommandId::Export}) {
        EXPECT_FALSE(controller->Handle(id));
        EXPECT_FALSE(controller->IsEnabled(id));
    }
}

TEST_F(CommandTest, ReadParametersFillsBothSetsFromTheMeter) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 30);
    ConnectOne();
    // Connecting has already read both sets. Without blanking them the comparison would hold even
    // if ReadParams did nothing.
    TestCtrl().SetParam = MeterParam{};
    TestCtrl().RecordParam = MeterParam{};
    ASSERT_TRUE(controller->Handle(CommandId::ReadParams));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(TestCtrl().SetParam, meter.SetParam());
    EXPECT_EQ(TestCtrl().RecordParam, meter.RecordParam());
}

TEST_F(CommandTest, ReadParametersOfANewMeterWarns) {
    AddMeter(kDeviceTypeSound, 0, /*hasParameters=*/false);
    // Sends Connect directly because the messages of connecting are themselves under test here.
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    // Connect reads the parameters too, then says it is connected.
    EXPECT_EQ(Shown(), (QStringList{kNoParameters, InstrumentController::kConnectedOk}));
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Warning);
    frame.prompter.messages.clear();
    // An explicit read warns again, this time without the connected message after it.
    ASSERT_TRUE(controller->Handle(CommandId::ReadParams));
    EXPECT_EQ(Shown(), QStringList{kNoParameters});
}

// One way of starting a recording: the mode chosen in the dialog, the message it must bring and
// whether the meter is recording afterwards. PrintTo makes the test framework show the name
// instead of the raw bytes of the struct.
struct SetParamsCase {
    const char* name;
    std::uint8_t startMode;
    QString message;
    bool recordsAtOnce;
    friend void PrintTo(const SetParamsCase& c, std::ostream* os) { *os << c.name; }
};

class SetParamsTest : public CommandTest, public ::testing::WithParamInterface<SetParamsCase> {};

TEST_P(SetParamsTest, WritesTheEditedBlockAndSaysHowRecordingStarts) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    ASSERT_TRUE(controller->IsEnabled(CommandId::SetParams));
    frame.app.ClockAux = 0x0102;
    SetParams([](CSetParamDlg& dialog) {
        // GetParam is a static function, so the lambda can use it without capturing anything.
        StartMode(dialog, GetParam().startMode);
        TestName(dialog, QStringLiteral("Night shift"));
    });
    EXPECT_EQ(Shown(), QStringList{GetParam().message});
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Information);
    // The new name has to be in two places: on the meter, which proves the write, and in the
    // program's own copy, which must not lag behind it.
    EXPECT_EQ(meter.SetParam().TestName(), u"Night shift");
    EXPECT_EQ(TestCtrl().SetParam.TestName(), u"Night shift");
    // Mode 1 has the meter recording once the command returns; mode 0 leaves it idle until its
    // button is pressed.
    EXPECT_EQ(meter.Recording(), GetParam().recordsAtOnce);
    EXPECT_TRUE(Workflows().PollAllowed());
}

// The last argument takes the test name's ending from the case, as in "StartModes/SetParamsTest"
// with "/AtOnce". Such names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(StartModes, SetParamsTest,
                         ::testing::Values(SetParamsCase{"AtOnce", 1, kRecordingStarted, true},
                                           SetParamsCase{"ByTheButton", 0, kPressButton, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandTest, SetParametersDialogStartsFromSetOne) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 30);  // a set 1 that was written
    ConnectOne();
    // Cancelled without an edit, so the meter's block stays as it was and can still be compared
    // with what the dialog was given.
    SetParams([](CSetParamDlg&) {}, /*ok=*/false);
    EXPECT_EQ(seenBlock, meter.SetParam());
}

TEST_F(CommandTest, CancelledSetParametersWritesNothing) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 0);
    ConnectOne();
    // Taken after connecting, when the program's copy and the meter agree; both are compared with
    // it below, so a change kept just locally would show as well.
    const MeterParam before = meter.SetParam();
    SetParams([](CSetParamDlg& dialog) { TestName(dialog, QStringLiteral("Discarded")); },
              /*ok=*/false);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(meter.SetParam(), before);
    EXPECT_EQ(TestCtrl().SetParam, before);
    EXPECT_TRUE(Workflows().PollAllowed());
}

TEST_F(CommandTest, SetParametersNeedsTheLastStatusToHaveSucceeded) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    // Far more failures than one status query is expected to use, so a retry cannot get through.
    meter.Faults.failNextCalls = 100;
    ASSERT_TRUE(controller->Handle(CommandId::QueryRefresh));
    EXPECT_FALSE(Workflows().StatusOk());
    EXPECT_FALSE(controller->IsEnabled(CommandId::SetParams));
    // Reading stays available after a failed status; it is writing parameters that is held back.
    EXPECT_TRUE(controller->IsEnabled(CommandId::ReadParams));
    // Takes away the failures still left, which would otherwise spoil the next query too.
    meter.Faults.failNextCalls = 0;
    ASSERT_TRUE(controller->Handle(CommandId::QueryRefresh));
    EXPECT_TRUE(Workflows().StatusOk());
    EXPECT_TRUE(controller->IsEnabled(CommandId::SetParams));
}

TEST_F(CommandTest, SetTimeSendsTheClockWithTheApplicationsWord) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    // The two bytes differ, so a swapped or shortened word would not compare equal on the meter.
    frame.app.ClockAux = 0xBEEF;
    ASSERT_TRUE(controller->Handle(CommandId::SetTime));
    EXPECT_EQ(Shown(), QStringList{kTimeSet});
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Information);
    EXPECT_EQ(meter.ClockAux(), 0xBEEF);
}

TEST_F(CommandTest, SetTimeIsRefusedWhileRecording) {
    AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    // The refusal depends on a recording in progress. The helper also clears its messages, so the
    // warning is the first one in the list.
    StartRecording();
    ASSERT_TRUE(controller->Handle(CommandId::SetTime));
    EXPECT_EQ(Shown(), QStringList{kSamplingNoTime});
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Warning);
}

// The meter goes away at each exchange of Set Time in turn: whichever exchange is lost, the
// command says the clock could not be set, and nothing ever claims success.
TEST_F(CommandTest, SetTimeFailuresNeverReportSuccess) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    bool sawFailure = false;
    int pulled = 0;
    for (std::uint32_t call = 1; call <= 6; ++call) {
        controller->CloseDevice();  // each round opens the device first
        frame.prompter.messages.clear();
        // Moves the loss one call further each round: with 1 the meter goes early in the command,
        // with higher numbers later, until the command finishes before the limit is reached.
        meter.Faults.unplugAfterCalls = call;
        ASSERT_TRUE(controller->Handle(CommandId::SetTime));
        // Disarms the fault. In a round that finished first, the remaining count could otherwise
        // pull the meter during a later step.
        meter.Faults.unplugAfterCalls = 0;
        const QStringList shown = Shown();
        // What to expect follows from whether the meter really went away, so the test need not
        // know how many calls Set Time makes.
        if (!meters->IsPlugged(0)) {
            ++pulled;
            EXPECT_EQ(shown, QStringList{kTimeFailed}) << call;
            sawFailure = sawFailure || shown == QStringList{kTimeFailed};
            // Plugged in again for the next round, which opens the device afresh.
            meters->Replug(0);
        } else {
            EXPECT_EQ(shown, QStringList{kTimeSet}) << call;
        }
    }
    // Guards the loop itself: if the fault stopped working, each round would take the success
    // branch and the test would prove nothing about failures.
    EXPECT_GE(pulled, 2);
    EXPECT_TRUE(sawFailure);
}

TEST_F(CommandTest, StopRecordingAsksAndStops) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 0);
    ConnectOne();
    StartRecording();
    // One scripted answer, a refusal. The command must leave the recording running.
    frame.prompter.answers = {false};
    ASSERT_TRUE(controller->Handle(CommandId::StopRecording));
    EXPECT_EQ(Shown(), QStringList{kAskStop});
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Question);
    EXPECT_EQ(frame.prompter.messages[0].buttons, Buttons::OkCancel);
    EXPECT_TRUE(meter.Recording());

    frame.prompter.messages.clear();
    // The refusal has been used up, and with no answer scripted the question counts as confirmed;
    // this time the recording ends.
    ASSERT_TRUE(controller->Handle(CommandId::StopRecording));
    EXPECT_EQ(Shown(), QStringList{kAskStop});
    EXPECT_FALSE(meter.Recording());
    EXPECT_TRUE(Workflows().PollAllowed());
}

TEST_F(CommandTest, StopRecordingWithNothingRecordingWarns) {
    // Forty stored samples are not a recording in progress. The warning comes in place of the
    // question, not after it.
    AddMeter(kDeviceTypeLight, 40);
    ConnectOne();
    ASSERT_TRUE(controller->Handle(CommandId::StopRecording));
    EXPECT_EQ(Shown(), QStringList{kNotRecording});
    EXPECT_EQ(frame.prompter.messages[0].icon, Icon::Warning);
}

TEST_F(CommandTest, DataDownloadWithoutARecordWarns) {
    AddMeter(kDeviceTypeSound, 0);
    ConnectOne();
    ASSERT_TRUE(controller->Handle(CommandId::DataDownload));
    // With nothing stored, the question is skipped and neither the timer nor a pending download is
    // left behind.
    EXPECT_EQ(Shown(), QStringList{kNoRecord});
    EXPECT_FALSE(controller->DownloadTimerActive());
    EXPECT_FALSE(Workflows().DownloadPending());
}

TEST_F(CommandTest, CancelledDownloadQuestionStartsNothing) {
    AddMeter(kDeviceTypeSound, 30);
    ConnectOne();
    frame.prompter.answers = {false};
    ASSERT_TRUE(controller->Handle(CommandId::DataDownload));
    EXPECT_EQ(Shown(), QStringList{kAskDownload});
    EXPECT_FALSE(controller->DownloadTimerActive());
    // Calls the timer's handler by hand, then runs the posted work: even a stray tick must not
    // start a transfer that was declined.
    controller->OnTimer3();
    RunPosted();
    EXPECT_EQ(frame.saveCalls, 0);
}

// Timer 3 is what starts the transfer, from the event loop, after the question has closed.
TEST_F(CommandTest, ConfirmedDownloadStartsFromTimerThree) {
    AddMeter(kDeviceTypeSound, 30);
    ConnectOne();
    ASSERT_TRUE(controller->Handle(CommandId::DataDownload));
    EXPECT_EQ(Shown(), QStringList{kAskDownload});
    // Confirming just arms the timer and marks the download pending; nothing is saved yet.
    EXPECT_TRUE(controller->DownloadTimerActive());
    EXPECT_TRUE(Workflows().DownloadPending());
    EXPECT_EQ(frame.saveCalls, 0);
    controller->OnTimer3();
    // The tick stops the timer before the transfer runs, so one confirmation leads to one save.
    EXPECT_FALSE(controller->DownloadTimerActive());
    EXPECT_EQ(frame.saveCalls, 0);  // posted, not run inside the timer
    RunPosted();
    EXPECT_EQ(frame.saveCalls, 1);
    // Pending is cleared once the posted transfer has run, which leaves the way free for another
    // download.
    EXPECT_FALSE(Workflows().DownloadPending());
}

TEST_F(CommandTest, DownloadConfirmedThenDisconnectedIsDropped) {
    AddMeter(kDeviceTypeSound, 30);
    ConnectOne();
    ASSERT_TRUE(controller->Handle(CommandId::DataDownload));
    ASSERT_TRUE(controller->Handle(CommandId::Disconnect));
    // The tick arrives after the link has gone. It must clear the pending download as well as skip
    // the save.
    controller->OnTimer3();
    RunPosted();
    EXPECT_FALSE(Workflows().DownloadPending());
    EXPECT_EQ(frame.saveCalls, 0);
    // Connecting again does not start it late.
    ASSERT_TRUE(controller->Handle(CommandId::Connect));
    // A further tick with a working link again: the earlier confirmation is gone for good and a
    // new download needs a new question.
    controller->OnTimer3();
    RunPosted();
    EXPECT_EQ(frame.saveCalls, 0);
}

}  // namespace
}  // namespace tessaro::test::instrument
