/*
 * Runs the meter commands from the workflow layer down to one simulated meter and checks what each
 * returns, what it tells the user and what it leaves on the meter. A recording UI stands in for
 * the dialogs: tests set its answers and callbacks beforehand and read the collected questions,
 * warnings and list fills afterwards. Time moves only when a test advances the manual clock, which
 * makes recording and polling repeatable. Failures are injected into the simulated meter or made
 * by unplugging it. Each test calls Connect first, since the meter pointer is null until then.
 */
#include "protocol/command_workflows.h"

#include <gtest/gtest.h>

#include <memory>

#include "../support/recording_ui.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "model/byte_order.h"
#include "model/current_recording.h"
#include "model/device_type.h"
#include "model/test_ctrl.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "sim/sim_hid_library.h"

namespace tessaro {
namespace {

using test::RecordingUi;
using ParamList = WorkflowUi::ParamList;

// The message is empty, so this fits commands that finish without telling the user anything; Set
// Time and others that end with a text are compared with their own result.
constexpr CommandResult kDone{CommandOutcome::Done, {}};

// One simulated meter, connected, with the workflows on top.
class WorkflowTest : public ::testing::Test {
protected:
    // This is a helper and not SetUp because the tests need different meters. Its ASSERT macros
    // return from Connect only, not from the test that called it.
    void Connect(std::int32_t type, std::uint16_t stored, bool hasParameters = true) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, 0);
        config.storedSamples = stored;
        config.hasParameters = hasParameters;
        meter = &library.AddMeter(config);
        // The chooser picks nothing by returning -1, yet connecting must succeed with the single
        // meter in the library.
        ASSERT_TRUE(link.ConnectDevice([](const auto&) { return -1; }));
        ASSERT_EQ(session.DeviceType(), type);
    }

    // The declaration order carries the dependencies: the library needs the clock, and the session
    // needs the library, the clock and the ui. The references below point into the session.
    ManualClock clock;
    sim::SimHidLibrary library{clock};
    RecordingUi ui;
    InstrumentSession session{library, clock, ui};
    CTestCtrl& testCtrl = session.TestCtrl();
    MeterLink& link = session.Link();
    MeterProtocol& protocol = session.Protocol();
    CommandWorkflows& workflows = session.Workflows();
    // Points at the meter held by the library, so a test can look at it or make it fail without
    // going through the link.
    sim::SimMeter* meter = nullptr;
};

// Follows a whole download in its two steps: OnDownload asks the user and leaves the download
// pending, then OnRecvTestData fetches the samples and clears the pending state.
TEST_F(WorkflowTest, DownloadOf25LightSamplesInTwoPackets) {
    Connect(kDeviceTypeLight, 25);
    ASSERT_EQ(workflows.OnDownload(), kDone);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{CommandWorkflows::kAskDownload}));
    EXPECT_TRUE(workflows.DownloadPending());

    // No poll runs while the samples come in.
    std::vector<CommandOutcome> pollsDuring;
    // Runs at each progress step, in the middle of the transfer. The poll uses interval 0, which
    // leaves nothing to wait for, so NotDue can only come from the download under way.
    ui.onProgressStep = [&] {
        EXPECT_FALSE(workflows.PollAllowed());
        pollsDuring.push_back(workflows.OnPollTimer(true, 0).outcome);
    };
    const Download download = workflows.OnRecvTestData();
    ASSERT_EQ(download.result, kDone);
    EXPECT_EQ(pollsDuring,
              (std::vector<CommandOutcome>{CommandOutcome::NotDue, CommandOutcome::NotDue}));
    EXPECT_FALSE(workflows.DownloadPending());
    // The first packet brings 20 of 25 samples, which is 80%, and the second the remaining 5.
    EXPECT_EQ(ui.progress, (std::vector<std::string>{"80%(20/25)", "100%(25/25)"}));
    EXPECT_EQ(ui.positions, (std::vector<std::size_t>{40, 45}));
    EXPECT_EQ(ui.waits, (std::vector<int>{800, 100}));
    // Back at zero, so the progress display that was opened has been closed again.
    EXPECT_EQ(ui.progressOpen, 0);
    EXPECT_EQ(ui.progressTotal, 25u);
    EXPECT_TRUE(workflows.PollAllowed());

    const std::vector<std::uint8_t>& saved = download.fileBytes;
    // The file is a 96-byte head followed by the samples. A light sample takes 3 bytes, so 25 of
    // them make 75.
    ASSERT_EQ(saved.size(), 96u + 75u);
    EXPECT_EQ(download.deviceType, kDeviceTypeLight);
    const auto samples = meter->SampleBytes();
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 75, saved.begin() + 96));
    // The head holds the time at byte 4 and the sample count at byte 83, both little-endian; the
    // clock has not moved since the download.
    EXPECT_EQ(LoadLE32(&saved[4]), static_cast<std::uint32_t>(clock.Now()));
    EXPECT_EQ(LoadLE16(&saved[83]), 25);

    // What the owner of the recording adopts from it.
    CurrentRecording recording;
    // Reading the bytes back through CurrentRecording shows that the head and the samples agree
    // for the code that uses them.
    recording.Adopt(download.deviceType, download.fileBytes);
    EXPECT_EQ(recording.Record().SampleCount(), 25u);
    EXPECT_EQ(download.recordParam.TestRecords(), 25);
}

