// Closing the window while a command is under way (here: its Set Parameters dialog is open) does
// not pull the link away from under the command: the window closes once the command has ended.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include "dialogs/select_device_dlg.h"
#include "dialogs/set_param_dlg.h"
#include "frame_fixture.h"
#include "instrument_fixture.h"

namespace tessaro::test {
namespace {

TEST_F(FrameTest, ClosingWhileACommandRunsWaitsForItsEnd) {
    MakeFrameWithMeterView();
    {
        instrument::OnModal<CSelectDialog> choose([](CSelectDialog& dialog) {
            dialog.DeviceList()->setCurrentIndex(0);
            dialog.OkButton()->click();
        });
        frame->SendCommand(CommandId::Connect);
    }
    ASSERT_EQ(frame->Controller().Link().Connected(), 1);
    bool openDuringClose = false;
    {
        instrument::OnModal<CSetParamDlg> dialog([&](CSetParamDlg& d) {
            frame->close();  // the user closes the main window behind the dialog
            openDuringClose = frame->isVisible();
            d.reject();
        });
        frame->SendCommand(CommandId::SetParams);
        ASSERT_TRUE(dialog.Seen());
    }
    EXPECT_TRUE(openDuringClose);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    // Asked once, when the user closed it.
    EXPECT_EQ(prompter.Texts().count(CMainFrame::kAskExit), 1);
}

// A clock whose waits turn the event loop, as the windows' clock does: a download's pacing waits
// are where the window takes events meanwhile (the user closing it, a box's clicks).
class TurningClock final : public Clock {
public:
    [[nodiscard]] std::uint32_t TickMs() override { return inner_.TickMs(); }
    void SleepMs(std::uint32_t ms) override {
        inner_.SleepMs(ms);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    [[nodiscard]] std::time_t Now() override { return inner_.Now(); }

private:
    ManualClock inner_;
};

// A main frame over a sound meter holding 2000 samples, on a clock whose waits turn the event
// loop, connected; the user closes it (twice) once a download is under way.
class CloseDuringDownloadTest : public FrameTest {
protected:
    void Download() {
        sim::SimulatedMetersOptions options;
        options.storedSamples = 2000;
        frame = std::make_unique<CMainFrame>(
            app, recent, prompter,
            sim::MakeSimulatedMeters(sim::SimMeterSet::Sound, options, &turning), turning,
            CMainFrame::Options{});
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::Connect);
        ASSERT_EQ(frame->Controller().Link().Connected(), 1);
        prompter.messages.clear();
        prompter.CancelSave();

        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!frame->Controller().Busy() || closes == 2)
                return;
            if (++closes == 1)
                savesWhenAsked = prompter.saveRequests.size();
            frame->close();
        });
        closer.start();
        frame->SendCommand(CommandId::DataDownload);
        QElapsedTimer running;
        running.start();
        while ((closes < 2 || frame->Controller().Busy()) && running.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        ASSERT_EQ(closes, 2);
        EXPECT_EQ(savesWhenAsked, 0u);  // asked while the download ran
        // The download went on to its end and offered its recording, the question asked once.
        EXPECT_FALSE(frame->Controller().Busy());
        EXPECT_EQ(prompter.saveRequests.size(), 1u);
        EXPECT_EQ(prompter.Texts().count(CMainFrame::kAskExit), 1);
    }

    TurningClock turning;
    int closes = 0;
    std::size_t savesWhenAsked = 99;
};

// The question stays open through the whole download, which runs to its end meanwhile; Cancel
// then keeps the window.
TEST_F(CloseDuringDownloadTest, TheDownloadGoesOnWhileTheQuestionIsOpen) {
    prompter.holdLateQuestions = true;
    Download();
    ASSERT_EQ(prompter.lateQuestions.size(), 1u);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_TRUE(prompter.AnswerLate(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    // Not busy now: closing asks as it always does.
    prompter.answers = {true};
    frame->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
}

// Answered OK while the download runs, the window goes once the download has ended.
TEST_F(CloseDuringDownloadTest, OkDuringTheDownloadClosesOnceItHasEnded) {
    prompter.answers = {true};
    Download();
    EXPECT_FALSE(frame->isVisible());
}

}  // namespace
}  // namespace tessaro::test
