// Two programs, one meter: while one downloads from it or writes to it, the other is kept off
// it and told so, instead of taking some of the download's packets.

#include "link/meter_lock.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <thread>

#include "../support/recording_ui.h"
#include "../support/socket_bench.h"
#include "link/meter_link.h"
#include "link/socket_hid_transport.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A folder of its own for each test, removed afterwards.
struct TempFolder {
    // mkdtemp writes the final name over the X's, so it needs a string it may change. If it fails
    // the path stays empty, which is what the tests check before they go on.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "lock-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program. An empty path means no folder was made, so there is nothing to remove.
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Two lock objects in one process play two programs. That works only if a lock belongs to the
// object and not to the process: POSIX record locks taken with fcntl belong to the process, and
// both sides would be granted.
TEST(MeterLock, ExclusiveKeepsEveryoneElseOutSharedOnlyWriters) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    MeterLock first = MeterLock::InFolder(folder.path, "unix:/x|sim:/meter/0");
    MeterLock second = MeterLock::InFolder(folder.path, "unix:/x|sim:/meter/0");
    EXPECT_EQ(first.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    EXPECT_EQ(second.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    // Going from shared to exclusive needs every other shared holder gone. The same call succeeds
    // further down, once the second has let go, without the first unlocking in between.
    EXPECT_EQ(first.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Busy);
    // A refused change of mode keeps what was held: the second still cannot write.
    EXPECT_EQ(second.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Busy);
    second.Unlock();
    EXPECT_EQ(first.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Taken);
    EXPECT_EQ(second.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Busy);
    first.Unlock();
    EXPECT_EQ(second.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Taken);
}

TEST(MeterLock, ALockFileGoesWhenTheLastHolderLetsGo) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    MeterLock first = MeterLock::InFolder(folder.path, "key");
    MeterLock second = MeterLock::InFolder(folder.path, "key");
    ASSERT_EQ(first.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    ASSERT_EQ(second.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    EXPECT_TRUE(fs::exists(first.File()));
    first.Unlock();
    EXPECT_TRUE(fs::exists(first.File())) << "removed under a holder";
    // A third program comes meanwhile: it shares the very file the second holds.
    MeterLock third = MeterLock::InFolder(folder.path, "key");
    ASSERT_EQ(third.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    second.Unlock();
    EXPECT_TRUE(fs::exists(first.File()));
    // Busy proves that the third locked the same file as the second. Had the file been removed and
    // made anew while the second held it, the third could hold a lock on a nameless file and this
    // call would be granted on the new one.
    EXPECT_EQ(first.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Busy);
    third.Unlock();
    EXPECT_FALSE(fs::exists(first.File()));
    // Many meters, many turns: nothing piles up.
    for (int i = 0; i < 20; ++i) {
        // Each number gives another key, so any lock file left behind by one turn would still be
        // in the folder at the end.
        MeterLock lock = MeterLock::InFolder(folder.path, "meter " + std::to_string(i));
        ASSERT_EQ(lock.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Taken);
        lock.Unlock();
    }
    EXPECT_TRUE(fs::is_empty(folder.path));
}

// The null device serves as a character device that is there without a meter. Its second spelling
// names the same node, so the two locks must meet although their strings differ.
TEST(MeterLock, AMeterNodeIsLockedOnItselfWhateverItsSpelling) {
    MeterLock one = MeterLock::OnNode("/dev/null");
    MeterLock two = MeterLock::OnNode("/dev//./null");
    ASSERT_EQ(one.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Taken);
    EXPECT_EQ(two.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Busy);
    one.Unlock();
    EXPECT_EQ(two.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Taken);
    // Unlocking a node must not remove it, unlike a lock file in a folder, which goes with its
    // last holder.
    EXPECT_TRUE(fs::exists("/dev/null"));
    // A meter whose node is gone cannot be reached by anyone: nothing to lock.
    MeterLock gone = MeterLock::OnNode("/dev/hidraw-that-is-not-there");
    EXPECT_EQ(gone.TryLock(MeterLock::Mode::Exclusive), MeterLock::Result::Taken);
    // A node that is a plain file is not a meter's node.
    TempFolder folder;
    // The path exists, so this is not the case of the missing node above, which counts as taken; a
    // regular file is refused instead.
    std::ofstream(folder.path / "hidraw0") << "x";
    MeterLock plain = MeterLock::OnNode((folder.path / "hidraw0").string());
    EXPECT_EQ(plain.TryLock(MeterLock::Mode::Shared), MeterLock::Result::Unsafe);
}

// What another user (or a confused program) may leave where a lock is kept: each is refused
// with a reason, never taken for a free meter.
TEST(MeterLock, WhatCannotBeLockedSafelyIsRefusedNotFree) {
    // Handing a file to another user takes root, and not every system has a user called nobody.
    // The pointer may be null, and the cases that use it read through it without asking, so the
    // loop has to skip them before it calls plant.
    const bool root = ::geteuid() == 0;
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* name;
        bool needsRoot;
        // Prepares the obstacle inside a fresh folder and returns the folder to lock in, which is
        // either that folder or one planted within it. The second argument is the lock file's
        // name.
        std::function<fs::path(const fs::path& folder, const std::string& file)> plant;
        MeterLock::Result expected;
    } cases[] = {
        {"folder is a link", false,
         [](const fs::path& f, const std::string&) {
             fs::create_directory(f / "real");
             fs::create_directory_symlink(f / "real", f / "link");
             return f / "link";
         },
         MeterLock::Result::Unsafe},
        {"folder others may write, not sticky", false,
         [](const fs::path& f, const std::string&) {
             // The mode is set in a second step because a new folder's permissions are cut by the
             // umask: with 022, a folder made with 0777 ends up 0755, and the case would test
             // nothing.
             fs::create_directory(f / "open");
             ::chmod((f / "open").c_str(), 0777);
             return f / "open";
         },
         MeterLock::Result::Unsafe},
        {"folder others may write, sticky", false,
         [](const fs::path& f, const std::string&) {
             // With the sticky bit, as on /tmp, others may add files but not remove or rename
             // those they do not own. That is the difference from the refused case before it.
             fs::create_directory(f / "sticky");
             ::chmod((f / "sticky").c_str(), 01777);
             return f / "sticky";
         },
         MeterLock::Result::Taken},
        {"lock file is a link", false,
         [](const fs::path& f, const std::string& file) {
             // The target is an ordinary file that could be locked, so the refusal comes from the
             // link itself.
             std::ofstream(f / "target") << "";
             fs::create_symlink(f / "target", f / file);
             return f;
         },
         MeterLock::Result::Unsafe},
        {"lock file is a fifo", false,
         [](const fs::path& f, const std::string& file) {
             ::mkfifo((f / file).c_str(), 0644);
             return f;
         },
         MeterLock::Result::Unsafe},
        {"lock file is a folder", false,
         [](const fs::path& f, const std::string& file) {
             fs::create_directory(f / file);
             return f;
         },
         MeterLock::Result::Unsafe},
        {"folder of another user", true,
         [nobody](const fs::path& f, const std::string&) {
             fs::create_directory(f / "theirs");
             (void)::chown((f / "theirs").c_str(), nobody->pw_uid, nobody->pw_gid);
             return f / "theirs";
         },
         MeterLock::Result::Unsafe},
        {"lock file of another user, unreadable", true,
         [nobody](const fs::path& f, const std::string& file) {
             std::ofstream(f / file) << "";
             (void)::chown((f / file).c_str(), nobody->pw_uid, nobody->pw_gid);
             ::chmod((f / file).c_str(), 0);
             return f;
         },
         // root reads anything; the case that matters runs as the other user in the CLI test
         MeterLock::Result::Taken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves out one case and goes on with the rest; GTEST_SKIP would return from the whole
        // test.
        if (c.needsRoot && (!root || nobody == nullptr)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root and a user 'nobody'\n";
            continue;
        }
        TempFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string key = "unix:/run/meters.sock|sim:/meter/0";
        // The obstacle must bear the very name the lock will look for, so both are derived from
        // the same key. It is planted first, so that the lock finds it already there.
        const fs::path where = c.plant(folder.path, MeterLock::FileName(key));
        MeterLock lock = MeterLock::InFolder(where, key);
        // This has to return in the fifo case too: opening a fifo for reading or writing alone
        // normally waits until the other end is opened.
        const MeterLock::Result result = lock.TryLock(MeterLock::Mode::Exclusive);
        EXPECT_EQ(result, c.expected);
        if (result == MeterLock::Result::Unsafe) {
            EXPECT_THAT(lock.Problem(), HasSubstr("cannot be locked"));
        }
        lock.Unlock();
    }
}

// Two programs exclude each other only if they look in the same folder. A folder taken from the
// environment would differ between two sessions, and each would find its own lock free.
TEST(MeterLock, TheMachineWideFolderIsTheSameForEveryEnvironment) {
    const fs::path before = MeterLock::MachineFolder();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Copied before the variable is changed, since setenv may invalidate the text getenv returned.
    // Afterwards the old pointer serves only to tell whether the variable was set at all, so that
    // an unset one is not restored as an empty one.
    const std::string saved = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/elsewhere", 1);
    ::setenv("TMPDIR", "/nonexistent/elsewhere", 1);
    EXPECT_EQ(MeterLock::MachineFolder(), before);
    ::unsetenv("TMPDIR");
    if (runtime != nullptr)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(before == "/run/lock" || before == "/tmp") << before;
}

// One program's side: a link, its exchanges and its workflows on a library of its own.
struct Program {
    // The session is handed the interface recorder, and the two references are taken from the
    // session, so the order of the members below is the order they must be built in.
    Program(HidLibrary& library, Clock& clock) : session(library, clock, ui) {}
    test::RecordingUi ui;
    InstrumentSession session;
    MeterLink& link = session.Link();
    CommandWorkflows& workflows = session.Workflows();
};

TEST(TwoPrograms, ADownloadKeepsTheOtherProgramOffTheMeterUntilItEnds) {
    test::Bench bench(/*overSocket=*/true);
    ASSERT_TRUE(bench.Ready());
    // The meters are looked at before the programs connect: holding the server drops them.
    const auto samples =
        bench.WithMeters([](sim::SimHidLibrary& m) { return m.Meter(0).SampleBytes(); });
    auto otherLibrary = bench.SecondClient();
    ASSERT_NE(otherLibrary, nullptr);
    Program one(bench.Library(), bench.GetClock());
    Program two(*otherLibrary, bench.GetClock());
    for (Program* p : {&one, &two})
        ASSERT_TRUE(p->link.ConnectDevice([](const auto&) { return 0; }));
    // Works before the download starts, so the refusals that follow come from the lock and not
    // from a bad connection.
    ASSERT_TRUE(two.workflows.OnReadParams().Done());

    // While the first downloads, the second asks for everything it can.
    std::vector<CommandResult> refused;
    std::size_t secondBytes = 0;
    bool polled = false;
    // The second program's requests run inside the first one's progress callback, that is, in the
    // middle of its download. This makes the clash certain without threads or timing. Progress is
    // reported repeatedly, so a filled list ends later calls early and the count stays at three.
    one.ui.onProgressStep = [&] {
        if (!refused.empty())
            return;
        refused.push_back(two.workflows.OnReadParams());
        refused.push_back(two.workflows.OnSetTime());
        const Download second = two.workflows.OnRecvTestData();
        refused.push_back(second.result);
        secondBytes = second.fileBytes.size();
        // Kept apart from the other refusals because the timer's poll is turned down without a
        // warning: four requests are refused, yet only three warnings are expected below.
        polled = !two.workflows.OnPollTimer(true, 0).Done();
    };
    const Download first = one.workflows.OnRecvTestData();
    ASSERT_EQ(first.result.outcome, CommandOutcome::Done);
    ASSERT_EQ(refused.size(), 3u);
    for (const CommandResult& result : refused) {
        EXPECT_EQ(result, (CommandResult{CommandOutcome::MeterBusy, CommandWorkflows::kMeterBusy}));
    }
    EXPECT_TRUE(polled);
    EXPECT_EQ(two.ui.warnings, std::vector<std::string>(3, CommandWorkflows::kMeterBusy));
    EXPECT_EQ(secondBytes, 0u);

    // The first download has every sample, as the meter holds them.
    ASSERT_EQ(first.fileBytes.size(), kRecordHeaderSize + samples.size());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(),
                   first.fileBytes.begin() + static_cast<std::ptrdiff_t>(kRecordHeaderSize)));

    // Once it has ended, the meter is the second program's again.
    two.ui.warnings.clear();
    EXPECT_TRUE(two.workflows.OnReadParams().Done());
    EXPECT_TRUE(two.ui.warnings.empty());
}

// Meters served on a socket by a server on a thread, as tessaro-meter-sim serves them; the
// server locks for its clients, or plays a peer that does not.
class ServedMeters {
public:
    // The thread starts only once the server listens, so a running thread means that clients can
    // connect, and Ready reports just that. The meter is added and the locking mode chosen before
    // then, while nothing else is using the server.
    explicit ServedMeters(bool locking) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeSound, 0);
        config.storedSamples = 40;
        meters_.AddMeter(config);
        if (folder_.path.empty())
            return;
        server_.emplace(meters_, Socket().string());
        if (!locking)
            server_->ServeWithoutLocking();
        if (server_->Listen())
            thread_ = std::thread([this] { server_->Run(stop_, 5); });
    }
    // The thread uses the server and the stop flag, so it must have ended before the members are
    // destroyed; destroying a thread that is still joinable would also end the program.
    ~ServedMeters() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] bool Ready() const { return thread_.joinable(); }
    [[nodiscard]] fs::path Folder() const { return folder_.path; }
    [[nodiscard]] fs::path Socket() const { return folder_.path / "m.sock"; }
    [[nodiscard]] Clock& GetClock() { return clock_; }

