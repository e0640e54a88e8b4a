/*
 * Tests the marks that label or exclude stretches of a survey, from their effect on samples to
 * their storage. The first tests apply marks to instants and record rows, then read times and
 * ranges typed as local wall-clock text, including around the clock changes. The sidecar tests
 * write marks to a JSON file, read them back, and check that malformed or unsuitable files are
 * refused with a reason. The last one exercises the JSON reader directly. Tests that turn
 * wall-clock times into instants set the Berlin zone first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "../support/tz_guard.h"
#include "report/json_value.h"
#include "report/local_clock.h"
#include "report/marks_sidecar.h"
#include "report/record_list.h"
#include "report/record_statistics.h"
#include "report/survey_marks.h"
#include "survey_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;

// Kind defaults to Exclude, so a mark given only its times takes samples out.
SurveyMark Mark(std::int64_t from, std::int64_t to, MarkKind kind = MarkKind::Exclude) {
    SurveyMark m;
    m.from = from;
    m.to = to;
    m.kind = kind;
    return m;
}

TEST(SurveyMarks, ARangeHoldsItsStartButNotItsEnd) {
    // The two overlapping exclusions drop 10, 19 and 29, while 30 is the end of the second and
    // stays. The event at 45 excludes nothing, and the range from 60 to 60 is empty, so 60 stays
    // too.
    const std::vector<SurveyMark> marks{Mark(10, 20), Mark(15, 30), Mark(40, 50, MarkKind::Event),
                                        Mark(60, 60)};
    const std::vector<std::int64_t> instants{9, 10, 19, 29, 30, 45, 60};
    EXPECT_EQ(KeptByMarks(instants, marks),
              (std::vector<bool>{true, false, false, false, true, true, true}));
    EXPECT_TRUE(HasExclusions(marks));
    EXPECT_FALSE(HasExclusions(std::vector<SurveyMark>{Mark(40, 50, MarkKind::Event)}));
}

TEST(SurveyMarks, TheStatisticsOfTheKeptSamplesLeaveTheExcludedOut) {
    TzGuard tz(test::kBerlin);
    const RecordData record =
        test::SoundMinutes(Device(2027, 1, 4, 10, 0, 0), {50.0f, 90.0f, 90.0f, 50.0f});
    const RecordRows rows = FillRecords(record, std::nullopt);
    // The range runs from the second row's time to the fourth's. Its end is not included, so just
    // the two 90 dB rows go.
    const std::vector<SurveyMark> marks{Mark(rows.times[1], rows.times[3])};
    const RecordStatistics kept = ComputeStatistics(WithoutExcluded(rows, marks));
    EXPECT_EQ(kept.count, 2u);
    EXPECT_DOUBLE_EQ(*kept.maximum, 50.0);
    // Two kept samples of a minute each make 120 s. The span between their times, 10:00 to 10:03,
    // would give 180 s and count the excluded minutes.
    EXPECT_EQ(*kept.durationSeconds, 120);
}

TEST(SurveyMarks, ExcludeRangesAreReadAsTheSamplesTimes) {
    TzGuard tz(test::kBerlin);
    std::string error;
    const auto mark = ParseExcludeRange("2027-01-04 10:00:00/2027-01-04 10:15:30", error);
    ASSERT_TRUE(mark) << error;
    EXPECT_EQ(mark->from, InstantOfWall(Device(2027, 1, 4, 10, 0, 0)));
    EXPECT_EQ(mark->to - mark->from, 15 * 60 + 30);
    EXPECT_EQ(MarkTimeText(mark->to), "2027-01-04 10:15:30");
    // These lack the second time, are empty or reversed, name a day that does not exist, use a T
    // between date and time, give hour 24, or leave out leading zeros.
    for (const char* bad :
         {"", "2027-01-04 10:00:00", "2027-01-04 10:00:00/2027-01-04 10:00:00",
          "2027-01-04 11:00:00/2027-01-04 10:00:00", "2027-02-30 10:00:00/2027-03-01 10:00:00",
          "2027-01-04T10:00:00/2027-01-04T11:00:00", "2027-01-04 24:00:00/2027-01-05 01:00:00",
          "2027-1-4 10:00:00/2027-1-4 11:00:00"}) {
        EXPECT_FALSE(ParseExcludeRange(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The hour the clocks show twice (Berlin, 31 October 2027, 02:00 to 03:00) reads as its first
// time whatever was read before it; the hour they skip (28 March) moves past the change.
TEST(SurveyMarks, TimesAroundTheChangesReadTheSameWhateverCameBefore) {
    TzGuard tz(test::kBerlin);
    const std::int64_t firstTime = 1824941700;  // 00:15 UTC, 02:15 summer time
    // One summer and one winter time are read just before each doubtful one, so daylight-saving
    // state left over from an earlier conversion would show up as a shift of an hour.
    for (const char* before : {"2027-07-01 12:00:00", "2027-01-01 12:00:00"}) {
        ASSERT_TRUE(ParseMarkTime(before));
        EXPECT_EQ(ParseMarkTime("2027-10-31 02:15:00"), firstTime) << "after " << before;
        ASSERT_TRUE(ParseMarkTime(before));
        // 1806193800 is 00:30 UTC, or 01:30 winter time. The text 02:30 does not exist that day
        // and becomes the instant an hour later, shown as 03:30 summer time.
        EXPECT_EQ(ParseMarkTime("2027-03-28 02:30:00"), 1806193800 + 3600) << "after " << before;
    }
    EXPECT_EQ(MarkTimeText(firstTime), "2027-10-31 02:15:00");
    // Both passes through the repeated hour print the same text, so reading it back gives the
    // first pass.
    EXPECT_EQ(MarkTimeText(firstTime + 3600), "2027-10-31 02:15:00");
    EXPECT_EQ(MarkTimeText(1806193800 + 3600), "2027-03-28 03:30:00");
}

TEST(MarksSidecar, MarksSurviveAWriteAndARead) {
    TzGuard tz(test::kBerlin);
    test::TempFolder folder;
    const auto record = folder.path() / "site 1.TRec";
    const auto sidecar = MarksSidecarPath(record);
    // The suffix is added to the whole file name, extension included, and the space is kept.
    EXPECT_EQ(sidecar.filename(), "site 1.TRec.marks.json");

    SurveyMark rain = Mark(InstantOfWall(Device(2027, 1, 4, 10, 0, 0)),
                           InstantOfWall(Device(2027, 1, 4, 10, 15, 0)));
    // The quotes, line break, backslash and control character must be escaped in JSON, and the
    // accented letters must survive as UTF-8.
    rain.note = "rain, \"heavy\"\n\u00e9t\u00e9 \\ \x01";
    rain.author = "ana";
    rain.created = "2027-01-04T12:00:00Z";
    SurveyMark siren = Mark(InstantOfWall(Device(2027, 1, 4, 11, 0, 0)),
                            InstantOfWall(Device(2027, 1, 4, 11, 0, 30)), MarkKind::Event);
    siren.note = "siren \xff broken";  // not UTF-8: written as U+FFFD
    const std::vector<SurveyMark> marks{rain, siren};
    std::string error;
    ASSERT_TRUE(WriteMarksFile(sidecar, marks, &error)) << error;

    const MarksRead read = ReadMarksFile(sidecar);
    EXPECT_TRUE(read.found);
    ASSERT_FALSE(read.error) << *read.error;
    ASSERT_EQ(read.marks.size(), 2u);
    EXPECT_EQ(read.marks[0], rain);
    // EF BF BD is U+FFFD in UTF-8. The repaired note differs from the one written, so this mark is
    // checked by its members and not as a whole.
    EXPECT_EQ(read.marks[1].note, "siren \xef\xbf\xbd broken");
    EXPECT_EQ(read.marks[1].kind, MarkKind::Event);

    // No marks left: the sidecar goes.
    ASSERT_TRUE(WriteMarksFile(sidecar, {}, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(sidecar));
    EXPECT_FALSE(ReadMarksFile(sidecar).found);
}

TEST(MarksSidecar, HostileFilesAreRefusedWithAReason) {
    // Leaves the marks array open, so each case below can add its own content and close it, or
    // fail to.
    const std::string head = R"({"format":"tessaro-marks","version":1,"marks":[)";
    const std::string good =
        R"({"from":"2027-01-04 10:00:00","to":"2027-01-04 11:00:00","kind":"exclude"})";
    struct Case {
        std::string json;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"", "not JSON"},
        {"[]", "no object"},
        {R"({"format":"other","version":1,"marks":[]})", "format"},
        {R"({"format":"tessaro-marks","marks":[]})", "version"},
        {R"({"format":"tessaro-marks","version":1,"marks":{}})", "marks"},
        {head + good + ",]}", "not JSON"},
        {head + good + "]} x", "not JSON"},
        {head + good + "]", "not JSON"},
        {head + std::string(100000, '[') + std::string(100000, ']') + "]}", "deeply"},
        {head +
             R"({"from":"2027-01-04 10:00:00","to":"2027-01-04 11:00:00","kind":"exclude","note":"\ud800"}]})",
         "surrogate"},
        {head + "{\"from\":\"2027-01-04 10:00:00\",\"to\":\"2027-01-04 "
                "11:00:00\",\"kind\":\"exclude\",\"note\":\"\xc0\xaf\"}]}",
         "UTF-8"},
        {head + "{\"from\":\"2027-01-04 10:00:00\",\"to\":\"2027-01-04 "
                "11:00:00\",\"kind\":\"exclude\",\"note\":\"a\nb\"}]}",
         "control"},
        {head + R"({"from":"2027-01-04 10:00:00","to":"2027-01-04 11:00:00","kind":"delete"}]})",
         "mark 1 has the kind"},
        {head + good +
             R"(,{"from":"2027-01-04 12:00:00","to":"2027-01-04 11:00:00","kind":"event"}]})",
         "mark 2 ends before"},
        {head + R"({"from":20270104,"to":"2027-01-04 11:00:00","kind":"event"}]})", "not a text"},
        {head + R"({"to":"2027-01-04 11:00:00","kind":"event"}]})", "no \"from\""},
        {head + R"({"from":"2027-13-04 10:00:00","to":"2027-01-04 11:00:00","kind":"event"}]})",
         "not a time"},
        {head + "1e999]}", "not JSON"},
        {head + "7]}", "mark 1 is not an object"},
    };
    for (const Case& c : cases) {
        const MarksParse parse = ParseMarksJson(c.json);
        ASSERT_TRUE(parse.error) << c.json.substr(0, 120);
        EXPECT_NE(parse.error->find(c.says), std::string::npos)
            << *parse.error << " / " << c.json.substr(0, 120);
        // One bad mark voids the file: where mark 2 ends before it starts, the valid mark 1 is not
        // returned either.
        EXPECT_TRUE(parse.marks.empty());
    }
    // Members the program does not know are left alone.
    const MarksParse later = ParseMarksJson(
        R"({"format":"tessaro-marks","version":2,"extra":[1,{"a":null}],"marks":[)" +
        std::string(
            R"({"from":"2027-01-04 10:00:00","to":"2027-01-04 11:00:00","kind":"event","colour":"red"}]})"));
    // The higher version number is accepted as well, while a file with no version is refused
    // above.
    ASSERT_FALSE(later.error) << *later.error;
    EXPECT_EQ(later.marks.size(), 1u);
}

TEST(MarksSidecar, AFileTooLargeOrNotAFileIsRefusedWithoutReadingItAll) {
    test::TempFolder folder;
    const auto big = folder.path() / "big.TRec.marks.json";
    {
        // The block closes the stream, so all the bytes are written before the file is read.
        std::ofstream out(big, std::ios::binary);
        out << std::string(kMostSidecarBytes + 10, ' ');
    }
    const MarksRead tooBig = ReadMarksFile(big);
    EXPECT_TRUE(tooBig.found);
    ASSERT_TRUE(tooBig.error);
    // The content is nothing but spaces, which is not JSON either, so this wording shows that the
    // size was what refused it.
    EXPECT_NE(tooBig.error->find("larger"), std::string::npos);

    const auto fifo = folder.path() / "fifo.TRec.marks.json";
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // check the file type would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const MarksRead notFile = ReadMarksFile(fifo);
    // Something does stand at the path, so it counts as found and comes with an error, unlike a
    // missing sidecar.
    EXPECT_TRUE(notFile.found);
    EXPECT_TRUE(notFile.error);
}

TEST(JsonValue, StringsKeepTheirEscapedCharacters) {
    std::string error;
    const auto doc =
        ParseJson(R"(["a\"b\\c\/\b\f\n\r\t\u00e9\ud83d\ude00", -0.5e2, true, null])", error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->items[0].text, "a\"b\\c/\b\f\n\r\t\u00e9\U0001F600");
    EXPECT_DOUBLE_EQ(doc->items[1].number, -50.0);
    EXPECT_TRUE(doc->items[2].boolean);
    // JSON allows no leading zero, bare decimal point, plus sign, single quotes, trailing comma or
    // \x escape, though some other parsers accept them.
    for (const char* bad : {"01", "1.", "-", "+1", "'a'", "[1,]", "{\"a\" 1}", "nul", "\"\\x\""})
        EXPECT_FALSE(ParseJson(bad, error)) << bad;
}

}  // namespace
}  // namespace tessaro
