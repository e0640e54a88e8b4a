// tessaro-cli as its own process against tessaro-meter-sim over the socket transport: what a
// script on a headless PC does.
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/child_process.h"
#include "link/unix_socket.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Child = test::ChildProcess;

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern = (fs::path(runtime ? runtime : "/tmp") / "cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        socket_ = folder_ / "meters.sock";
    }
    void TearDown() override {
        simulator_.reset();
        fs::remove_all(folder_);
    }
    void StartSimulator(std::vector<std::string> args) {
        args.insert(args.begin(), {TESSARO_METER_SIM, "--socket", socket_.string()});
        simulator_ = std::make_unique<Child>(folder_, args);
        for (int i = 0; i < 500 && !fs::exists(socket_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(fs::exists(socket_));
    }
    test::ChildRun Cli(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), TESSARO_CLI);
        test::ChildSetup setup;
        setup.extraEnv = env;
        return test::RunChild(folder_, std::move(args), setup);
    }
    std::string Hid() const { return "unix:" + socket_.string(); }
    // Waits (at most 20 s, for slow sanitizer builds) until `child` has printed `lines` lines.
    static bool WaitForLines(const Child& child, std::ptrdiff_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = child.Out();
            if (std::count(out.begin(), out.end(), '\n') >= lines)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    fs::path folder_;
    fs::path socket_;
    std::unique_ptr<Child> simulator_;
};

