// tessaro-cli's record-file commands and its command line.
#include <gmock/gmock.h>

#include "cli_fixture.h"
#include "model/byte_order.h"
#include "model/record_file.h"

namespace tessaro {
namespace {

using test::CliTest;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Builds small sound recordings on disk, runs the commands on them in-process without attaching a
// meter, and checks the exit code, the printed text and the files left behind. SoundFile fills a
// buffer and saves it in the test's own folder, Run takes the path, and the Result it returns
// carries the code and both output streams. A bad command line gives 2 and a run that fails gives
// 1, so the code alone tells how far a command got. SoundFile reuses a single name, so a second
// call in a test replaces the first recording. The closing tests check parsing alone and need no
// recording.
class CliFileTest : public CliTest {
protected:
    // A sound recording of `count` samples of 40.0, 50.0, 60.0 ... dB, one a minute, taken with
    // weighting A (0) or C (1).
    std::filesystem::path SoundFile(std::size_t count, std::uint8_t weighting = 0,
                                    std::uint32_t start = 1'700'000'000) {
        // The samples start at byte 96, after 8 leading bytes and the parameters, and take two
        // bytes each: three samples make a buffer of 102 bytes.
        std::vector<std::uint8_t> buffer(96 + 2 * count);
        MeterParam param;
        param.SetNoiseLevel(weighting);
        param.SetTestName(u"Hall, east");
        param.SetIntervalValue(1);
        param.SetIntervalUnit(1);
        param.SetStartTime(start);
        // The count in the parameters has to agree with the samples that follow; the cast keeps 16
        // bits, so count must stay below 65536.
        param.SetTestRecords(static_cast<std::uint16_t>(count));
        std::copy(param.bytes.begin(), param.bytes.end(), buffer.begin() + 8);
        for (std::size_t j = 0; j < count; ++j) {
            // Levels are stored in tenths of a dB, low byte first. The remainder makes them repeat
            // after three: j = 0, 1, 2, 3 gives 400, 500, 600, 400.
            StoreLE16(&buffer[96 + 2 * j], static_cast<std::uint16_t>(400 + 100 * (j % 3)));
        }
        const auto path = Path("sound.TRec");
        EXPECT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, path));
        return path;
    }
};

