// tessaro-cli monitor --archive as its own process against tessaro-meter-sim, killed with
// SIGKILL: the archive is consistent and holds every reading but those of the last 10 s.
#include <gmock/gmock.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../support/child_process.h"
#include "../support/temp_folder.h"
#include "archive/archive_store.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::size_t Readings(const fs::path& csv) {
    const std::string text = test::Slurp(csv);
    std::size_t n = 0;
    for (auto at = text.find(",dB,"); at != std::string::npos; at = text.find(",dB,", at + 1))
        ++n;
    return n;
}

TEST(CliMonitorKillTest, AKilledMonitorLosesAtMostTheLastTenSecondsAndLeavesTheArchiveWhole) {
    test::TempFolder folder;
    const fs::path socket = folder.path() / "meters.sock";
    test::ChildProcess simulator(
        folder.path(), {TESSARO_METER_SIM, "--socket", socket.string(), "--meter", "sound"});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); }));
    const fs::path csv = folder.path() / "live.csv";
    const std::string url = "sqlite:" + (folder.path() / "live.sqlite").string();
    test::ChildSetup setup;
    setup.extraEnv = {"XDG_DATA_HOME=" + (folder.path() / "data").string()};
    test::ChildProcess monitor(folder.path(),
                               {TESSARO_CLI, "--hid", "unix:" + socket.string(), "monitor",
                                "--interval", "1", "--csv", csv.string(), "--archive", url},
                               setup);
    // The CSV log hands each line to the system at once: it tells what the run had read.
    ASSERT_TRUE(WaitUntil([&] { return Readings(csv) >= 24; })) << monitor.Err();
    monitor.Signal(SIGKILL);
    (void)monitor.Wait();
    const std::size_t read = Readings(csv);

    const auto store =
        archive::OpenArchive(*archive::ParseArchiveUrl(url).url, archive::OpenMode::Existing);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].liveOpen) << "nobody closed it";
    const auto kept = static_cast<std::size_t>(list[0].sampleCount);
    EXPECT_LE(kept, read);
    // At 1 s, ten seconds are ten readings (one more for the poll under way at the kill).
    EXPECT_GE(kept + 11, read) << "kept " << kept << " of " << read;
    EXPECT_GE(kept, 10u);
    EXPECT_EQ(store->Samples(list[0].id).size(), kept);
    EXPECT_TRUE(store->Verify().empty());

    // The recording cut off reads like any other.
    test::ChildProcess info(folder.path(), {TESSARO_CLI, "--archive", url, "info", "archive:1"});
    EXPECT_EQ(info.Wait(), 0) << info.Err();
    EXPECT_THAT(info.Out(), HasSubstr("Serial Number,SND1000000"));
}

}  // namespace
}  // namespace tessaro