// The meter holds 40000 samples but a record takes 32512 of this type. The rest is dropped, and
// the user is told both numbers.
TEST_F(WorkflowTest, DownloadKeepsOnlyWhatARecordHolds) {
    Connect(kDeviceTypeSound, 40000);
    const Download download = workflows.OnRecvTestData();
    ASSERT_EQ(download.result, kDone);
    ASSERT_EQ(ui.truncations.size(), 1u);
    EXPECT_EQ(ui.truncations[0], (std::pair<std::size_t, std::size_t>{40000, 32512}));
    // A sound sample takes 2 bytes, so the file has 96 + 65024 = 65120 bytes.
    EXPECT_EQ(download.fileBytes.size(), 96u + 2u * 32512u);
    // The count in the head is the number kept, not the 40000 on the meter, and the progress below
    // also counts towards the kept number.
    EXPECT_EQ(LoadLE16(&download.fileBytes[83]), 32512);
    EXPECT_EQ(ui.progress.back(), "100%(32512/32512)");
    CurrentRecording recording;
    recording.Adopt(download.deviceType, download.fileBytes);
    EXPECT_EQ(recording.Record().SampleCount(), 32512u);
}

// Light samples are larger, so the cut comes earlier, at 21336 of 25000. The file and the returned
// parameter block then differ on purpose, and code that needs the meter's own count must take it
// from recordParam.
TEST_F(WorkflowTest, TruncatedDownloadKeepsTheMetersBlock) {
    Connect(kDeviceTypeLight, 25000);
    const Download download = workflows.OnRecvTestData();
    ASSERT_EQ(download.result, kDone);
    EXPECT_EQ(LoadLE16(&download.fileBytes[83]), 21336);   // the file matches its samples
    EXPECT_EQ(download.recordParam.TestRecords(), 25000);  // the meter's block as it was sent
}

TEST_F(WorkflowTest, DownloadSaysSoWhenSetTwoCannotBeRead) {
    Connect(kDeviceTypeSound, 100);
    // Fifty failing calls are enough to outlast the attempts made by the read, so the failure
    // reaches the caller.
    meter->Faults.failNextCalls = 50;
    EXPECT_EQ(workflows.OnRecvTestData().result,
              (CommandResult{CommandOutcome::ReadFailed, CommandWorkflows::kDownloadFailed}));
    EXPECT_TRUE(workflows.PollAllowed());
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{CommandWorkflows::kDownloadFailed}));
    EXPECT_EQ(ui.progressOpen, 0);
    // The read fails before any sample packet, so no progress step was ever shown, and polling is
    // allowed again in spite of the failure.
    EXPECT_TRUE(ui.progress.empty());
}