TEST_F(CliFileTest, InfoShowsParametersAndStatistics) {
    const auto r = Run({"info", SoundFile(3).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "Address,0");
    EXPECT_EQ(lines[2], "Test Name,\"Hall, east\"");
    // Thirteen parameter rows, 0 to 12, come first; this blank line parts them from the
    // statistics.
    EXPECT_EQ(lines[13], "");
    // 40, 50 and 60 dB a minute apart. 10·log10((1e4 + 1e5 + 1e6) / 3) = 55.68 dB: the loudest
    // sample dominates. The alarm limits are 0 dB: every sample is above the high one.
    const std::vector<std::string> statistics(lines.begin() + 14, lines.end());
    // The last sample is two minutes after the first, yet the duration is three: each sample
    // stands for a whole interval, 3 x 1 min. The same count gives the three minutes above the
    // high alarm.
    const std::vector<std::string> expected = {
        "Browse,All",
        "Samples,3",
        "First Time,14/11/2023 22:13:20",
        "Last Time,14/11/2023 22:15:20",
        "Duration,0:03:00",
        "LAeq(dB),55.68",
        "Lmax(dB),60.0",
        "Lmin(dB),40.0",
        "L10(dB),60.0",
        "L50(dB),50.0",
        "L90(dB),40.0",
        "Above High Alarm,0:03:00",
        "Below Low Alarm,0:00:00",
    };
    EXPECT_EQ(statistics, expected);
}

TEST_F(CliFileTest, InfoOverTheBrowsedRange) {
    const auto file = SoundFile(3).string();
    // Both dates are included, so giving the same one twice takes the whole day; the samples from
    // 22:13:20 on fall in it.
    const auto day = Run({"info", file, "--from", "2023-11-14", "--to", "2023-11-14"});
    ASSERT_EQ(day.code, 0) << day.err;
    EXPECT_THAT(day.out, HasSubstr("\nBrowse,Date from[14/11/2023] to [14/11/2023]\nSamples,3\n"));

    // A day without samples: the count, and nothing else to show.
    const auto next = Run({"info", "--from", "2023-11-15", "--to", "2023-11-15", file});
    ASSERT_EQ(next.code, 0) << next.err;
    // With no samples the rows stay and only their values are empty, so a reader that looks rows
    // up by name still finds them.
    EXPECT_THAT(next.out,
                HasSubstr("\nSamples,0\nFirst Time,\nLast Time,\nDuration,\nLAeq(dB),\n"));
    EXPECT_THAT(next.out, HasSubstr("\nBelow Low Alarm,\n"));

    // A range that cannot be used is a usage error, 2, unlike the valid but empty range above,
    // which succeeds.
    EXPECT_EQ(Run({"info", file, "--days", "0"}).code, 2);
    EXPECT_EQ(Run({"info", file, "--from", "2023-11-14"}).code, 2);
    EXPECT_EQ(Run({"info", file, "--bogus"}).code, 2);
}

TEST_F(CliFileTest, InfoNamesTheEnergyMeanAfterTheWeighting) {
    // The same three levels are used with both weightings, so the mean stays 55.68 and only its
    // name may change: the weighting is a label on levels already measured, not a correction to
    // apply.
    struct {
        std::uint8_t weighting;
        const char* row;
        const char* other;
    } const cases[] = {{0, "LAeq(dB),55.68\n", "LCeq"}, {1, "LCeq(dB),55.68\n", "LAeq"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto r = Run({"info", SoundFile(3, c.weighting).string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr(c.row));
        // The other name must be absent from the whole output, which catches a row printed under
        // both names.
        EXPECT_THAT(r.out, Not(HasSubstr(c.other)));
    }
}

TEST_F(CliFileTest, BadRecordFiles) {
    { std::ofstream(Path("junk.TRec")) << "not a record"; }
    std::filesystem::create_directories(Path("folder.TRec"));
    // Wrong contents, no file at all and a folder end in the same message, without a system
    // reason.
    for (const std::string name : {"junk.TRec", "missing.TRec", "folder.TRec"}) {
        SCOPED_TRACE(name);
        for (const std::string command : {"info", "export"}) {
            // Export gets an output name because without one it would stop with a usage error, 2,
            // and never reach the record file.
            std::vector<std::string> args{command, Path(name).string()};
            if (command == "export")
                args.insert(args.end(), {"-o", Path("o.txt").string()});
            const auto r = Run(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, "File:" + Path(name).string() + "\nCan not be opened!\n");
        }
    }
    // Checked after both commands have met the three bad files: a failed export must not leave an
    // empty output behind.
    EXPECT_FALSE(std::filesystem::exists(Path("o.txt")));

    // A loop of links is not a missing file: the system's reason is given.
    std::filesystem::create_symlink("loop.TRec", Path("loop.TRec"));
    // The link's relative target is looked up in the link's own folder, so it points at itself and
    // can never be resolved.
    const auto r = Run({"info", Path("loop.TRec").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "File:" + Path("loop.TRec").string() +
                         "\nCan not be opened! (Too many levels of symbolic links)\n");
}

TEST_F(CliFileTest, ExportFormats) {
    const auto file = SoundFile(5).string();
    // The ending picks the format whatever its case. FF FE is the byte-order mark of little-endian
    // UTF-16 text, and PK opens a ZIP archive, which is what an xlsx workbook is.
    struct {
        const char* out;
        const char* written;  // the file written
        const char* start;    // its first bytes
    } const cases[] = {
        {"x.txt", "x.txt", "\xFF\xFE"}, {"x.TXT", "x.TXT", "\xFF\xFE"},
        {"x.csv", "x.csv", "Address,"}, {"x.xlsx", "x.xlsx", "PK"},
        {"x.XLS", "x.xlsx", "PK"},  // a workbook is named for what it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const auto r = Run({"export", file, "-o", Path(c.out).string()});
        ASSERT_EQ(r.code, 0) << r.err;
        // The message must name the file really written, which for x.XLS is x.xlsx and not the
        // name asked for.
        EXPECT_THAT(r.out, HasSubstr("Exported 5 of 5 samples to " + Path(c.written).string()));
        EXPECT_THAT(Slurp(Path(c.written)), StartsWith(c.start));
        // Both sides are false for x.XLS: nothing may appear under the requested name when the
        // output goes to another one.
        EXPECT_EQ(std::filesystem::exists(Path(c.out)), std::string(c.out) == c.written);
        // The last two cases write the same x.xlsx, so a leftover from one would be in the way of
        // the next.
        std::filesystem::remove(Path(c.written));
    }
    const auto csv = Run({"export", file, "-o", Path("q.csv").string()});
    ASSERT_EQ(csv.code, 0);
    const std::string text = Slurp(Path("q.csv"));
    // The comma in the test name forces the quotes. CSV lines end in CR LF, and so the text is
    // compared as raw bytes.
    EXPECT_THAT(text, HasSubstr("Test Name,\"Hall, east\"\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nSamples,5\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\nRecord,Time,Date Time,Noise(dB)\r\n"
                                "1,14/11/23 22:13:20,2023-11-14T22:13:20,40.0\r\n"));
}

TEST_F(CliFileTest, InfoOfARecordingRunningPast2106CountsOnInto2106) {
    // Started 07/02/2106 06:27:16, a minute apart: the meter's 32-bit count ends at 06:28:15.
    const auto r = Run({"info", SoundFile(4, 0, 0xFFFFFFC4u).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\nFirst Time,07/02/2106 06:27:16\n"
                                 "Last Time,07/02/2106 06:30:16\n"
                                 "Duration,0:04:00\n"));
}

TEST_F(CliFileTest, ExportBrowseAndRefusals) {
    const auto file = SoundFile(5).string();
    const auto out = Path("x.txt").string();
    struct {
        std::vector<std::string> extra;
        int code;
        const char* message;
    } const cases[] = {
        {{"--days", "0"}, 2, "Enter an integer between 1 and 300."},
        {{"--months", "31"}, 2, "between 1 and 30"},
        {{"--days", "2", "--months", "1"}, 2, "choose one"},
        {{"--from", "2023-11-14"}, 2, "go together"},
        {{"--from", "2023-02-30", "--to", "2023-03-01"}, 2, "YYYY-MM-DD"},
        // Dates a meter's clock cannot count.
        {{"--from", "0001-01-01", "--to", "2023-11-14"},
         2,
         "--from expects a date from 1970-01-01"},
        {{"--from", "1969-12-31", "--to", "2023-11-14"}, 2, "to 2106-02-07, not '1969-12-31'"},
        {{"--from", "2023-11-14", "--to", "2106-02-08"}, 2, "--to expects a date from 1970-01-01"},
        {{"--from", "9999-12-31", "--to", "9999-12-31"}, 2, "not '9999-12-31'"},
        {{"-o", Path("x.pdf").string()}, 2, "must end in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The extra arguments come after a valid -o, so the x.pdf case also shows that the later
        // of two -o options counts.
        std::vector<std::string> args{"export", file, "-o", out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = Run(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // The first and last dates the clock counts are taken.
    const auto widest = Run({"info", file, "--from", "1970-01-01", "--to", "2106-02-07"});
    EXPECT_EQ(widest.code, 0) << widest.err;
    EXPECT_THAT(widest.out, HasSubstr("\nSamples,5\n"));
    // A date range around the recording keeps every sample; one after it keeps none.
    auto r = Run({"export", file, "-o", out, "--from", "2023-11-01", "--to", "2023-11-30"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Exported 5 of 5"));
    // The export before left x.txt in place, and that is what stops this one; the empty range is
    // no error, as the forced run next shows.
    r = Run({"export", file, "-o", out, "--from", "2024-01-01", "--to", "2024-01-02"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("--force"));
    r = Run({"export", file, "-o", out, "--force", "--from", "2024-01-01", "--to", "2024-01-02"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Exported 0 of 5"));

    { std::ofstream(Path("plain")) << "file"; }
    // A regular file stands where a folder is needed, so the output cannot be created. The
    // arguments themselves are fine, hence 1 and not 2.
    r = Run({"export", file, "-o", Path("plain/x.xlsx").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("Can not be saved!"));
}

TEST_F(CliFileTest, CommandLine) {
    // Run puts --simulate before these arguments. The files named here do not exist, so a 2 where
    // opening them would give 1 shows that the arguments are checked first.
    struct {
        std::vector<std::string> args;
        int code;
        const char* text;  // in stdout for 0, in stderr otherwise
    } const cases[] = {
        {{"--help"}, 0, "Exit codes"},
        {{"--version"}, 0, "tessaro-cli "},
        {{}, 2, "no command"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"--bogus", "list"}, 2, "unknown option"},
        {{"info"}, 2, "record FILE"},
        {{"download"}, 2, "-o FILE"},
        {{"watch", "--count", "0"}, 2, "whole number"},
        {{"status", "extra"}, 2, "unexpected argument"},
        // The commands on a record file read their arguments alike, each taking only its own.
        {{"info", "a.TRec", "-o", "a.csv"}, 2, "info: unexpected argument '-o'"},
        {{"info", "a.TRec", "--force"}, 2, "info: unexpected argument '--force'"},
        {{"info", "a.TRec", "--days", "2", "--months", "1"}, 2, "choose one of --days"},
        {{"export", "-o", "a.csv"}, 2, "export needs a record FILE"},
        {{"export", "a.TRec", "--output="}, 2, "export needs -o OUT"},
        {{"export", "a.TRec", "b.TRec", "-o", "a.csv"}, 2, "export: unexpected argument 'b.TRec'"},
        {{"export", "a.TRec", "-o", "a.csv", "--samples"}, 2, "unexpected argument '--samples'"},
        {{"report", "a.TRec", "--samples"}, 2, "report needs -o OUT"},
        {{"plot", "a.TRec", "-o", "a.png", "--from", "2024-01-01"}, 2, "--from and --to go"},
    };
    for (const auto& c : cases) {
        // The case with no arguments has no first element to name it by.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const auto r = Run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_THAT(c.code == 0 ? r.out : r.err, HasSubstr(c.text));
    }
}

// Calls the parser directly, since Run always adds --simulate and supplies its own library. The
// second argument plays the environment's setting, with null for one that is not set.
TEST(CliOptions, HidFromTheEnvironmentOrTheCommandLine) {
    using namespace cli;
    using Backend = MeterChoice::Kind;
    auto p = ParseCommandLine({"tessaro-cli", "list"}, "unix:/run/m.sock");
    EXPECT_EQ(p.global.source.kind, Backend::Socket);
    EXPECT_EQ(p.global.source.socketPath, "/run/m.sock");
    // An option on the command line wins over the environment, for --simulate below as for --hid
    // here.
    p = ParseCommandLine({"tessaro-cli", "--hid", "unix:/a", "list"}, "unix:/b");
    EXPECT_EQ(p.global.source.socketPath, "/a");
    p = ParseCommandLine({"tessaro-cli", "--simulate=light", "list"}, "unix:/b");
    EXPECT_EQ(p.global.source.kind, Backend::Simulated);
    EXPECT_EQ(p.global.source.simulate, "light");
    p = ParseCommandLine({"tessaro-cli", "list"}, nullptr);
    EXPECT_EQ(p.global.source.kind, Backend::Hardware);
    // Only a unix: address is shown to be taken; another scheme is a usage error and does not fall
    // back to the hardware.
    EXPECT_THROW((void)ParseCommandLine({"tessaro-cli", "--hid", "tcp:x", "list"}, nullptr),
                 UsageError);
    // Two choices on the command line contradict each other and are refused, whereas one that
    // meets the environment's setting simply replaces it.
    EXPECT_THROW(
        (void)ParseCommandLine({"tessaro-cli", "--simulate", "--hid", "unix:/a", "list"}, nullptr),
        UsageError);
}

}  // namespace
}  // namespace tessaro