private:
    // Declared first and therefore destroyed last: the folder with the socket outlives the server
    // that listens in it. The meters come after the clock they are built with.
    TempFolder folder_;
    ManualClock clock_{1700000000};
    sim::SimHidLibrary meters_{clock_};
    std::optional<sim::HidSocketServer> server_;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Sets an environment variable for a scope.
class ScopedEnv {
public:
    // The old value is copied before setenv can invalidate it. The name is kept as a bare pointer,
    // so it must outlive the object, as a literal does.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty, since a program
    // can tell the two apart.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// However the second program names the socket, and whatever its environment, the meter one
// program downloads from is kept from it, by a peer that locks and by one that does not.
TEST(TwoPrograms, TheLockHoldsForEverySpellingAndEnvironment) {
    struct Case {
        const char* name;
        // Turns the served folder into the address the second program uses. For a folder
        // /tmp/lock-ab, "dot dot" gives /tmp/lock-ab/../lock-ab/m.sock, which leads to the same
        // socket as the plain path.
        std::function<std::string(const fs::path& folder)> address;
        bool otherRuntimeDir = false;
    };
    const Case cases[] = {
        {"as typed", [](const fs::path& f) { return (f / "m.sock").string(); }},
        {"double slash", [](const fs::path& f) { return f.string() + "//m.sock"; }},
        {"dot", [](const fs::path& f) { return f.string() + "/./m.sock"; }},
        {"dot dot",
         [](const fs::path& f) { return (f / ".." / f.filename() / "m.sock").string(); }},
        {"relative",
         [](const fs::path& f) { return fs::relative(f / "m.sock", fs::current_path()).string(); }},
        {"symlink",
         [](const fs::path& f) {
             std::error_code ignored;
             fs::create_symlink(f / "m.sock", f / "link.sock", ignored);
             return (f / "link.sock").string();
         }},
        {"symlinked folder",
         [](const fs::path& f) {
             std::error_code ignored;
             // The link leads back to the folder that contains it. Removing the folder afterwards
             // still ends, because remove_all deletes a link without following it.
             fs::create_directory_symlink(f, f / "via", ignored);
             return (f / "via" / "m.sock").string();
         }},
        {"another XDG_RUNTIME_DIR", [](const fs::path& f) { return (f / "m.sock").string(); },
         true},
    };
    // Every spelling runs twice, each time with a new server and folder. When the peer does not
    // lock, the programs' own lock on this machine has to keep them apart.
    for (const bool peerLocks : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (peerLocks ? ", peer locks" : ", peer does not"));
            ServedMeters served(peerLocks);
            ASSERT_TRUE(served.Ready());
            HidLibrary firstLibrary(std::make_unique<SocketHidTransport>(served.Socket().string()));
            HidLibrary secondLibrary(
                std::make_unique<SocketHidTransport>(c.address(served.Folder())));
            Program one(firstLibrary, served.GetClock());
            Program two(secondLibrary, served.GetClock());
            ASSERT_TRUE(one.link.ConnectDevice({}));
            ASSERT_TRUE(two.link.ConnectDevice({}));

            ASSERT_TRUE(one.link.BeginExclusive());
            {
                // The changed environment covers only the second program's attempts: the first
                // took its lock under the old one. The variable is put back at the end of the
                // block.
                std::optional<ScopedEnv> runtime;
                TempFolder elsewhere;
                if (c.otherRuntimeDir)
                    runtime.emplace("XDG_RUNTIME_DIR", elsewhere.path.string());
                EXPECT_FALSE(two.link.BeginExclusive());
                const CommandResult read = two.workflows.OnReadParams();
                EXPECT_EQ(read.outcome, CommandOutcome::MeterBusy);
                EXPECT_EQ(read.message, CommandWorkflows::kMeterBusy);
            }
            // The holder itself goes on undisturbed.
            EXPECT_TRUE(one.session.Protocol().QueryStatus());
            one.link.EndExclusive();
            EXPECT_TRUE(two.workflows.OnReadParams().Done());
            // Now the roles are swapped, so the lock is also held under the unusual spelling and
            // asked for under the plain one.
            EXPECT_TRUE(two.link.BeginExclusive());
            EXPECT_EQ(one.workflows.OnReadParams().outcome, CommandOutcome::MeterBusy);
            two.link.EndExclusive();
            // Released, the machine-wide lock leaves no file behind.
            const auto scope = secondLibrary.Transport().SharedScope();
            ASSERT_TRUE(scope.has_value());
            // The lock's key is the scope, a bar and the meter's path, in the shape of
            // "unix:/x|sim:/meter/0" used in the tests above.
            EXPECT_FALSE(fs::exists(MeterLock::MachineFolder() /
                                    MeterLock::FileName(*scope + "|" + two.link.DevicePath())));
        }
    }
}

