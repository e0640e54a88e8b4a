// tessaro-cli report with a survey template: the figures in the PDF are those periods, days and
// info print, the SHA-256 is the record file's, a drift is flagged and LEX,8h is right.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

#include "archive/sha256.h"
#include "cli_fixture.h"
#include "model/device_type.h"
#include "model/record_file.h"

namespace tessaro::test {
namespace {

using ::testing::HasSubstr;

// Runs a shell command and returns what it wrote to standard output. The exit status is dropped
// and a pipe that can't be opened gives an empty string, so callers judge success by the text
// alone.
std::string Command(const std::string& line) {
    std::string out;
    // pclose is the deleter, so the stream is closed and the child waited for on return. A
    // unique_ptr doesn't call its deleter on null, which makes the early return below possible.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    // fgets hands over at most 4095 characters at a time; a longer line arrives in pieces that the
    // append joins again.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
        out += buffer.data();
    return out;
}

// -layout keeps the cells of a table row side by side, and the lone "-" sends the text to standard
// output for Command to collect. Error messages are discarded, so a failed conversion shows up as
// missing text in the caller's checks.
std::string PdfText(const std::filesystem::path& pdf) {
    return Command("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

class CliSurveyReportTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The shell's "command -v" prints something only when the tool is found, so empty output
        // means it is missing. Skipping in SetUp keeps the test body from running.
        if (Command("command -v pdftotext").empty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    // Adds a meter of the given type, has the command line download it and returns the path of the
    // record file. The exit code is checked with EXPECT because ASSERT needs a function returning
    // void; after a failed download the path is still returned and the test goes on.
    std::filesystem::path Download(std::int32_t type, std::uint16_t samples) {
        AddMeter(type, samples);
        const auto file = Path(type == kDeviceTypeSound ? "sound.TRec" : "light.TRec");
        const Result r = Run({"download", "-o", file.string()});
        EXPECT_EQ(r.code, 0) << r.err;
        return file;
    }
};

TEST_F(CliSurveyReportTest, TheEnvironmentalReportPrintsTheFiguresOfPeriodsDaysAndInfo) {
    const auto file = Download(kDeviceTypeSound, 600);
    const auto pdf = Path("env.pdf");
    // The calibration readings differ by 95.2 - 94.0 = 1.2 dB, above the 1.0 dB limit quoted in
    // the text checked below. No position is passed, so the report has to show one as not given.
    const Result r = Run({"report", file.string(), "-o", pdf.string(), "--template",
                          "environmental", "--site", "North fence", "--cal-before", "94.0",
                          "--cal-after", "95.2", "--operator", "A. Tester"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = PdfText(pdf);
    EXPECT_THAT(text, HasSubstr("North fence"));
    EXPECT_THAT(text, HasSubstr("A. Tester"));
    EXPECT_THAT(text, HasSubstr("1.2 dB: more than 1.0 dB"));
    EXPECT_THAT(text, HasSubstr("Position"));
    EXPECT_THAT(text, HasSubstr("not given"));
    // The SHA-256 printed is that of the file's bytes.
    std::vector<std::uint8_t> bytes;
    // The digest is computed here from the bytes read back from disk, not taken from any output of
    // the program.
    ASSERT_TRUE(ReadRecordFile(bytes, file));
    EXPECT_THAT(text, HasSubstr(archive::Sha256Hex(bytes)));
    // Every hourly LAeq and every Lden of the command line stands in the report.
    const Result periods = Run({"periods", file.string()});
    ASSERT_EQ(periods.code, 0) << periods.err;
    const auto lines = Lines(periods.out);
    // A header and at least three periods are required, so the loop below can't pass by having
    // nothing to compare.
    ASSERT_GT(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The columns are cut by position: 19 characters of start, a comma at 19, the end at 20 to
        // 38, a comma at 39, and the figures from 40.
        const std::string start = lines[i].substr(0, 19);
        const std::string rest = lines[i].substr(40);  // after Start,End,
        // The row as the report prints it: its start, then its figures in order.
        const std::string pattern = std::regex_replace(start, std::regex(" "), "\\s+");
        EXPECT_TRUE(std::regex_search(text, std::regex(pattern))) << start;
        std::string field;
        std::vector<std::string> figures;
        std::stringstream in(rest);
        while (std::getline(in, field, ',')) {
            // A period without samples leaves its level columns blank. An empty string is a
            // substring of any text, so checking it would prove nothing.
            if (!field.empty())
                figures.push_back(field);
        }
        for (const std::string& f : figures)
            EXPECT_THAT(text, HasSubstr(f)) << "period " << start;
    }
    const Result days = Run({"days", file.string()});
    ASSERT_EQ(days.code, 0);
    for (const std::string& line : Lines(days.out)) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test that drops the header row.
        if (line.rfind("Date", 0) == 0)
            continue;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, ',')) {
            if (!field.empty()) {
                EXPECT_THAT(text, HasSubstr(field)) << line;
            }
        }
    }
}

// The expected level is worked out from the LAeq that info prints and compared with what the
// report prints for a six-hour exposure.
TEST_F(CliSurveyReportTest, TheWorkplaceReportGivesLex8hOfAnIndependentCalculation) {
    const auto file = Download(kDeviceTypeSound, 480);
    const Result info = Run({"info", file.string()});
    ASSERT_EQ(info.code, 0);
    std::smatch m;
    // The brackets are escaped to match literally; the one capture group is the number after the
    // comma.
    ASSERT_TRUE(std::regex_search(info.out, m, std::regex("LAeq\\(dB\\),([0-9.]+)")));
    const double laeq = std::stod(m[1]);
    const auto pdf = Path("work.pdf");
    const Result r = Run({"report", file.string(), "-o", pdf.string(), "--template", "workplace",
                          "--exposure", "6"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Normalising to eight hours adds 10·log10(T/8). For T = 6 that is about -1.25 dB, so an LAeq
    // of 80.00 would be expected as "78.8 dB(A)".
    const double lex = laeq + 10 * std::log10(6.0 / 8.0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1f dB(A)", lex);
    const std::string text = PdfText(pdf);
    EXPECT_THAT(text, HasSubstr(std::string("LEX,8h")));
    EXPECT_THAT(text, HasSubstr(expected)) << text;
    EXPECT_THAT(text, HasSubstr("exposure action value"));
}

TEST_F(CliSurveyReportTest, TheLightingReportHasItsDaysAndBands) {
    const auto file = Download(kDeviceTypeLight, 300);
    const auto pdf = Path("light.pdf");
    const Result r = Run({"report", file.string(), "-o", pdf.string(), "--template", "lighting",
                          "--paper", "letter"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = PdfText(pdf);
    EXPECT_THAT(text, HasSubstr("100-300 lx"));
    EXPECT_THAT(text, HasSubstr("Exposure (Lux·h)"));
    EXPECT_THAT(text, HasSubstr("Daylight bands"));
}

// The recording itself is valid, as is the output path, so each run must be refused for its
// options alone. Exit code 2 stands for a usage error; the lighting template is wrong here only
// because the file comes from a sound meter.
TEST_F(CliSurveyReportTest, UsageErrors) {
    const auto file = Download(kDeviceTypeSound, 60);
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--template", "glossy"},
             {"--template", "environmental", "--preset", "xyz"},
             {"--template", "environmental", "--paper", "a3"},
             {"--template", "workplace", "--exposure", "0"},
             {"--template", "environmental", "--cal-before", "loud"},
             // The Survey Fields dialog's rules: a number in its range and nothing after it;
             // a template of the other meter.
             {"--template", "workplace", "--exposure", "8h"},
             {"--template", "environmental", "--cal-after", "300"},
             {"--template", "lighting"},
         }) {
        std::vector<std::string> args{"report", file.string(), "-o", Path("x.pdf").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(Run(args).code, 2) << extra[1];
    }
}

}  // namespace
}  // namespace tessaro::test

namespace tessaro::test {
namespace {

TEST_F(CliSurveyReportTest, AnArchivedRecordingBringsItsSurveyFieldsMarksAndTrail) {
    const auto file = Download(kDeviceTypeSound, 120);
    const std::string url = "sqlite:" + Path("archive.sqlite").string();
    Result r = Run({"--archive", url, "archive", "add", file.string(), "--site", "Quarry gate",
                    "--operator", "B. Surveyor"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The digest is expected right after the first comma of the output; a SHA-256 in hexadecimal
    // is 64 characters long.
    const std::string sha = r.out.substr(r.out.find(',') + 1, 64);
    const auto pdf = Path("archived.pdf");
    // Site and operator are not given again, so finding them in the PDF shows that they came from
    // the archive entry.
    r = Run({"--archive", url, "report", "archive:1", "-o", pdf.string(), "--template",
             "environmental", "--weather", "dry, 2 m/s"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string text = PdfText(pdf);
    EXPECT_THAT(text, HasSubstr("Quarry gate"));
    EXPECT_THAT(text, HasSubstr("B. Surveyor"));
    EXPECT_THAT(text, HasSubstr("dry, 2 m/s"));  // the command line adds what the archive lacks
    EXPECT_THAT(text, HasSubstr(sha));
    EXPECT_THAT(text, HasSubstr("no change since it was added"));
    // An edit after the download shows in the proof.
    r = Run({"--archive", url, "archive", "edit", "1", "--note", "moved the tripod"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The report goes to the path that already holds the first PDF, hence --force. The text must
    // be extracted again afterwards, or the checks would still see the first report.
    r = Run({"--archive", url, "report", "archive:1", "-o", pdf.string(), "--force", "--template",
             "environmental"});
    ASSERT_EQ(r.code, 0) << r.err;
    text = PdfText(pdf);
    EXPECT_THAT(text, HasSubstr("changed after it was added"));
    EXPECT_THAT(text, HasSubstr("moved the tripod"));
}

}  // namespace
}  // namespace tessaro::test

namespace tessaro::test {
namespace {

// The scheduled download: archived, its file kept, and the meter recording again.
TEST_F(CliTest, ADownloadIntoTheArchiveRestartsTheRecording) {
    // The reference is kept so that the meter's own state can be examined after the command has
    // ended. The test uses CliTest directly and so runs without pdftotext.
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 40);
    const std::string url = "sqlite:" + Path("archive.sqlite").string();
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    // No output path is given, so the file lands under the data folder set just before. That
    // variable belongs to the whole process and is removed before the ASSERT, because a failed
    // ASSERT returns at once and would leave it set for later tests.
    const Result r = Run({"--archive", url, "download", "--archive", "--restart"});
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Downloaded 40 samples to "));
    EXPECT_THAT(r.out, HasSubstr(",added\n"));
    EXPECT_THAT(r.out, HasSubstr("Restarted"));
    // The file stays beside the archive's copy.
    std::size_t files = 0;
    // Only record files are counted, so other files in the folder don't matter. A missing folder
    // makes the iterator throw, which fails the test.
    for (const auto& e :
         std::filesystem::directory_iterator(Path("data") / "Tessaro" / "downloads"))
        files += e.path().extension() == ".TRec" ? 1 : 0;
    EXPECT_EQ(files, 1u);
    // The meter records again (immediately, as its parameters say).
    EXPECT_TRUE(meter.Recording());
    const Result list = Run({"--archive", url, "archive", "list"});
    EXPECT_EQ(Lines(list.out).size(), 2u) << list.out;
}

}  // namespace
}  // namespace tessaro::test