// With no samples stored the flags go from 0 to 1, and the record list is filled without a block,
// which empties it. It comes first here, whereas a meter with both sets fills the SetParam list
// first.
TEST_F(WorkflowTest, ReadParamsWithSetOneOnlyClearsTheRecordList) {
    Connect(kDeviceTypeLight, 0);
    ASSERT_EQ(testCtrl.Status.ParamFlags(), 0);  // nothing asked yet
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    ASSERT_EQ(testCtrl.Status.ParamFlags(), 1);
    ASSERT_EQ(ui.fills.size(), 2u);
    EXPECT_EQ(ui.fills[0].list, ParamList::RecordParam);
    EXPECT_FALSE(ui.fills[0].withBlock);
    EXPECT_EQ(ui.fills[1].list, ParamList::SetParam);
    EXPECT_TRUE(ui.fills[1].withBlock);
}

TEST_F(WorkflowTest, FailedWriteSaysSoAndKeepsTheParameters) {
    Connect(kDeviceTypeSound, 0);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    const MeterParam before = testCtrl.SetParam;
    // The failure is switched on inside the edit callback, after the meter has already answered
    // for the dialog. That way only the write fails and not the status query before it.
    ui.edit = [&](MeterParam& p) {
        p.SetTestName(u"Lost");
        meter->Faults.failNextCalls = 10;
        return true;
    };
    EXPECT_EQ(workflows.OnSetParams(),
              (CommandResult{CommandOutcome::WriteFailed, CommandWorkflows::kWriteFailed}));
    EXPECT_TRUE(ui.informations.empty());
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{CommandWorkflows::kWriteFailed}));
    // The edited name "Lost" must not remain: the program's copy changes only once the meter has
    // taken the write.
    EXPECT_EQ(testCtrl.SetParam, before);
    EXPECT_TRUE(workflows.PollAllowed());
    EXPECT_EQ(link.DeviceOpen(), 0);
}

// A download that breaks off returns no bytes at all, not the part received so far, so nobody can
// save half a recording by mistake.
TEST_F(WorkflowTest, UnpluggedMidDownloadSavesNothing) {
    Connect(kDeviceTypeSound, 300);
    meter->Faults.unplugAfterCalls = 12;  // a few packets in
    // Polling is allowed again by the time the warning shows.
    bool pollAllowedAtWarning = false;
    // The warning may stay on screen for a while, so the download must have given polling free
    // before showing it, not after.
    ui.onWarning = [&] { pollAllowedAtWarning = workflows.PollAllowed(); };
    const Download download = workflows.OnRecvTestData();
    EXPECT_EQ(download.result,
              (CommandResult{CommandOutcome::PacketFailed, CommandWorkflows::kDownloadError}));
    EXPECT_TRUE(pollAllowedAtWarning);
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{CommandWorkflows::kDownloadError}));
    EXPECT_TRUE(download.fileBytes.empty());
    EXPECT_EQ(ui.progressOpen, 0);
    EXPECT_TRUE(workflows.PollAllowed());
    EXPECT_EQ(link.DeviceOpen(), 0);
    // The meter stays the chosen one although it is gone, while its handle is closed and none is
    // left open in the library.
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_EQ(library.OpenHandles(), 0u);
}

// The empty meter is noticed before the user is asked, so there is no question and no pending
// download.
TEST_F(WorkflowTest, DownloadRefusedWithoutARecording) {
    Connect(kDeviceTypeLight, 0);
    EXPECT_EQ(workflows.OnDownload(),
              (CommandResult{CommandOutcome::NoRecord, CommandWorkflows::kNoRecord}));
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{CommandWorkflows::kNoRecord}));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(workflows.DownloadPending());
}