TEST_F(CliProcessTest, DownloadInfoAndExportOverTheSocket) {
    StartSimulator({"--meter", "light", "--samples", "333", "--interval", "1min", "--seed", "4"});
    auto r = Cli({"list"}, {"TESSARO_HID=" + Hid()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, StartsWith("0,RXB"));

    const fs::path rec = folder_ / "x.TRec";
    r = Cli({"--hid", Hid(), "download", "-o", rec.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fs::file_size(rec), 96u + 333u * 3u);

    r = Cli({"info", rec.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Test Records,333\n"));
    EXPECT_THAT(r.out, HasSubstr("Samples,333\n"));

    const fs::path xlsx = folder_ / "x.xlsx";
    r = Cli({"export", rec.string(), "-o", xlsx.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(xlsx).substr(0, 2), "PK");

    // The download stopped the recording; the meter still holds it.
    r = Cli({"--hid", Hid(), "status"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Recording,0\n"));
    EXPECT_THAT(r.out, HasSubstr("RecordCount,333\n"));
}

TEST_F(CliProcessTest, NamesThatAreNotUtf8KeepTheirBytesUnderAUtf8Locale) {
    // A Latin-1 "café" and a stray 0xFF: names a UTF-8 system cannot read as text.
    const std::vector<std::string> utf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    StartSimulator({"--meter", "sound", "--samples", "12"});
    const fs::path folder = folder_ / "d\xFF";
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path rec = folder / "caf\xE9.TRec";
    auto r = Cli({"--hid", Hid(), "download", "-o", rec.string()}, utf8);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fs::file_size(rec), 96u + 12u * 2u);

    r = Cli({"info", rec.string()}, utf8);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Samples,12\n"));

    for (const char* name : {"caf\xE9.txt", "caf\xE9.csv", "caf\xE9.xls"}) {
        SCOPED_TRACE(name);
        r = Cli({"export", rec.string(), "-o", (folder / name).string()}, utf8);
        ASSERT_EQ(r.code, 0) << r.err;
        const fs::path written = (folder / name)
                                     .replace_extension(fs::path(name).extension() == ".xls"
                                                            ? ".xlsx"
                                                            : fs::path(name).extension());
        EXPECT_TRUE(fs::is_regular_file(written));
        EXPECT_THAT(r.out, HasSubstr(written.string()));
    }
    // A missing one is named byte for byte.
    r = Cli({"info", (folder / "gone\xE9.TRec").string()}, utf8);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "File:" + (folder / "gone\xE9.TRec").string() + "\nCan not be opened!\n");
}

TEST_F(CliProcessTest, ParametersClockAndStopOverTheSocket) {
    StartSimulator({"--meter", "sound", "--meter", "light"});
    const std::string hid = Hid();
    auto r = Cli({"--hid", hid, "params"});
    EXPECT_EQ(r.code, 2);  // two meters and no --device
    EXPECT_THAT(r.err, HasSubstr("--device"));

    r = Cli({"--hid", hid, "--device", "1", "set-params", "name=Dock 2", "unit=fc", "low=5",
             "high=90", "interval=10s", "start=immediately"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Lux Alarm,L:5 H:90 FC\n"));
    EXPECT_THAT(r.out, HasSubstr("The meter is recording data...\n"));

    r = Cli({"--hid", hid, "--device", "1", "params"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Test Name,Dock 2\n"));
    EXPECT_THAT(r.out, HasSubstr("Record Interval,10 sec\n"));

    r = Cli({"--hid", hid, "--device", "1", "set-time"});
    EXPECT_EQ(r.code, 1);  // the meter is recording
    EXPECT_THAT(r.err, HasSubstr("can not set the time!"));

    r = Cli({"--hid", hid, "--device", "1", "stop"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Cli({"--hid", hid, "--device", "1", "set-time"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Set the time OK\n");

    r = Cli({"--hid", hid, "--device", "0", "params", "--record"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Noise Alarm,L:"));
}

TEST_F(CliProcessTest, SimulatorGoneMidDownloadLeavesNoFile) {
    StartSimulator({"--meter", "sound", "--samples", "30000", "--latency-ms", "3"});
    const fs::path rec = folder_ / "y.TRec";
    Child cli(folder_, {TESSARO_CLI, "--hid", Hid(), "download", "-o", rec.string()});
    // The transfer takes seconds at 3 ms a call; pull the plug well inside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    simulator_->Signal(SIGKILL);
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_THAT(cli.Err(), HasSubstr("Download Error!"));
    EXPECT_FALSE(fs::exists(rec));
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().string().find("y.TRec"), std::string::npos) << entry.path();
    }
}

TEST_F(CliProcessTest, NoSimulatorListening) {
    auto r = Cli({"--hid", Hid(), "status"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("Cannot reach the meters at " + Hid()));
    EXPECT_THAT(r.err, Not(HasSubstr("Not found a valid device!")));
    r = Cli({"--hid", "bogus", "status"});
    EXPECT_EQ(r.code, 2);
}

// A script must tell "no meters" (exit 0, no lines) from "the meters cannot be reached".
TEST_F(CliProcessTest, ListFailsWhenTheTransportCannotBeReached) {
    // A socket file nobody listens on any more.
    const fs::path stale = folder_ / "stale.sock";
    {
        UniqueFd bound = ListenUnixSocket(stale.string());
        ASSERT_TRUE(bound.Valid());
    }
    ASSERT_TRUE(fs::exists(stale));
    const fs::path plain = folder_ / "plain";
    std::ofstream(plain) << "not a socket";
    // A peer that takes the connection and never answers.
    const fs::path silent = folder_ / "silent.sock";
    UniqueFd listener = ListenUnixSocket(silent.string());
    ASSERT_TRUE(listener.Valid());

    // A socket this user may not open (as root every socket opens).
    const fs::path closed = folder_ / "closed.sock";
    UniqueFd closedListener = ListenUnixSocket(closed.string());
    ASSERT_TRUE(closedListener.Valid());
    ::chmod(closed.c_str(), 0);
    std::vector<fs::path> paths{folder_ / "nonexistent", stale, plain, silent};
    if (::geteuid() != 0)
        paths.push_back(closed);
    for (const char* command : {"list", "status"}) {
        for (const fs::path& path : paths) {
            const auto r = Cli({"--hid", "unix:" + path.string(), command});
            EXPECT_EQ(r.code, 1) << command << " " << path;
            EXPECT_THAT(r.err, HasSubstr("Cannot reach the meters at unix:" + path.string()))
                << command;
            EXPECT_EQ(r.out, "") << path;
        }
    }
}

TEST_F(CliProcessTest, UnwritableOutputAndEnvironment) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The printed rows are the product of these commands: losing them is a failure.
    test::ChildSetup toFull;
    toFull.stdoutPath = "/dev/full";
    Child list(folder_, {TESSARO_CLI, "--simulate", "list"}, toFull);
    EXPECT_EQ(list.Wait(), 1);
    EXPECT_THAT(list.Err(), HasSubstr("cannot write"));
    // A TESSARO_HID that cannot be read only matters to commands that talk to a meter.
    auto r = Cli({"export", "/nonexistent.TRec", "-o", (folder_ / "o.txt").string()},
                 {"TESSARO_HID=/tmp/no-scheme.sock"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("Can not be opened!"));
    r = Cli({"status"}, {"TESSARO_HID=/tmp/no-scheme.sock"});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("TESSARO_HID"));
}

// A file-size limit makes the writes fail instead of killing the tool: exit 1, the old file
// kept, no temporary file left, for every kind of file the tool writes.
TEST_F(CliProcessTest, FileSizeLimitFailsCleanly) {
    StartSimulator({"--meter", "sound", "--samples", "32512", "--interval", "1s"});
    const fs::path rec = folder_ / "big.TRec";
    auto r = Cli({"--hid", Hid(), "download", "-o", rec.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_GT(fs::file_size(rec), 60000u);
    for (const std::string ext : {"txt", "csv", "xlsx", "TRec"}) {
        const fs::path old = folder_ / ("old." + ext);
        std::ofstream(old) << "old";
        std::vector<std::string> args = {"/bin/sh", "-c", "ulimit -f 50 && exec \"$0\" \"$@\"",
                                         TESSARO_CLI};
        if (ext == "TRec") {
            args.insert(args.end(), {"--hid", Hid(), "download", "-o", old.string(), "--force"});
        } else {
            args.insert(args.end(), {"export", rec.string(), "-o", old.string(), "--force"});
        }
        Child limited(folder_, args);
        EXPECT_EQ(limited.Wait(), 1) << ext << ": " << limited.Err();
        EXPECT_THAT(limited.Err(), HasSubstr("Can not be saved!")) << ext;
        EXPECT_EQ(Slurp(old), "old") << ext;
    }
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// The simulated meter is shared as a real one is: a running watch does not keep list or status
// waiting, and keeps polling meanwhile.
TEST_F(CliProcessTest, SimulatorServesSeveralClientsAtOnce) {
    StartSimulator({"--meter", "sound"});
    UniqueFd idle = ConnectUnixSocket(socket_.string(), nullptr, 1000);
    ASSERT_TRUE(idle.Valid());
    Child watch(folder_, {TESSARO_CLI, "--hid", Hid(), "watch", "--interval", "0.1"});
    ASSERT_TRUE(WaitForLines(watch, 2));  // polling, with its connection held
    // A server busy with one client left the others with nothing after their 5 s timeout.
    auto r = Cli({"--hid", Hid(), "list"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, StartsWith("0,RXA"));
    r = Cli({"--hid", Hid(), "status"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, StartsWith("DeviceTime,"));
    const std::string before = watch.Out();
    EXPECT_TRUE(WaitForLines(watch, std::count(before.begin(), before.end(), '\n') + 2));
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(), 0);
}

TEST_F(CliProcessTest, WatchEndsOnInterrupt) {
    StartSimulator({"--meter", "sound"});
    Child watch(folder_, {TESSARO_CLI, "--hid", Hid(), "watch", "--interval", "0.1"});
    ASSERT_TRUE(WaitForLines(watch, 3));
    watch.Signal(SIGINT);
    EXPECT_EQ(watch.Wait(), 0);
    const std::string out = watch.Out();
    EXPECT_THAT(out, StartsWith("DeviceTime,"));
    EXPECT_GE(std::count(out.begin(), out.end(), '\n'), 3);
}

// While one program downloads, others are told the meter is busy, however they name its socket,
// whoever runs them and whether or not the simulator locks for its clients; killed, it gives the
// meter back.
TEST_F(CliProcessTest, ADownloadKeepsEveryOtherProgramOff) {
    const bool root = ::geteuid() == 0;
    if (!root)
        std::cout << "[ SKIPPED  ] the other user's rows: they need root\n";
    // A folder every user can reach, for the other user's rows.
    std::string pattern = (fs::temp_directory_path() / "shared-meter-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path shared = pattern;
    // Sticky and open to all, as /tmp is: the other user writes its download here.
    ::chmod(shared.c_str(), 01777);
    struct Row {
        const char* name;
        std::string address;
        bool otherUser = false;
    };
    for (const bool locking : {true, false}) {
        SCOPED_TRACE(locking ? "simulator locks" : "simulator without lock");
        const fs::path sock = shared / "m.sock";
        std::vector<std::string> args{TESSARO_METER_SIM, "--socket",     sock.string(),
                                      "--meter",         "sound",        "--samples",
                                      "30000",           "--latency-ms", "50"};
        if (!locking)
            args.push_back("--without-lock");
        Child simulator(folder_, args);
        for (int i = 0; i < 500 && !fs::exists(sock); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(sock));
        ::chmod(sock.c_str(), 0777);
        std::error_code ignored;
        fs::create_symlink(sock, shared / "link.sock", ignored);
        const std::vector<Row> rows{
            {"double slash", "unix:" + shared.string() + "//m.sock"},
            {"dot", "unix:" + shared.string() + "/./m.sock"},
            {"symlink", "unix:" + (shared / "link.sock").string()},
            {"relative", "unix:" + fs::relative(sock, folder_).string()},
            {"another user", "unix:" + sock.string(), true},
        };
        const fs::path first = folder_ / "first.TRec";
        auto startDownload = [&] {
            test::ChildSetup setup;
            setup.inFolder = true;
            return std::make_unique<Child>(
                folder_,
                std::vector<std::string>{TESSARO_CLI, "--hid", "unix:" + sock.string(), "download",
                                         "-o", first.string()},
                setup);
        };
        auto downloadChild = startDownload();
        // Under way once a plain status query is refused. The download lasts minutes at this
        // latency, well past the rows below on a loaded machine; it is killed after them. A probe
        // that held the meter just as the download wanted it alone turns the download away (it
        // is told the meter is busy, as it should be): it is started again then.
        bool underWay = false;
        for (int i = 0; i < 200 && !underWay; ++i) {
            if (downloadChild->Ended())
                downloadChild = startDownload();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            underWay = !downloadChild->Ended() &&
                       Cli({"--hid", "unix:" + sock.string(), "status"}).code != 0;
        }
        Child& download = *downloadChild;
        ASSERT_TRUE(underWay);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            if (row.otherUser && !root)
                continue;
            for (const std::vector<std::string>& command :
                 {std::vector<std::string>{"status"},
                  std::vector<std::string>{"watch", "--count", "1"},
                  std::vector<std::string>{"download", "-o", (shared / "second.TRec").string()}}) {
                std::vector<std::string> line;
                if (row.otherUser)
                    line = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                            "--clear-groups"};
                line.push_back(TESSARO_CLI);
                line.push_back("--hid");
                line.push_back(row.address);
                line.insert(line.end(), command.begin(), command.end());
                test::ChildSetup setup;
                setup.inFolder = true;
                setup.dropEnv = {"TESSARO_HID=", "XDG_RUNTIME_DIR="};
                // Another session's runtime folder: no part of the lock.
                setup.extraEnv = {"XDG_RUNTIME_DIR=" + shared.string()};
                const auto r = test::RunChild(folder_, line, setup);
                EXPECT_NE(r.code, 0) << command[0] << ": " << r.out;
                EXPECT_THAT(r.err, HasSubstr("busy with another program")) << command[0];
                EXPECT_FALSE(fs::exists(shared / "second.TRec"));
            }
        }
        // A program killed in the middle gives the meter back: the next one gets it.
        download.Signal(SIGKILL);
        (void)download.Wait();
        EXPECT_FALSE(fs::exists(first));
        bool free = false;
        for (int i = 0; i < 100 && !free; ++i) {
            free = Cli({"--hid", "unix:" + sock.string(), "status"}).code == 0;
            if (!free)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(free);
        simulator.Signal(SIGTERM);
        (void)simulator.Wait();
        fs::remove(shared / "link.sock", ignored);
    }
    fs::remove_all(shared);
}

// Two downloads started together: one gets the meter, the other is refused; the file written
// holds the recording whole.
TEST_F(CliProcessTest, TwoDownloadsAtOnceNeverBothSucceed) {
    StartSimulator({"--meter", "sound", "--samples", "3000", "--latency-ms", "1"});
    const fs::path a = folder_ / "a.TRec";
    const fs::path b = folder_ / "b.TRec";
    Child one(folder_, {TESSARO_CLI, "--hid", Hid(), "download", "-o", a.string()});
    Child two(folder_, {TESSARO_CLI, "--hid", "unix:" + folder_.string() + "//meters.sock",
                        "download", "-o", b.string()});
    const int first = one.Wait();
    const int second = two.Wait();
    EXPECT_FALSE(first == 0 && second == 0);
    EXPECT_TRUE(first == 0 || second == 0) << one.Err() << two.Err();
    const fs::path& written = first == 0 ? a : b;
    ASSERT_TRUE(fs::exists(written));
    const auto r = Cli({"info", written.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(first == 0 ? b : a));
}

// A second simulator on the socket a running one serves refuses to start and leaves it
// serving; --meter both adds a sound and a light meter.
TEST_F(CliProcessTest, ASecondSimulatorLeavesTheRunningOneAlone) {
    StartSimulator({"--meter", "both"});
    const auto second = test::RunChild(folder_, {TESSARO_METER_SIM, "--socket", socket_.string()});
    EXPECT_EQ(second.code, 1);
    EXPECT_THAT(second.err, HasSubstr("already listening"));
    const auto r = Cli({"--hid", Hid(), "list"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("0,RXA"));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
}

}  // namespace
}  // namespace tessaro
