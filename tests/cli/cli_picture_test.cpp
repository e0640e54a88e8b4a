// tessaro-cli plot and report as their own processes, without a display: what a script on a
// headless PC runs. Every other command must keep working without Qt ever being started.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/child_process.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using ::testing::HasSubstr;
using ::testing::Not;
using CliRun = test::ChildRun;

// Runs tessaro-cli in `folder` with the environment less any display, Qt platform or HID
// socket, plus `extraEnv`.
CliRun RunCli(const fs::path& folder, std::vector<std::string> args,
              const std::vector<std::string>& extraEnv = {}) {
    // `args` is a by-value copy, so putting the program path in front leaves the caller's list,
    // such as a row of a case table, unchanged.
    args.insert(args.begin(), TESSARO_CLI);
    test::ChildSetup setup;
    setup.extraEnv = extraEnv;
    // QT_QPA_PLATFORM is dropped here, yet OtherCommandsNeverStartQt passes it in `extraEnv`; that
    // test depends on the drop touching only inherited variables.
    setup.dropEnv = {
        "TESSARO_HID=", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR="};
    // The tests pass bare names such as day.TRec and then look for the results under `folder`, so
    // the child has to resolve relative paths there.
    setup.inFolder = true;
    return test::RunChild(folder, std::move(args), setup);
}

bool HavePoppler() {
    // The shell exits 0 only when it finds the program; the redirections keep the lookup out of
    // the test log.
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

class CliPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time apart, and the removal
        // below clears what an earlier process with the same id may have left.
        folder_ = fs::temp_directory_path() / ("tessaro-cli-pictures-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The simulated meter needs no hardware. The counts of 600 samples in the tests below come
        // from this recording.
        const CliRun download = RunCli(folder_, {"--simulate=sound", "download", "-o", "day.TRec"});
        ASSERT_EQ(download.code, 0) << download.err;
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static inline fs::path folder_;
};

// The cases cover the whole recording, a one-day span that still holds all 600 samples, and a
// range in 2001 that holds none: an empty selection still exits 0 and writes a valid PDF.
TEST_F(CliPictures, PlotWritesEachPictureTypeForTheRowsBrowsed) {
    const struct {
        std::vector<std::string> args;
        const char* file;
        const char* says;
        const char* starts;
    } cases[] = {
        {{"-o", "all.png"}, "all.png", "Plotted 600 of 600 samples", "\x89PNG\r\n"},
        {{"-o", "day.svg", "--days", "1"}, "day.svg", "Plotted 600 of 600 samples", "<?xml"},
        {{"--from", "2001-01-01", "--to", "2001-01-02", "-o", "none.pdf"},
         "none.pdf",
         "Plotted 0 of 600 samples",
         "%PDF"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"plot", "day.TRec"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(folder_, args);
        ASSERT_EQ(run.code, 0) << c.file << ": " << run.err;
        EXPECT_THAT(run.out, HasSubstr(c.says)) << c.file;
        // No Qt chatter about a missing runtime folder or display.
        EXPECT_EQ(run.err, "") << c.file;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test on the file's signature.
        EXPECT_EQ(Slurp(folder_ / c.file).rfind(c.starts, 0), 0u) << c.file;
    }
    // The PNG is 300 dpi across an A4 page's text: 2375 pixels wide (big-endian in IHDR).
    const std::string png = Slurp(folder_ / "all.png");
    ASSERT_GT(png.size(), 24u);
    // Plain char may be signed; without the cast a byte of 0x80 or more would turn negative and
    // spoil the OR below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[i]); };
    // The width follows the 8-byte signature, the 4-byte chunk length and the 4-byte chunk type,
    // hence offset 16. Bytes 0, 0, 9, 71 give 9 * 256 + 71 = 2375.
    EXPECT_EQ((byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19), 2375);
    EXPECT_THAT(Slurp(folder_ / "day.svg"), HasSubstr("Noise(dB)"));
}

TEST_F(CliPictures, ReportIsAPdfWithTheStatisticsAndOnRequestTheTable) {
    const CliRun brief = RunCli(folder_, {"report", "day.TRec", "-o", "brief.pdf"});
    ASSERT_EQ(brief.code, 0) << brief.err;
    const CliRun full = RunCli(folder_, {"report", "--samples", "day.TRec", "-o", "full.pdf"});
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_THAT(full.out, HasSubstr("Reported 600 of 600 samples"));
    ASSERT_EQ(Slurp(folder_ / "full.pdf").rfind("%PDF", 0), 0u);
    // Exit codes, the message and the PDF header are checked before this, so only the text checks
    // depend on pdftotext.
    if (!HavePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_EQ(std::system(("pdftotext " + (folder_ / "brief.pdf").string() + " " +
                           (folder_ / "brief.txt").string())
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("pdftotext " + (folder_ / "full.pdf").string() + " " +
                           (folder_ / "full.txt").string())
                              .c_str()),
              0);
    const std::string briefText = Slurp(folder_ / "brief.txt");
    EXPECT_THAT(briefText, HasSubstr("LAeq"));
    EXPECT_THAT(briefText, HasSubstr("Page 1 of 1"));
    // 600 table rows do not fit on the single page that the brief report fills.
    EXPECT_THAT(Slurp(folder_ / "full.txt"), Not(HasSubstr("Page 1 of 1")));
}

// Exit code 2 marks a command line the tool rejects, 1 a well-formed command that fails on its
// files.
TEST_F(CliPictures, RefusesWhatItCannotDo) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool runs.
    std::ofstream(folder_ / "kept.png") << "old";
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"plot", "day.TRec", "-o", "t.gif"}, 2, "OUT must end in .png, .svg or .pdf"},
        {{"report", "day.TRec", "-o", "r.png"}, 2, "OUT must end in .pdf"},
        {{"plot", "day.TRec"}, 2, "plot needs -o OUT"},
        {{"plot", "day.TRec", "-o", "t.png", "--days", "0"}, 2, "between 1 and 300"},
        {{"plot", "day.TRec", "-o", "t.png", "--samples"}, 2, "unexpected argument '--samples'"},
        {{"plot", "missing.TRec", "-o", "t.png"}, 1, "Can not be opened!"},
        {{"plot", "day.TRec", "-o", "kept.png"}, 1, "use --force to replace it"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(folder_, c.args);
        EXPECT_EQ(run.code, c.code) << c.args.back();
        EXPECT_THAT(run.err, HasSubstr(c.says)) << c.args.back();
    }
    EXPECT_EQ(Slurp(folder_ / "kept.png"), "old");
    // Three of the refused commands name t.png, and none may leave even a partial file behind.
    EXPECT_FALSE(fs::exists(folder_ / "t.png"));
    // The same command as the last refused case, so `--force` alone makes the difference.
    const CliRun forced = RunCli(folder_, {"plot", "day.TRec", "-o", "kept.png", "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_NE(Slurp(folder_ / "kept.png"), "old");
}

TEST_F(CliPictures, OtherCommandsNeverStartQt) {
    // A platform that cannot start without a display would abort any command that started Qt.
    const std::vector<std::string> xcb{"QT_QPA_PLATFORM=xcb"};
    const CliRun info = RunCli(folder_, {"info", "day.TRec"}, xcb);
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("LAeq"));
    const CliRun exported = RunCli(folder_, {"export", "day.TRec", "-o", "day.csv"}, xcb);
    EXPECT_EQ(exported.code, 0) << exported.err;
    const CliRun help = RunCli(folder_, {"--help"}, xcb);
    EXPECT_THAT(help.out, HasSubstr("plot FILE -o OUT"));
    EXPECT_THAT(help.out, HasSubstr("report FILE -o OUT.pdf"));
}

}  // namespace
}  // namespace tessaro