TEST_F(WorkflowTest, ReadParamsOfANewMeterWarns) {
    Connect(kDeviceTypeSound, 0, /*hasParameters=*/false);
    EXPECT_EQ(workflows.OnReadParams(),
              (CommandResult{CommandOutcome::NoParameters, CommandWorkflows::kNoParameters}));
    // A meter without parameters has still answered, so the status stays good; only the user is
    // warned.
    EXPECT_TRUE(workflows.StatusOk());
    EXPECT_EQ(ui.warnings, (std::vector<std::string>{CommandWorkflows::kNoParameters}));
}

// After the read the program's two blocks equal those of the meter, and both lists are filled,
// SetParam before RecordParam.
TEST_F(WorkflowTest, ReadParamsFillsBothLists) {
    Connect(kDeviceTypeSound, 50);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    EXPECT_EQ(testCtrl.SetParam, meter->SetParam());
    EXPECT_EQ(testCtrl.RecordParam, meter->RecordParam());
    ASSERT_EQ(ui.fills.size(), 2u);
    EXPECT_EQ(ui.fills[0].list, ParamList::SetParam);
    EXPECT_EQ(ui.fills[1].list, ParamList::RecordParam);
}

TEST_F(WorkflowTest, SetParamsByStartMode) {
    // Start mode 1 begins recording with the write, so the record list is filled as well and there
    // are two fills. Mode 0 waits for the button on the meter and fills only one list.
    struct {
        std::uint8_t startMode;
        const char* message;
        bool recordListFilled;
    } const cases[] = {
        {1, CommandWorkflows::kRecordingStarted, true},
        {0, CommandWorkflows::kPressButton, false},
    };
    Connect(kDeviceTypeLight, 0);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    for (const auto& c : cases) {
        ui.fills.clear();
        ui.informations.clear();
        // The callback plays the user in the dialog: it changes the block it is handed, and
        // returning true means OK.
        ui.edit = [&](MeterParam& p) {
            p.SetStartMode(c.startMode);
            p.SetTestName(u"Line 3");
            return true;
        };
        clock.Advance(5000);
        ASSERT_EQ(workflows.OnSetParams(), (CommandResult{CommandOutcome::Done, c.message}));
        EXPECT_EQ(ui.informations, (std::vector<std::string>{c.message}));
        EXPECT_EQ(testCtrl.SetParam.TestName(), u"Line 3");
        // The edit does not touch the setting time, so a value other than zero comes from
        // elsewhere than the dialog.
        EXPECT_NE(testCtrl.SetParam.SettingTime(), 0u);
        EXPECT_EQ(ui.fills.size(), c.recordListFilled ? 2u : 1u);
        // The name is checked on the meter as well as in the program, so a write that only changed
        // the local copy would be caught.
        EXPECT_EQ(meter->SetParam().TestName(), u"Line 3");
    }
    // Cancelling the dialog writes nothing and still allows polling.
    ui.edit = [](MeterParam&) { return false; };
    EXPECT_EQ(workflows.OnSetParams(), (CommandResult{CommandOutcome::Cancelled, {}}));
    EXPECT_TRUE(workflows.PollAllowed());
}

