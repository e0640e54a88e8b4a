/*
 * Exercises WriteFileAtomically and the AtomicFile class on real files. An AtomicFile creates a
 * temporary file beside its target, Write appends to it, and Commit renames it over the target;
 * without a commit the destructor removes it. The tests work in a TempFolder and mostly check two
 * things after a success or a forced failure: the bytes found at the target, and the number of
 * entries in the folder, which gives away a temporary file left behind.
 */
#include "model/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "../support/temp_folder.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TempFolder;

// A file that cannot be opened reads as empty, the same as a file of no bytes. Where that matters,
// the tests look at the size or the existence instead.
Bytes Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes straight into the file, cutting off what was there. It sets up old content without going
// through the code under test.
void Put(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(WriteFileAtomically, WritesAndReplacesWholeKeepingTheOwnersRights) {
    TempFolder folder;
    const fs::path path = folder.path() / "out.bin";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{1, 2, 3}, &error)) << error;
    EXPECT_EQ(Slurp(path), (Bytes{1, 2, 3}));

    // Rights 0640 are set on the existing file. The second write puts a new file in its place,
    // which would bring its own rights unless the old ones are carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{9}, &error)) << error;
    EXPECT_EQ(Slurp(path), (Bytes{9}));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Writing no bytes is a valid write: the target ends up present and empty.
    ASSERT_TRUE(WriteFileAtomically(path, Bytes{}, &error)) << error;
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(folder.EntryCount(), 1u);  // no temporary file beside it
}

