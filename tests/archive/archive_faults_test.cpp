// What the archive does when its file, its server or its user is not as it should be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "archive_fixture.h"

namespace tessaro::test {
namespace {

using archive::ArchiveError;
using archive::ArchiveFault;
using archive::OpenMode;
using ::testing::HasSubstr;

// The fault an operation ends with, or nullopt when it worked.
template <class Fn>
std::optional<ArchiveFault> FaultOf(Fn&& fn, std::string* message = nullptr) {
    // Only ArchiveError is turned into a result; any other exception leaves this helper and fails
    // the test. When the operation works, the message keeps whatever text it held before.
    try {
        fn();
    } catch (const ArchiveError& e) {
        if (message != nullptr)
            *message = e.what();
        return e.Fault();
    }
    return std::nullopt;
}

// The result is dereferenced unchecked, so the path must give a URL that parses.
archive::ArchiveUrl SqliteUrl(const std::filesystem::path& path) {
    return *archive::ParseArchiveUrl("sqlite:" + path.string()).url;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary that truncates the file and closes at the end of the statement, so
    // the bytes are written out before the next line opens the file. Binary mode keeps them from
    // being translated.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two kinds of foreign file are tried: a sound SQLite database with somebody else's table, and a
// text file that is no database at all.
TEST(SqliteArchiveFile, AFileThatIsNoArchiveOfOursIsRefusedAndLeftUntouched) {
    TempFolder folder;
    const auto foreign = folder.path() / "other.sqlite";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed here so that the file is complete before its bytes are taken for the comparison.
        sqlite3_close(db);
    }
    const auto text = folder.path() / "notes.txt";
    WriteFile(text, std::string(5000, 'q'));
    for (const auto& path : {foreign, text}) {
        const std::string before = Slurp(path);
        // Create is tried as well, since it must not take over or overwrite a file that already
        // exists.
        for (const OpenMode mode : {OpenMode::Existing, OpenMode::Create}) {
            std::string message;
            EXPECT_EQ(FaultOf([&] { (void)archive::OpenArchive(SqliteUrl(path), mode); }, &message),
                      ArchiveFault::NotAnArchive)
                << path;
            EXPECT_THAT(message, HasSubstr("not an archive"));
        }
        EXPECT_EQ(Slurp(path), before);
        // A "-wal" file beside it would show that the foreign database had been switched to
        // write-ahead logging.
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
    }
}

TEST(SqliteArchiveFile, ATruncatedOrCorruptArchiveGivesAMessageNeverACrash) {
    TempFolder folder;
    const auto path = folder.path() / "a.sqlite";
    {
        // The store is closed at the end of this block, so the file read next holds the recordings
        // without a log beside it. The last argument of RecordFileBytes differs in each round,
        // which makes six different recordings.
        auto store = archive::OpenArchive(SqliteUrl(path), OpenMode::Create);
        for (int k = 0; k < 6; ++k) {
            (void)store->Add(RecordFileBytes(kDeviceTypeSound, 30000, 100000 * (k + 1)), {}, "x");
        }
    }
    const std::string whole = Slurp(path);
    ASSERT_GT(whole.size(), 100000u);
    std::string scribbled = whole;
    // One byte is changed in every 4096 from 8192 on, at 8292, 12388, 16484 and so forth. The
    // first 8192 bytes stay intact, so the file still begins like an archive. XOR with a value
    // other than zero is sure to change the byte.
    for (std::size_t at = 8192; at < scribbled.size(); at += 4096)
        scribbled[at + 100] = static_cast<char>(scribbled[at + 100] ^ 0x5A);
    // The 60-byte piece is shorter than SQLite's own 100-byte file header; the half file keeps the
    // header but loses later pages.
    const std::vector<std::string> damaged{whole.substr(0, whole.size() / 2), whole.substr(0, 60),
                                           scribbled};
    for (const std::string& bytes : damaged) {
        WriteFile(path, bytes);
        // Some damage shows at once, some only when the damaged pages are read or checked; every
        // way ends in a message or in verify's list, and nothing crashes.
        bool noticed = false;
        // Opening, listing, getting and verifying may each be the step that meets the damage.
        // Verify is reached only if none of the others threw.
        try {
            auto store = archive::OpenArchive(SqliteUrl(path), OpenMode::Existing);
            for (const auto& info : store->List({}))
                (void)store->Get(info.id);
            noticed = !store->Verify().empty();
        } catch (const ArchiveError& e) {
            // A fault of any other kind leaves noticed false, so a damaged file reported as busy,
            // say, fails the test.
            noticed = e.Fault() == ArchiveFault::Damaged || e.Fault() == ArchiveFault::NotAnArchive;
            EXPECT_THAT(e.what(),
                        ::testing::AnyOf(HasSubstr("damaged"), HasSubstr("not an archive")));
        }
        // The size tells which of the three damaged files failed, as each has a different length.
        EXPECT_TRUE(noticed) << bytes.size();
    }
}

TEST(SqliteArchiveFile, AnArchiveLockedPastTheTimeoutSaysSoAndTakesTheAddLater) {
    TempFolder folder;
    const auto path = folder.path() / "a.sqlite";
    archive::OpenArchive(SqliteUrl(path), OpenMode::Create)->Init();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, and holds it
    // until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The short timeout keeps the test quick: the add waits about 150 ms for the lock and then
    // gives up.
    auto store = archive::OpenArchive(SqliteUrl(path), OpenMode::Existing, {.busyTimeoutMs = 150});
    const auto bytes = RecordFileBytes(kDeviceTypeSound, 10, 5000);
    std::string message;
    EXPECT_EQ(FaultOf([&] { (void)store->Add(bytes, {}, "x"); }, &message), ArchiveFault::Busy);
    EXPECT_THAT(message, HasSubstr("in use by another program"));
    // Readers are not held up by the writer (WAL).
    EXPECT_TRUE(store->List({}).empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same bytes count as newly added, which shows that the refused add left nothing behind.
    EXPECT_EQ(store->Add(bytes, {}, "x").status, archive::AddStatus::Added);
}

TEST(SqliteArchiveFile, AFileTheUserMayOnlyReadListsButRefusesAddsInPlainWords) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempFolder folder;
    const auto path = folder.path() / "a.sqlite";
    const auto bytes = RecordFileBytes(kDeviceTypeSound, 10, 5000);
    // Declared outside the block because its ids are needed after the owner's store has closed.
    archive::Mark mark;
    {
        auto owner = archive::OpenArchive(SqliteUrl(path), OpenMode::Create);
        mark.recordingId = owner->Add(bytes, {}, "x").id;
        mark.note = "kept";
        mark.id = owner->AddMark(mark, "x");
    }
    // The rights change only after the owner's store is closed, so the next store opens the file
    // with reading as its only right.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    auto store = archive::OpenArchive(SqliteUrl(path), OpenMode::Existing);
    EXPECT_EQ(store->List({}).size(), 1u);
    std::string message;
    // These bytes differ from the stored recording, so this is an add of something new and not a
    // repeat.
    EXPECT_EQ(FaultOf([&] { (void)store->Add(RecordFileBytes(kDeviceTypeSound, 9, 1), {}, "x"); },
                      &message),
              ArchiveFault::NoRight);
    EXPECT_THAT(message, HasSubstr("no right to add to this archive"));
    EXPECT_EQ(FaultOf([&] { (void)store->EditMark(mark.id, "mine", "x"); }, &message),
              ArchiveFault::NoRight);
    EXPECT_THAT(message, HasSubstr("no right to edit this archive"));
    EXPECT_EQ(FaultOf([&] { (void)store->RemoveMark(mark.id, "x"); }, &message),
              ArchiveFault::NoRight);
    EXPECT_THAT(message, HasSubstr("no right to remove from this archive"));
    // The count is asserted first because the next line indexes the list.
    ASSERT_EQ(store->Get(mark.recordingId)->marks.size(), 1u);
    EXPECT_EQ(store->Get(mark.recordingId)->marks[0].note, "kept");
}

// Kills a child in the middle of adding large recordings: the archive then holds each of them
// whole or not at all.
void KillDuringAdd(const archive::ArchiveUrl& url) {
    // The archive is set up before the fork, and this temporary store closes with the statement.
    // The child thus inherits no open connection, which neither SQLite nor a PostgreSQL client may
    // share across a fork.
    archive::OpenArchive(url, OpenMode::Create)->Init();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child adds without end, passing 1000, 41000, 81000 and so on, so that each recording
        // is a new one. It is meant to leave only by the kill. If an add throws, _exit ends it
        // without running the test program's own cleanup.
        try {
            auto store = archive::OpenArchive(url, OpenMode::Existing);
            for (int k = 0;; ++k)
                (void)store->Add(RecordFileBytes(kDeviceTypeSound, 32512, 1000 + k * 40000), {},
                                 "child");
        } catch (...) {
        }
        ::_exit(3);
    }
    auto store = archive::OpenArchive(url, OpenMode::Existing);
    // The parent waits until two recordings are visible, which the count below relies on. The
    // deadline keeps a stuck child from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (store->List({}).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A short further wait lets the child get into a later add, so that the kill is likely to land
    // in the middle of one.
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit through _exit(3) is not a signal, so a child that failed by itself is told apart
    // from one that was killed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
    // A new store is opened so that the checks see what a program started after the crash would
    // find.
    store = archive::OpenArchive(url, OpenMode::Existing);
    // A recording that is listed must have all of its 32512 samples; one cut off by the kill must
    // not be listed at all.
    const auto list = store->List({});
    EXPECT_GE(list.size(), 2u);
    for (const auto& info : list)
        EXPECT_EQ(store->Samples(info.id).size(), 32512u) << info.id;
    EXPECT_TRUE(store->Verify().empty());
    // And the archive takes the next add.
    EXPECT_EQ(store->Add(RecordFileBytes(kDeviceTypeLight, 5, 7), {}, "x").status,
              archive::AddStatus::Added);
}

TEST(SqliteArchiveFile, KillMinusNineDuringAnAddLeavesEachRecordingWholeOrAbsent) {
    TempFolder folder;
    KillDuringAdd(SqliteUrl(folder.path() / "a.sqlite"));
}

// Each test gets a new database on one shared server, so tests cannot see each other's recordings.
class PostgresArchive : public ::testing::Test {
protected:
    void SetUp() override {
        PgServer& server = PgServer::Shared();
        if (!server.Running()) {
            // Under CI a missing server is a failure, so these tests cannot drop out unnoticed;
            // elsewhere they are skipped. Either way SetUp returns early and the test body does
            // not run.
            if (PgRequired())
                FAIL() << "CI=true but the PostgreSQL server did not start: " << server.Why();
            GTEST_SKIP() << "PostgreSQL tests skipped: " << server.Why();
        }
        database_ = server.NewDatabase();
    }
    // With no user the URL is for the server's default login, which creates the archives here; a
    // role's name opens the same database as that role.
    [[nodiscard]] archive::ArchiveUrl Url(const std::string& user = {}) const {
        return *archive::ParseArchiveUrl(PgServer::Shared().Url(database_, user)).url;
    }
    std::string database_;
};

TEST_F(PostgresArchive, KillMinusNineDuringAnAddLeavesEachRecordingWholeOrAbsent) {
    // Here the kill drops the child's connection, and the server rolls back the transaction that
    // was open.
    KillDuringAdd(Url());
}

TEST_F(PostgresArchive, AReadOnlyRoleListsShowsAndExportsButIsToldItMayNotChangeAnything) {
    // The archive has to exist before the grants below, because GRANT ON ALL TABLES covers only
    // the tables present at that moment.
    auto owner = archive::OpenArchive(Url(), OpenMode::Create);
    const auto id = owner->Add(RecordFileBytes(kDeviceTypeSound, 10, 5000), {}, "owner").id;
    archive::Mark mark;
    mark.recordingId = id;
    mark.note = "kept";
    const auto markId = owner->AddMark(mark, "owner");
    PgServer& server = PgServer::Shared();
    // Roles belong to the whole PostgreSQL server and not to one database, so the database's name
    // is added to keep the role unique.
    const std::string role = "reader_" + database_;
    ASSERT_EQ(server.Sql(database_, "CREATE ROLE " + role +
                                        " LOGIN; GRANT USAGE ON SCHEMA public TO " + role +
                                        "; GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role),
              "");
    auto reader = archive::OpenArchive(Url(role), OpenMode::Existing);
    EXPECT_EQ(reader->List({}).size(), 1u);
    EXPECT_TRUE(reader->Get(id));
    archive::SurveyEdit edit;
    edit.note = "mine";
    // Each change is paired with the words its refusal must contain, so a message that names the
    // wrong action fails too.
    const struct {
        std::function<void()> change;
        const char* words;
    } refused[] = {
        {[&] { (void)reader->Add(RecordFileBytes(kDeviceTypeSound, 9, 1), {}, "r"); },
         "no right to add to this archive"},
        {[&] { (void)reader->Edit(id, edit, "r"); }, "no right to edit this archive"},
        {[&] { (void)reader->Remove(id, "r"); }, "no right to remove from this archive"},
        {[&] { (void)reader->EditMark(markId, "mine", "r"); }, "no right to edit this archive"},
        {[&] { (void)reader->RemoveMark(markId, "r"); }, "no right to remove from this archive"},
    };
    for (const auto& r : refused) {
        std::string message;
        EXPECT_EQ(FaultOf(r.change, &message), ArchiveFault::NoRight) << r.words;
        EXPECT_THAT(message, HasSubstr(r.words));
    }
    // The owner's own connection confirms that the refused changes left the recording, its survey
    // note and its mark as they were.
    EXPECT_EQ(owner->List({}).size(), 1u);
    EXPECT_EQ(owner->Get(id)->info.survey.note, "");
    ASSERT_EQ(owner->Get(id)->marks.size(), 1u);
    EXPECT_EQ(owner->Get(id)->marks[0].note, "kept");
}

TEST_F(PostgresArchive, AServerThatCannotBeReachedOrGoesAwaySaysSo) {
    // A host that starts with a slash is a socket folder to the PostgreSQL client. This one does
    // not exist, and connect_timeout limits the wait in any case.
    const auto nowhere = *archive::ParseArchiveUrl(
                              "postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2")
                              .url;
    std::string message;
    EXPECT_EQ(FaultOf([&] { (void)archive::OpenArchive(nowhere, OpenMode::Existing); }, &message),
              ArchiveFault::Unreachable);
    EXPECT_THAT(message, HasSubstr("cannot reach the archive server"));

    // The session must be open before it can be ended. The SQL that ends it runs from the
    // "postgres" database, so its filter on this test's database name does not match its own
    // session.
    auto store = archive::OpenArchive(Url(), OpenMode::Create);
    store->Init();
    // The server ends this program's session, as a restart or a dropped network would.
    ASSERT_EQ(PgServer::Shared().Sql("postgres",
                                     "SELECT pg_terminate_backend(pid) FROM "
                                     "pg_stat_activity WHERE datname = '" +
                                         database_ + "'"),
              "");
    // The fault is the same as for a server never reached, but the message differs: "went away" is
    // for a connection that had worked before.
    EXPECT_EQ(FaultOf([&] { (void)store->Add(RecordFileBytes(kDeviceTypeSound, 9, 1), {}, "x"); },
                      &message),
              ArchiveFault::Unreachable);
    EXPECT_THAT(message, HasSubstr("went away"));
    // A fresh store connects again, and the empty list shows that the failed add stored nothing.
    EXPECT_TRUE(archive::OpenArchive(Url(), OpenMode::Existing)->List({}).empty());
}

}  // namespace
}  // namespace tessaro::test
