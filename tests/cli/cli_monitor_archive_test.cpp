// tessaro-cli monitor --archive in-process on a scripted manual clock: a live recording past a
// meter's memory that every command on recordings reads through archive:ID, alarm marks in it,
// and a PostgreSQL server that is stopped and started again while the readings go on.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "archive/archive_store.h"
#include "cli_fixture.h"
#include "model/device_type.h"
#include "scripted_clock.h"
#include "support/pg_server.h"
#include "support/test_platform.h"

namespace tessaro::test {
namespace {

using ::testing::HasSubstr;

class CliMonitorArchiveTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The spool folder of the run lives in the test's folder.
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data != nullptr)
            savedData_ = data;
        test::SetEnvironment("XDG_DATA_HOME", Path("data").c_str());
    }
    void TearDown() override {
        if (savedData_)
            test::SetEnvironment("XDG_DATA_HOME", savedData_->c_str());
        else
            test::UnsetEnvironment("XDG_DATA_HOME");
        CliTest::TearDown();
    }
    Result Monitor(std::vector<std::string> args) {
        args.insert(args.begin(), {"tessaro-cli", "--simulate", "monitor"});
        std::ostringstream out;
        std::ostringstream err;
        cli::CliContext context;
        context.out = &out;
        context.err = &err;
        context.clock = &script_;
        context.makeLibrary = [this](const cli::GlobalOptions&, std::string&) {
            return std::make_unique<HidLibrary>(library_->Transport());
        };
        const int code = cli::RunCli(args, context);
        return {code, out.str(), err.str()};
    }
    Result Archive(const std::string& url, std::vector<std::string> args) {
        args.insert(args.begin(), {"--archive", url});
        return Run(std::move(args));
    }
    [[nodiscard]] std::filesystem::path SpoolFolder() const {
        return Path("data") / "Tessaro" / "live-spool";
    }
    [[nodiscard]] bool SpoolEmpty() const {
        std::error_code ec;
        return std::filesystem::is_empty(SpoolFolder(), ec) ||
               !std::filesystem::exists(SpoolFolder());
    }

    ScriptedClock script_{clock_};
    std::optional<std::string> savedData_;
};

TEST_F(CliMonitorArchiveTest, ALiveRecordingPastTheMetersMemoryIsARecordingForEveryCommand) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    meter.SteerReading(600);
    script_.At(100, [&] { meter.SteerReading(950); });
    script_.At(130, [&] { meter.SteerReading(600); });
    const std::string url = "sqlite:" + Path("live.sqlite").string();
    // 9 h 30 min at 1 s: 34,200 readings, more than the meter's 32,768.
    Result r = Monitor({"--archive", url, "--high", "85", "--hold", "5", "--duration", "570min"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(",raised,high,95.0,85.0,dB"));
    EXPECT_TRUE(SpoolEmpty());

    r = Archive(url, {"archive", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto list = Lines(r.out);
    ASSERT_EQ(list.size(), 2u) << r.out;
    EXPECT_THAT(list[1], HasSubstr(",9:30:00,34200,"));

    r = Archive(url, {"archive", "show", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Kind,live\n"));
    EXPECT_THAT(r.out, HasSubstr("Mark,event,"));
    EXPECT_THAT(r.out, HasSubstr("High alarm: 95.0 dB above 85.0 dB"));
    EXPECT_THAT(r.out, HasSubstr("High alarm cleared: 60.0 dB"));

    r = Archive(url, {"info", "archive:1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("34200"));

    ASSERT_EQ(Archive(url, {"export", "archive:1", "-o", Path("live.csv").string()}).code, 0);
    EXPECT_GE(Lines(Slurp(Path("live.csv"))).size(), 34200u);

    r = Archive(url, {"periods", "archive:1", "--length", "1h"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_GE(Lines(r.out).size(), 10u);

    // A record file holds less: said, and nothing written.
    r = Archive(url, {"archive", "export", "1", "-o", Path("live.TRec").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("more than a record file holds"));
    EXPECT_FALSE(std::filesystem::exists(Path("live.TRec")));

    EXPECT_EQ(Archive(url, {"archive", "verify"}).out, "All 1 recordings match their SHA-256\n");
}

TEST_F(CliMonitorArchiveTest, AShortLiveRecordingExportsAsARecordFileThatReadsTheSame) {
    AddMeter(kDeviceTypeLight, 0);
    const std::string url = "sqlite:" + Path("live.sqlite").string();
    ASSERT_EQ(Monitor({"--archive", url, "--interval", "2", "--duration", "60s"}).code, 0);
    ASSERT_EQ(Archive(url, {"archive", "export", "1", "-o", Path("live.TRec").string()}).code, 0);
    const Result fromFile = Run({"info", Path("live.TRec").string()});
    const Result fromArchive = Archive(url, {"info", "archive:1"});
    ASSERT_EQ(fromFile.code, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromArchive.out);
    EXPECT_THAT(fromFile.out, HasSubstr("30"));
    const Result days = Archive(url, {"days", "archive:1"});
    EXPECT_EQ(days.code, 0) << days.err;
    EXPECT_EQ(Lines(days.out).size(), 2u) << days.out;
}

TEST_F(CliMonitorArchiveTest, AServerThatStopsAndStartsAgainLosesNothing) {
    PgServer& server = PgServer::Shared();
    if (!server.Running()) {
        if (PgRequired())
            FAIL() << "CI=true but the PostgreSQL server did not start: " << server.Why();
        GTEST_SKIP() << "PostgreSQL tests skipped: " << server.Why();
    }
    const std::string url = server.Url(server.NewDatabase());
    AddMeter(kDeviceTypeSound, 0);
    bool stopped = false;
    bool started = false;
    script_.At(20, [&] { stopped = server.Stop(); });
    script_.At(60, [&] { started = server.Start(); });
    const Result r = Monitor({"--archive", url, "--duration", "90s"});
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(started);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the readings wait in"));
    EXPECT_THAT(r.err, HasSubstr("answers again"));
    EXPECT_TRUE(SpoolEmpty());

    const auto store =
        archive::OpenArchive(*archive::ParseArchiveUrl(url).url, archive::OpenMode::Existing);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sampleCount, 90);
    EXPECT_FALSE(list[0].liveOpen);
    const auto rows = store->Samples(list[0].id);
    ASSERT_EQ(rows.size(), 90u);
    for (std::size_t k = 1; k < rows.size(); ++k)
        ASSERT_EQ(rows[k].first, rows[0].first + static_cast<std::int64_t>(k));
    EXPECT_TRUE(store->Verify().empty());
}

TEST_F(CliMonitorArchiveTest, UsageErrors) {
    AddMeter(kDeviceTypeSound, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--archive", "sqlite:" + Path("a.sqlite").string(), "--interval", "0.5"},
             {"--archive", "sqlite:" + Path("a.sqlite").string(), "--interval", "300.5"},
             {"--archive", "postgresql://kim:secret@localhost/db"},
             {"--archive"},
         }) {
        const Result r = Monitor(args);
        EXPECT_EQ(r.code, 2) << args.back() << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("a.sqlite")));
}

}  // namespace
}  // namespace tessaro::test