// Writing parameters over samples that were never downloaded asks first, with their count;
// Cancel writes nothing and keeps them. A recording downloaded and kept is not asked about
// again, until the meter holds another one.
TEST_F(WorkflowTest, SetParamsAsksBeforeErasingSamplesNotDownloaded) {
    Connect(kDeviceTypeSound, 600);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    const MeterParam before = meter->SetParam();
    // Counts how often the dialog is reached, which tells a cancelled question from a cancelled
    // dialog.
    int edits = 0;
    ui.edit = [&](MeterParam& p) {
        ++edits;
        p.SetStartMode(1);
        return true;
    };
    ui.answer = false;
    const SetParamsResult cancelled = workflows.OnSetParams();
    EXPECT_EQ(cancelled.outcome, CommandOutcome::Cancelled);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{CommandWorkflows::AskEraseText(600)}));
    EXPECT_NE(ui.questions[0].find("600 samples"), std::string::npos);
    EXPECT_EQ(edits, 0);  // asked before the dialog: nothing is edited for nothing
    EXPECT_EQ(meter->SetParam(), before);
    EXPECT_EQ(meter->RecordCount(), 600);
    EXPECT_TRUE(workflows.PollAllowed());

    // Downloaded and kept: no question, and the write says what it erased.
    ui.answer = true;
    // Needs the answer set to true above, because OnDownload asks a question of its own; that one
    // is cleared from the list before the next write.
    ASSERT_TRUE(workflows.OnDownload().Done());
    const Download download = workflows.OnRecvTestData();
    ASSERT_TRUE(download.result.Done());
    const std::optional<RecordingId> recording = CommandWorkflows::RecordingOf(download);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->count, 600u);
    // Downloading alone does not silence the question. The caller has to report the recording as
    // kept, here with the identity taken from the download.
    ASSERT_TRUE(workflows.RecordingKept(*recording));
    ui.questions.clear();
    const SetParamsResult written = workflows.OnSetParams();
    EXPECT_EQ(written.outcome, CommandOutcome::Done);
    EXPECT_TRUE(ui.questions.empty());
    // The result still gives the 600 erased samples although nobody was asked about them.
    EXPECT_EQ(written.erasedSamples, 600u);
    EXPECT_EQ(edits, 1);

    // The new recording has samples of its own: asked again, and OK writes.
    clock.Advance(10 * 60 * 1000);
    // This is a sample count, not a time. The clock stands still until the write, so the count in
    // the question and the one in the result must both equal it.
    const std::uint32_t now = meter->RecordCount();
    ASSERT_GT(now, 0u);
    const SetParamsResult again = workflows.OnSetParams();
    EXPECT_EQ(again.outcome, CommandOutcome::Done);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{CommandWorkflows::AskEraseText(now)}));
    EXPECT_EQ(again.erasedSamples, now);
}

// A download that was not kept (its save cancelled), or one cut short, leaves the samples at risk.
TEST_F(WorkflowTest, OnlyTheVeryRecordingKeptSilencesTheQuestion) {
    Connect(kDeviceTypeLight, 25);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    ASSERT_TRUE(workflows.OnDownload().Done());
    const Download download = workflows.OnRecvTestData();
    ASSERT_TRUE(download.result.Done());
    ui.questions.clear();
    ui.answer = false;
    EXPECT_EQ(workflows.OnSetParams().outcome, CommandOutcome::Cancelled);  // not kept: asked
    EXPECT_EQ(ui.questions.size(), 1u);
    std::optional<RecordingId> shorter = CommandWorkflows::RecordingOf(download);
    ASSERT_TRUE(shorter);
    // Makes the identity of a recording with 24 samples while the meter holds 25. The two do not
    // match, so reporting it as kept must leave the question in place.
    --shorter->count;
    ASSERT_TRUE(workflows.RecordingKept(*shorter));
    ui.questions.clear();
    ui.answer = false;
    EXPECT_EQ(workflows.OnSetParams().outcome, CommandOutcome::Cancelled);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{CommandWorkflows::AskEraseText(25)}));
    // A failed download names no recording at all.
    EXPECT_FALSE(CommandWorkflows::RecordingOf(Download{}).has_value());
}

