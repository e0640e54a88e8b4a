// A FIFO named like a record file, reached by every way the window opens record files, is
// refused at once with the usual message; the window never waits for a writer.
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

#include "app/frame_actions.h"
#include "frame_fixture.h"
#include "protocol/command_workflows.h"
#include "support/fifo_watchdog.h"

namespace tessaro {
namespace {

using test::FrameTest;

TEST_F(FrameTest, FifoNamedLikeARecordFileIsRefusedWithoutWaiting) {
    const test::FifoWatchdog fifo(File("fifo.TRec").toStdString());
    ASSERT_TRUE(fifo.Made());
    const QString path = File("fifo.TRec");
    const QString message =
        QStringLiteral("File:%1\nCan not be opened!").arg(QDir::toNativeSeparators(path));
    MakeFrameWithMeterView();

    struct {
        const char* way;
        std::function<void()> open;
    } const ways[] = {
        {"File > Open",
         [&] {
             prompter.AnswerOpen(path);
             frame->SendCommand(CommandId::FileOpen);
         }},
        {"a dropped file", [&] { frame->Records().OpenDropped({path}); }},
        {"the command line", [&] { EXPECT_FALSE(frame->Records().OpenCommandLine(path)); }},
        {"a recent file",
         [&] {
             recent.Add(path);
             frame->SendCommand(CommandId::RecentFileFirst);
             EXPECT_TRUE(recent.Entries().isEmpty());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        prompter.messages.clear();
        way.open();
        EXPECT_EQ(prompter.Texts(), QStringList({message}));
        EXPECT_FALSE(frame->Recording().Loaded());
    }
    EXPECT_FALSE(fifo.Fired()) << "the window waited on the FIFO";
}

}  // namespace
}  // namespace tessaro
