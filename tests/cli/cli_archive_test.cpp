// tessaro-cli archive, and archive:ID in the commands on recordings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "cli_fixture.h"
#include "support/archive_files.h"
#include "support/pg_server.h"

#include <sqlite3.h>

namespace tessaro::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the command line against an archive named by url_. The tests share these helpers and differ
// only in the URL: an SQLite file by default, a PostgreSQL database or a bad URL where a test
// replaces it.
class CliArchiveTest : public CliTest {
protected:
    // Only the URL is put together here. No archive is created, which the test for a missing
    // archive relies on.
    void SetUp() override {
        CliTest::SetUp();
        url_ = "sqlite:" + Path("archive.sqlite").string();
    }
    // Puts the archive option in front of the command. The arguments are taken by value because
    // they are changed here and then moved on to Run.
    Result Archive(std::vector<std::string> args) {
        args.insert(args.begin(), {"--archive", url_});
        return Run(std::move(args));
    }
    // Returns the full path of the written file. A folder within the name must exist already,
    // since ofstream creates none. The stream is a temporary, so it is closed before the path is
    // handed back.
    std::string WriteRecord(const std::string& name, std::uint32_t start,
                            const std::string& serial = "SN1", std::uint16_t count = 60) {
        const auto bytes = RecordFileBytes(kDeviceTypeSound, count, start, serial);
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Path(name).string();
    }

    // Read again at each Archive call, so a new value takes effect with the next command.
    std::string url_;
};

