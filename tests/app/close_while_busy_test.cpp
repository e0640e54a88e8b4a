// Closing the window while a command is under way (here: its Set Parameters dialog is open) does
// not pull the link away from under the command: the window closes once the command has ended.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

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
    ASSERT_EQ(frame->Controller().Link().Connected, 1);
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
    int asked = 0;
    for (const auto& shown : prompter.messages)
        asked += shown.icon == Prompter::Icon::Question ? 1 : 0;
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace tessaro::test
