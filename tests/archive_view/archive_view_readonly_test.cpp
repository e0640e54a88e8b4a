/*
 * Deletes from an SQLite archive whose file the user may only read, and checks that the refusal is
 * explained and both rows stay listed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "archive_view_fixture.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro::test {
namespace {

TEST_F(ArchiveViewTest, DeleteOnAReadOnlyArchiveSaysSoAndKeepsTheRecording) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const std::int64_t id = AddRecording(Day(2026, 5, 1));
    AddRecording(Day(2026, 5, 2));
    // Comes after both AddRecording calls, because adding a recording has to write to this file.
    std::filesystem::permissions(ArchivePath(), std::filesystem::perms::owner_read);
    ScriptedPrompter prompter;
    ArchiveView view(access_, prompter);
    view.Refresh();
    ASSERT_EQ(view.Model().Rows().size(), 2u);
    view.SelectIds({id});
    prompter.answers = {true};
    view.DeleteSelected();
    // Message 0 is the question answered with true, message 1 the refusal.
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_NE(prompter.messages[1].text.indexOf("no right"), -1)
        << prompter.messages[1].text.toStdString();
    EXPECT_EQ(view.Model().Rows().size(), 2u);
}

}  // namespace
}  // namespace tessaro::test