// Every way a write can fail reports it, keeps what was there and leaves no temporary file.
TEST(WriteFileAtomically, FailuresKeepTheOldFileAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        // Called with the case's fresh folder, so a case can also put an obstacle there before it
        // returns the target.
        std::function<fs::path(const fs::path& folder)> target;
    };
    const Case cases[] = {
        {"missing folder", [](const fs::path& f) { return f / "missing" / "out.bin"; }},
        {"folder in the way",
         [](const fs::path& f) {
             // A plain file cannot be renamed over a folder, so this target has to be refused.
             fs::create_directory(f / "taken.bin");
             return f / "taken.bin";
         }},
        {"not a regular file", [](const fs::path&) { return fs::path("/dev/full"); }},
        {"no such folder under /proc",
         [](const fs::path&) { return fs::path("/proc/tessaro-no-such-dir/x"); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Put(folder.path() / "old.bin", {1, 2, 3});
        const fs::path target = c.target(folder.path());
        // Taken after target() has run, since that call may create the target. It is true for the
        // folder in the way and for the device, false for the two missing folders.
        const bool existed = fs::exists(target);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(target, Bytes{4, 5}, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(fs::exists(target), existed) << c.what;
        EXPECT_EQ(Slurp(folder.path() / "old.bin"), (Bytes{1, 2, 3})) << c.what;
        // old.bin is always there; only the folder case adds taken.bin, which makes 2. One more
        // than this would be a temporary file left over.
        const std::size_t expected = fs::is_directory(folder.path() / "taken.bin") ? 2u : 1u;
        EXPECT_EQ(folder.EntryCount(), expected) << c.what;
    }
}

TEST(WriteFileAtomically, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempFolder folder;
    const fs::path path = folder.path() / "old.bin";
    Put(path, {1, 2, 3});
    // Without write permission on the folder no entry can be created or renamed in it, but old.bin
    // itself stays writable. Falling back to overwriting it in place would succeed and fail this
    // test.
    fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::remove);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, Bytes{4}, &error));
    EXPECT_FALSE(error.empty());
    // Given back before the remaining checks, so that the TempFolder can remove its content even
    // if one of them fails.
    fs::permissions(folder.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Slurp(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(WriteFileAtomically, RunningOutOfSpaceKeepsTheOldFile) {
    // A file-size limit makes the write fail half way, even for root, as a full disk would.
    TempFolder folder;
    const fs::path path = folder.path() / "old.bin";
    Put(path, {1, 2, 3});
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered; a process may raise that again up to the hard limit without
    // special rights. Of the 60000 bytes written below, no more than 4096 fit.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. When it is ignored, the write call returns an error
    // instead, which is the path to be tested.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked only after the limit and the handler are restored, because
    // the limit holds for the whole process, including a test log written to a file.
    const bool written = WriteFileAtomically(path, Bytes(60000, 0x5A), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFile, UncommittedFileIsRemovedAndTheTargetKept) {
    TempFolder folder;
    const fs::path path = folder.path() / "keep.bin";
    Put(path, {7});
    {
        AtomicFile file(path);
        EXPECT_EQ(file.Target(), path);
        EXPECT_EQ(file.TempPath().parent_path(), folder.path());
        EXPECT_NE(file.TempPath(), path);
        // Even with content in the temporary file, leaving the block without Commit must drop it
        // and leave the 7 in the target.
        Put(file.TempPath(), {8, 8});
        EXPECT_EQ(folder.EntryCount(), 2u);
    }
    EXPECT_EQ(Slurp(path), (Bytes{7}));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(AtomicFile, CommitRenamesOnceAndRefusesWhenNothingWasCreated) {
    TempFolder folder;
    // The constructor does not throw when it cannot create the file. Created() tells, Error() says
    // why, and Write and Commit then return false.
    AtomicFile nowhere(folder.path() / "missing" / "new.bin");
    EXPECT_FALSE(nowhere.Created());
    EXPECT_TRUE(nowhere.TempPath().empty());
    EXPECT_FALSE(nowhere.Error().empty());
    EXPECT_FALSE(nowhere.Write(Bytes{1}));
    EXPECT_FALSE(nowhere.Commit());

    const fs::path path = folder.path() / "new.bin";
    AtomicFile first(path);
    // Two writers for one target are open together. The first is never committed, so its temporary
    // file goes away with it at the end of the test.
    AtomicFile file(path);
    ASSERT_TRUE(first.Created()) << first.Error();
    ASSERT_TRUE(file.Created()) << file.Error();
    EXPECT_NE(file.TempPath(), first.TempPath());  // two writers never share a file
    ASSERT_TRUE(file.Write(Bytes{1, 2}));
    // Successive writes append: {1, 2} and then {3} give {1, 2, 3}.
    ASSERT_TRUE(file.Write(Bytes{3}));
    EXPECT_TRUE(file.Commit());
    EXPECT_TRUE(file.Commit());  // a second commit has nothing left to do
    EXPECT_EQ(Slurp(path), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(file.TempPath()));
}

// The temporary file exists as soon as the writer does, as a new plain file of a short name of
// its own: never a name made longer than the target's, never something that was there before.
TEST(AtomicFile, TemporaryFileIsNewShortAndBesideTheTarget) {
    TempFolder folder;
    const std::string longest(255, 'n');
    for (const std::string& name : {std::string("a"), longest}) {
        SCOPED_TRACE(name.size());
        AtomicFile file(folder.path() / name);
        ASSERT_TRUE(file.Created()) << file.Error();
        EXPECT_EQ(file.TempPath().parent_path(), folder.path());
        EXPECT_LE(file.TempPath().filename().string().size(), 32u);
        // symlink_status does not follow links, so a link to a plain file would not pass here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file.TempPath())));
        EXPECT_EQ(fs::file_size(file.TempPath()), 0u);
    }
    EXPECT_EQ(folder.EntryCount(), 0u);

    // A replaced temporary file (a link put in its place) is never renamed over the target.
    const fs::path target = folder.path() / "keep.bin";
    Put(target, {7});
    Put(folder.path() / "other.bin", {6});
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.Write(Bytes{8}));
        // The writer's data went into the file removed here; the name now leads to other.bin. A
        // Commit that renamed by name alone would put the link where the target was.
        fs::remove(file.TempPath());
        fs::create_symlink(folder.path() / "other.bin", file.TempPath());
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(file.Error().empty());
    }
    EXPECT_EQ(Slurp(target), (Bytes{7}));
}

// Names of up to 255 bytes are legal; the write must not fail for the temporary name's sake.
TEST(WriteFileAtomically, TakesTheLongestNamesTheFolderTakes) {
    TempFolder folder;
    // Adding a suffix to the target's name would break here: 25 more bytes on a name of 231 make
    // 256, one over the limit.
    for (const std::size_t length : {231u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = folder.path() / std::string(length, 'x');
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, Bytes{1}, &error)) << error;
        // The first write creates the file and this one replaces it, so both ways are tried at
        // each length.
        ASSERT_TRUE(WriteFileAtomically(path, Bytes{2, 3}, &error)) << error;
        EXPECT_EQ(Slurp(path), (Bytes{2, 3}));
        fs::remove(path);
        EXPECT_EQ(folder.EntryCount(), 0u);
    }
}

}  // namespace
}  // namespace tessaro