// The two commands need opposite states: stopping is refused while nothing records, and setting
// the time is refused while a recording runs.
TEST_F(WorkflowTest, SetTimeAndStopFollowTheRecordingState) {
    Connect(kDeviceTypeSound, 0);
    ASSERT_EQ(workflows.OnReadParams(), kDone);
    EXPECT_EQ(workflows.OnStopRecording(),
              (CommandResult{CommandOutcome::NotRecording, CommandWorkflows::kNotRecording}));
    EXPECT_EQ(ui.warnings.back(), CommandWorkflows::kNotRecording);
    EXPECT_EQ(workflows.OnSetTime(),
              (CommandResult{CommandOutcome::Done, CommandWorkflows::kTimeSet}));
    EXPECT_EQ(ui.informations.back(), CommandWorkflows::kTimeSet);

    ui.edit = [](MeterParam& p) {
        p.SetStartMode(1);
        return true;
    };
    ASSERT_TRUE(workflows.OnSetParams().Done());
    // Two minutes pass, and the recording started by the write is still running when the time is
    // to be set.
    clock.Advance(120000);
    EXPECT_EQ(workflows.OnSetTime(),
              (CommandResult{CommandOutcome::Recording, CommandWorkflows::kSamplingNoTime}));
    EXPECT_EQ(ui.warnings.back(), CommandWorkflows::kSamplingNoTime);

    // A Cancel leaves the recording running and shows no notice; the same command with OK then
    // stops it.
    ui.answer = false;
    EXPECT_EQ(workflows.OnStopRecording(), (CommandResult{CommandOutcome::Cancelled, {}}));
    EXPECT_TRUE(meter->Recording());
    EXPECT_TRUE(ui.notices.empty());
    ui.answer = true;
    EXPECT_EQ(workflows.OnStopRecording(),
              (CommandResult{CommandOutcome::Done, CommandWorkflows::kRecordingStopped}));
    EXPECT_FALSE(meter->Recording());
    // Told without a box: a notice in the status bar.
    EXPECT_EQ(ui.notices, (std::vector<std::string>{CommandWorkflows::kRecordingStopped}));
    EXPECT_EQ(ui.questions.back(), CommandWorkflows::kAskStop);
}

TEST_F(WorkflowTest, PollRespectsTheIntervalInWholeSeconds) {
    Connect(kDeviceTypeSound, 0);
    ASSERT_EQ(workflows.OnRefreshQuery(), kDone);  // opens the meter, so polls take no time
    // expectedPolls is the running total of updates after the step, not the number of polls in
    // that step.
    struct {
        std::uint64_t advanceMs;
        bool autoRefresh;
        int expectedPolls;
    } const steps[] = {
        {0, true, 1},                      // the first tick polls at once
        {500, true, 1}, {2499, true, 1},   // 2.999 s: not yet 3 whole seconds
        {1, true, 2},   {3000, false, 2},  // Auto Refresh off
        {0, true, 3},
    };
    int stepNo = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(stepNo++);
        // The clock stands at 0, 500, 2999, 3000, 6000 and 6000 ms after the first tick. The poll
        // at 3000 is the second; the tick at 6000 is due but Auto Refresh is off, so the poll
        // comes one step later, without further waiting.
        clock.Advance(s.advanceMs);
        workflows.OnPollTimer(s.autoRefresh, 3);
        EXPECT_EQ(ui.updates, s.expectedPolls);
    }
    EXPECT_TRUE(workflows.StatusOk());
    // Switching Auto Refresh or its interval polls at the next tick.
    workflows.ForceNextPoll();
    // The clock has not moved since the last poll, so only the forced flag can make this tick
    // poll. The flag works once: the tick after it is not due.
    EXPECT_EQ(workflows.OnPollTimer(true, 3), kDone);
    EXPECT_EQ(ui.updates, 4);
    EXPECT_EQ(workflows.OnPollTimer(true, 3), (CommandResult{CommandOutcome::NotDue, {}}));

    // A failed poll clears StatusOk; the next one reopens the meter.
    library.Unplug(0);
    clock.Advance(3000);
    // The message is empty: a failed poll is shown through StatusOk, whereas a failed Refresh
    // command returns a text.
    EXPECT_EQ(workflows.OnPollTimer(true, 3), (CommandResult{CommandOutcome::StatusFailed, {}}));
    EXPECT_FALSE(workflows.StatusOk());
    library.Replug(0);
    // Another full interval passes before the next tick, so the poll is due and can find the meter
    // again without any command from the user.
    clock.Advance(3000);
    EXPECT_EQ(workflows.OnPollTimer(true, 3), kDone);
    EXPECT_TRUE(workflows.StatusOk());
}

}  // namespace
}  // namespace tessaro
