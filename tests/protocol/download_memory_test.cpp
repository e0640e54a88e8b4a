#include "protocol/download_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessaro {
namespace {

namespace fs = std::filesystem;

class DownloadMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tessaro-downloads-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    fs::path File() const { return folder_ / "sub" / "downloads"; }

    fs::path folder_;
};

// Two programs on the same file agree: what one kept, the other knows, per meter, and only the
// very recording (serial number, start and count) counts as kept.
TEST_F(DownloadMemoryTest, TheLastRecordingKeptPerMeterIsKnownToEveryProgram) {
    const RecordingId first{"SND0000001", 1700000000, 600};
    const RecordingId other{std::string("LUX\0\xFF\n 1", 8), 1700000100, 20};
    DownloadMemory window(File());
    EXPECT_FALSE(window.WasKept(first));
    ASSERT_TRUE(window.Kept(first));
    ASSERT_TRUE(window.Kept(other));
    DownloadMemory cli(File());
    EXPECT_TRUE(cli.WasKept(first));
    EXPECT_TRUE(cli.WasKept(other));
    for (const RecordingId& not_kept :
         {RecordingId{"SND0000001", 1700000000, 601}, RecordingId{"SND0000001", 1700000001, 600},
          RecordingId{"SND0000002", 1700000000, 600}, RecordingId{"", 1700000000, 600}}) {
        EXPECT_FALSE(cli.WasKept(not_kept)) << not_kept.serial << " " << not_kept.count;
    }
    // A newer download of the same meter replaces the older one, whoever makes it.
    const RecordingId newer{"SND0000001", 1700005000, 40};
    ASSERT_TRUE(cli.Kept(newer));
    EXPECT_TRUE(window.WasKept(newer));
    EXPECT_FALSE(window.WasKept(first));
    EXPECT_TRUE(window.WasKept(other));
}

TEST_F(DownloadMemoryTest, KeepsTheMostRecentMetersOnly) {
    DownloadMemory memory(File());
    for (std::uint32_t i = 0; i < DownloadMemory::kMostMeters + 5; ++i)
        ASSERT_TRUE(memory.Kept({"M" + std::to_string(i), i, i}));
    const DownloadMemory again(File());
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(again.WasKept({"M" + std::to_string(i), i, i})) << i;
    for (std::uint32_t i = 5; i < DownloadMemory::kMostMeters + 5; ++i)
        EXPECT_TRUE(again.WasKept({"M" + std::to_string(i), i, i})) << i;
    EXPECT_LT(fs::file_size(File()), 4096u);
}

// A file that is not one of ours is no memory at all: every recording counts as not kept, so the
// question is asked rather than samples erased on a guess. Nothing waits on a pipe.
TEST_F(DownloadMemoryTest, ABrokenOrStrangeFileRemembersNothing) {
    const RecordingId kept{"SND0000001", 1700000000, 600};
    fs::create_directories(File().parent_path());
    {
        std::ofstream junk(File());
        junk
            << "not hex 1 2\nzz 1700000000 600\n534e44 -1 600\n\n534e4430303030303031 1700000000\n";
    }
    EXPECT_FALSE(DownloadMemory(File()).WasKept(kept));
    {
        std::ofstream big(File());
        big << "534e4430303030303031 1700000000 600\n" << std::string(70 * 1024, '#');
    }
    EXPECT_FALSE(DownloadMemory(File()).WasKept(kept));
    fs::remove(File());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    EXPECT_FALSE(DownloadMemory(File()).WasKept(kept));
}

// A folder it cannot write: Kept says so, and the memory still holds the recording for the run.
TEST_F(DownloadMemoryTest, AFileThatCannotBeWrittenStillRemembersForTheRun) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any folder";
    fs::create_directories(File().parent_path());
    fs::permissions(File().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    DownloadMemory memory(File());
    const RecordingId kept{"SND0000001", 1700000000, 600};
    std::string error;
    EXPECT_FALSE(memory.Kept(kept, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(memory.WasKept(kept));
    fs::permissions(File().parent_path(), fs::perms::owner_all);
}

TEST(DownloadMemoryDefault, LivesBesideTheSettings) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(DownloadMemory::DefaultFile(),
              fs::path("/tmp/cfg/Calbrin/RXB_ENU/Tessaro Communication Tool.downloads"));
    if (saved != nullptr)
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tessaro