// A program that goes away (killed, or its connection lost) gives the meter back at the peer.
TEST(TwoPrograms, APeerLockEndsWithItsHoldersConnection) {
    ServedMeters served(true);
    ASSERT_TRUE(served.Ready());
    HidLibrary secondLibrary(std::make_unique<SocketHidTransport>(served.Socket().string()));
    Program two(secondLibrary, served.GetClock());
    ASSERT_TRUE(two.link.ConnectDevice({}));
    {
        // The library lives only in this block. The program is destroyed before it, in reverse
        // order of declaration, and the connection then ends with the library, without a call to
        // EndExclusive.
        HidLibrary firstLibrary(std::make_unique<SocketHidTransport>(served.Socket().string()));
        Program one(firstLibrary, served.GetClock());
        ASSERT_TRUE(one.link.ConnectDevice({}));
        ASSERT_TRUE(one.link.BeginExclusive());
        EXPECT_EQ(two.workflows.OnReadParams().outcome, CommandOutcome::MeterBusy);
    }  // gone without giving it back
    // The server notices the lost connection on its own thread, a moment later. The second program
    // therefore retries, with at most 100 pauses of 10 ms, about a second of waiting in all,
    // before the last check decides.
    for (int i = 0; i < 100 && !two.workflows.OnReadParams().Done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(two.workflows.OnReadParams().Done());
}

}  // namespace
}  // namespace tessaro