TEST_F(CliArchiveTest, AddListShowExportAndRemoveAsTheHelpSays) {
    // The start is in seconds since 1970: 1000000 is 11 days and 49600 seconds, listed below as
    // 1970-01-12 13:46:40.
    const std::string file = WriteRecord("a.TRec", 1000000);
    auto r = Archive({"archive", "add", file, "--site", "North, Yard", "--operator", "Kim",
                      "--note", "say \"hi\""});
    ASSERT_EQ(r.code, 0) << r.err;
    // regex_match has to cover the whole output, so a second line or any extra text fails here.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("1,[0-9a-f]{64},added\n"))) << r.out;
    // Adding the same file again is no error and makes no second row: the list below has the
    // header and one recording.
    EXPECT_THAT(Archive({"archive", "add", file}).out, HasSubstr(",present\n"));

    r = Archive({"archive", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ID,Site,Test Name,Serial Number,Start,Duration,Samples,Level,Added");
    // The comma in the site forces quotes around it. Sixty samples last 0:01:00. The time of
    // adding depends on the clock, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(
        lines[1], std::regex("1,\"North, Yard\",Survey,SN1,1970-01-12 13:46:40,0:01:00,60,"
                             "60\\.[0-9],[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}")))
        << lines[1];

    r = Archive({"archive", "show", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Serial Number,SN1\n"));
    EXPECT_THAT(r.out, HasSubstr("Site,\"North, Yard\"\n"));
    // Quotes inside a CSV field are doubled and the field itself is quoted, so say "hi" becomes
    // "say ""hi""".
    EXPECT_THAT(r.out, HasSubstr("Note,\"say \"\"hi\"\"\"\n"));
    EXPECT_TRUE(std::regex_search(r.out, std::regex("SHA-256,[0-9a-f]{64}\n")));

    // The original bytes come back; the other formats are those of export.
    ASSERT_EQ(Archive({"archive", "export", "1", "-o", Path("back.TRec").string()}).code, 0);
    EXPECT_EQ(Slurp(Path("back.TRec")), Slurp(file));
    ASSERT_EQ(Archive({"archive", "export", "1", "-o", Path("out.csv").string()}).code, 0);
    ASSERT_EQ(Run({"export", file, "-o", Path("file.csv").string()}).code, 0);
    EXPECT_EQ(Slurp(Path("out.csv")), Slurp(Path("file.csv")));
    // info on archive:ID says what info on the file says.
    const auto fromArchive = Archive({"info", "archive:1"});
    ASSERT_EQ(fromArchive.code, 0) << fromArchive.err;
    EXPECT_EQ(fromArchive.out, Run({"info", file}).out);

    ASSERT_EQ(Archive({"archive", "edit", "1", "--site", "Depot"}).code, 0);
    EXPECT_THAT(Archive({"archive", "show", "1"}).out, HasSubstr("Site,Depot\n"));

    // Without --yes the removal is refused with code 2 and the row stays: two lines before the
    // confirmed removal, only the header after it.
    r = Archive({"archive", "remove", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("--yes"));
    EXPECT_EQ(Lines(Archive({"archive", "list"}).out).size(), 2u);
    ASSERT_EQ(Archive({"archive", "remove", "1", "--yes"}).code, 0);
    EXPECT_EQ(Lines(Archive({"archive", "list"}).out).size(), 1u);
    r = Archive({"info", "archive:1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("no recording 1"));
}

// The four records start a day apart and get IDs 1 to 4 in that order, so newest first means 4, 3,
// 2, 1.
TEST_F(CliArchiveTest, ListFiltersTakeEveryCharacterLiterallyAndSortTheNewestFirst) {
    const std::vector<std::pair<std::string, std::uint32_t>> sites{{"100% Site", 86400 * 400},
                                                                   {"A_B", 86400 * 401},
                                                                   {"AxB", 86400 * 402},
                                                                   {"Star*", 86400 * 403}};
    for (const auto& [site, start] : sites) {
        const std::string file = WriteRecord("f" + std::to_string(start) + ".TRec", start);
        ASSERT_EQ(Archive({"archive", "add", file, "--site", site}).code, 0);
    }
    // Gives the ID column in listed order. The checks inside are EXPECT, as ASSERT can not be used
    // in a function that returns a value.
    const auto idsOf = [this](std::vector<std::string> args) {
        args.insert(args.begin(), {"archive", "list"});
        const auto r = Archive(args);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::string> ids;
        const auto lines = Lines(r.out);
        // Starts at 1 to pass over the header line.
        for (std::size_t i = 1; i < lines.size(); ++i)
            ids.push_back(lines[i].substr(0, lines[i].find(',')));
        return ids;
    };
    EXPECT_THAT(idsOf({}), ElementsAre("4", "3", "2", "1"));
    // In SQL patterns % and _ are wildcards, as * is in GLOB. Taken as such, each of these three
    // filters would match more than the one site that contains the character.
    EXPECT_THAT(idsOf({"--site", "%"}), ElementsAre("1"));
    EXPECT_THAT(idsOf({"--site", "_"}), ElementsAre("2"));
    EXPECT_THAT(idsOf({"--site", "*"}), ElementsAre("4"));
    // Upper and lower case count as equal: A_B, AxB and Star* contain the letter, 100% Site does
    // not.
    EXPECT_THAT(idsOf({"--site", "a"}), ElementsAre("4", "3", "2"));
    EXPECT_THAT(idsOf({"--site", "'; DROP TABLE recordings; --"}), ElementsAre());
    // Day 400 after 1 January 1970 is 5 February 1971, so records 2 and 3 start on the 6th and
    // 7th. Both end dates are included.
    EXPECT_THAT(idsOf({"--from", "1971-02-06", "--to", "1971-02-07"}), ElementsAre("3", "2"));
    EXPECT_THAT(idsOf({"--serial", "sn1", "--name", "SURV"}), ElementsAre("4", "3", "2", "1"));
    EXPECT_EQ(Archive({"archive", "list", "--from", "1971-02-30"}).code, 2);
}

TEST_F(CliArchiveTest, ImportAddsTheFolderNamesWhatItRefusedAndVerifyFindsTampering) {
    std::filesystem::create_directories(Path("in"));
    WriteRecord("in/one.TRec", 1000);
    WriteRecord("in/two.trec", 2000);
    WriteRecord("in/three.TRec", 3000);
    std::ofstream(Path("in/broken.TRec")) << "not a record";
    std::ofstream(Path("in/readme.txt")) << "ignored";
    // Added beforehand, so three.TRec has ID 1 and the import finds it present.
    ASSERT_EQ(Archive({"archive", "add", Path("in/three.TRec").string()}).code, 0);

    auto r = Archive({"archive", "import", Path("in").string()});
    // One refused file makes the exit code 1 but does not stop the others: the output has three
    // lines, two added and one present.
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("broken.TRec\nCan not be added to the archive: "));
    EXPECT_THAT(r.err, Not(HasSubstr("readme")));
    EXPECT_EQ(Lines(r.out).size(), 3u);
    EXPECT_THAT(r.out, HasSubstr(",present\n"));
    std::filesystem::remove(Path("in/broken.TRec"));
    r = Archive({"archive", "import", Path("in").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(Archive({"archive", "list"}).out).size(), 4u);

    EXPECT_EQ(Archive({"archive", "verify"}).code, 0);
    // Someone changes a stored byte behind the program's back.
    {
        auto store =
            archive::OpenArchive(*archive::ParseArchiveUrl(url_).url, archive::OpenMode::Existing);
        // Makes sure row 2 exists, because an UPDATE that matches no row also returns SQLITE_OK.
        // The block closes the store before the second connection writes.
        ASSERT_TRUE(store->Get(2));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path("archive.sqlite").c_str(), &db), SQLITE_OK);
    // Only the bytes are replaced. The stored SHA-256 stays as it was, so verify finds that the
    // two disagree.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE recordings SET file_bytes = zeroblob(200) WHERE id = 2",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    r = Archive({"archive", "verify"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.out, HasSubstr("2,the bytes no longer match their SHA-256"));
}

TEST_F(CliArchiveTest, DownloadWithArchiveKeepsTheFileAndAddsTheSameBytes) {
    AddMeter(kDeviceTypeLight, 45);
    const auto path = Path("light.TRec");
    // The option appears twice on this command line: Archive puts the one with the URL in front,
    // and the last one is a bare switch that tells download to archive its file.
    const auto r = Archive({"download", "-o", path.string(), "--archive"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Downloaded 45 samples"));
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n1,[0-9a-f]{64},added\n")));
    ASSERT_EQ(Archive({"archive", "export", "1", "-o", Path("back.TRec").string()}).code, 0);
    EXPECT_EQ(Slurp(Path("back.TRec")), Slurp(path));
}

// Code 2 stands for a command line that is wrong in itself, code 1 for a proper command that finds
// no archive.
TEST_F(CliArchiveTest, MistakesAreUsageErrorsAndAMissingArchiveIsNotMade) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"archive"}, 2, "needs a command"},
        {{"archive", "bogus"}, 2, "unknown archive command"},
        {{"archive", "show"}, 2, "needs an ID"},
        {{"archive", "show", "x1"}, 2, "ID"},
        {{"archive", "edit", "1"}, 2, "needs a field"},
        {{"archive", "add"}, 2, "needs a record FILE"},
        {{"archive", "add", "f.TRec", "--cal-before", "loud"}, 2, "--cal-before"},
        {{"info", "archive:one"}, 2, "ID"},
        {{"archive", "list"}, 1, "no archive at"},
        {{"archive", "show", "1"}, 1, "no archive at"},
    };
    for (const auto& c : cases) {
        const auto r = Archive(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.says)) << c.args.back();
    }
    // None of the commands above, the reading ones included, may leave a new archive file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("archive.sqlite")));

    for (const std::string bad : {"mysql://x/y", "postgresql://kim:s3cr3t@db/noise"}) {
        url_ = bad;
        const auto r = Archive({"archive", "list"});
        EXPECT_EQ(r.code, 2) << bad;
        // An error about the URL must not repeat the password in it.
        EXPECT_THAT(r.err, Not(HasSubstr("s3cr3t")));
    }
}

TEST_F(CliArchiveTest, TheSameCommandsWorkOnAPostgresqlServer) {
    PgServer& server = PgServer::Shared();
    // A missing server skips the test, except where PgRequired demands one: there it fails, so the
    // gap can not go unnoticed.
    if (!server.Running()) {
        if (PgRequired())
            FAIL() << "CI=true but the PostgreSQL server did not start: " << server.Why();
        GTEST_SKIP() << "PostgreSQL tests skipped: " << server.Why();
    }
    // A new database keeps the test apart from others on the shared server and lets it count on ID
    // 1.
    url_ = server.Url(server.NewDatabase());
    const std::string file = WriteRecord("a.TRec", 1000000);
    ASSERT_EQ(Archive({"archive", "init"}).code, 0);
    // The length of 8 keeps the zero byte and what follows it; without it the string would end
    // after "nul". PostgreSQL text can not hold a zero byte, yet the add has to succeed.
    auto r = Archive({"archive", "add", file, "--note", std::string("nul\0byte", 8)});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Archive({"archive", "list", "--site", ""});
    EXPECT_EQ(Lines(r.out).size(), 2u) << r.err;
    ASSERT_EQ(Archive({"archive", "export", "1", "-o", Path("back.TRec").string()}).code, 0);
    EXPECT_EQ(Slurp(Path("back.TRec")), Slurp(file));
    EXPECT_EQ(Archive({"archive", "verify"}).code, 0);
}

}  // namespace
}  // namespace tessaro::test
