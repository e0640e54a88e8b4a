// tessaro-cli periods and days, and the marks of info and export.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>

#include "../support/tz_guard.h"
#include "../support/wall_clock.h"
#include "cli_fixture.h"
#include "model/byte_order.h"
#include "model/record_file.h"
#include "report/local_clock.h"
#include "report/marks_sidecar.h"
#include "report/zip_reader.h"

namespace tessaro {
namespace {

using test::CliTest;
using test::Device;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Rounds to one decimal, as the level columns of periods and days are printed, so computed values
// can be spliced into expected rows.
std::string OneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// Energy mean of levels weighted by their hours: each level is turned into 10^(L/10), averaged and
// turned back into dB. Equal times at 60 and 80 dB give 10·log10(50,500,000) = 77.0, not 70. Only
// the ratio of the hours counts, but their sum must be above zero.
double Leq(std::vector<std::pair<double, double>> levelsAndHours) {
    double energy = 0;
    double hours = 0;
    for (const auto& [level, h] : levelsAndHours) {
        energy += h * std::pow(10.0, level / 10.0);
        hours += h;
    }
    return 10.0 * std::log10(energy / hours);
}

// Writes record files byte by byte instead of downloading them from a meter, so a test chooses the
// start, the levels and the unit of each recording and can work out the expected figures by hand.
class CliSurveyTest : public CliTest {
protected:
    // A sound record file, one sample a minute from a wall-clock start.
    std::string SoundFile(const std::string& name, std::uint32_t start,
                          const std::vector<double>& levels, std::uint8_t weighting = 0) {
        // The samples begin at byte 96, two bytes each; the parameter block is copied in at byte
        // 8.
        std::vector<std::uint8_t> buffer(96 + 2 * levels.size());
        MeterParam param;
        param.SetNoiseLevel(weighting);
        param.SetIntervalValue(1);
        param.SetIntervalUnit(1);
        param.SetStartTime(start);
        // The sample count is a 16-bit field, so a recording can hold at most 65,535 levels. A
        // full day at one a minute needs 1,440.
        param.SetTestRecords(static_cast<std::uint16_t>(levels.size()));
        std::copy(param.bytes.begin(), param.bytes.end(), buffer.begin() + 8);
        // Levels are stored as whole tenths of a decibel, low byte first: 60.0 dB becomes 600.
        // Rounding before the cast keeps a product that falls just under a whole number from
        // losing a tenth.
        for (std::size_t j = 0; j < levels.size(); ++j)
            StoreLE16(&buffer[96 + 2 * j], static_cast<std::uint16_t>(std::lround(levels[j] * 10)));
        const auto path = Path(name);
        EXPECT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, path));
        return path.string();
    }

    // A light record file in foot-candles (stored in lux), one sample a minute.
    std::string LightFile(const std::string& name, std::uint32_t start,
                          const std::vector<std::uint32_t>& lux) {
        // Light samples take three bytes each, against two for sound, after the same 96 bytes.
        std::vector<std::uint8_t> buffer(96 + 3 * lux.size());
        MeterParam param;
        // Selects foot-candles for display only; the values written below remain lux.
        param.SetLuxUnit(1);
        param.SetIntervalValue(1);
        param.SetIntervalUnit(1);
        param.SetStartTime(start);
        param.SetTestRecords(static_cast<std::uint16_t>(lux.size()));
        std::copy(param.bytes.begin(), param.bytes.end(), buffer.begin() + 8);
        // Each value is split into 24 bits, lowest byte first: 5000 is 0x1388 and is stored as 88,
        // 13, 00. Anything above 16,777,215 would lose its upper bits.
        for (std::size_t j = 0; j < lux.size(); ++j) {
            buffer[96 + 3 * j] = static_cast<std::uint8_t>(lux[j]);
            buffer[97 + 3 * j] = static_cast<std::uint8_t>(lux[j] >> 8);
            buffer[98 + 3 * j] = static_cast<std::uint8_t>(lux[j] >> 16);
        }
        const auto path = Path(name);
        EXPECT_TRUE(WriteRecordFile(kDeviceTypeLight, buffer, path));
        return path.string();
    }

    // Expands runs of level and count into one value per sample. At one sample a minute the counts
    // read as minutes, so {{60, 60}, {70, 30}} is an hour at 60 dB followed by half an hour at 70
    // dB.
    static std::vector<double> Levels(std::initializer_list<std::pair<double, int>> runs) {
        std::vector<double> levels;
        for (const auto& [level, count] : runs)
            levels.insert(levels.end(), static_cast<std::size_t>(count), level);
        return levels;
    }

    // As a member, the guard is in place before SetUp and lasts until the fixture is destroyed, so
    // it covers the whole test. The wall-clock times in the files and expected rows rely on one
    // fixed zone.
    test::TzGuard tz_{test::kBerlin};
};

// Header for A-weighted recordings. C weighting changes the name of the LAeq column, so that test
// spells out its own.
constexpr const char* kSoundHeader =
    "Start,End,Samples,Coverage(%),LAeq(dB),Lmax(dB),Lmin(dB),L10(dB),L90(dB)";

// The first file ends at 11:30 and the second starts at 13:00. The hour from 11:00 has 30 of 60
// samples, hence 50.0 % coverage, and the empty hour from 12:00 is still listed, with a count of 0
// and blank levels.
TEST_F(CliSurveyTest, PeriodsListEveryHourFromTheFirstSampleToTheLast) {
    const auto first =
        SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 60}, {70, 30}}));
    const auto later = SoundFile("b.TRec", Device(2027, 1, 4, 13, 0, 0), Levels({{50, 60}}));
    const auto r = Run({"periods", first, later});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(
        Lines(r.out),
        ElementsAre(kSoundHeader,
                    "2027-01-04 10:00:00,2027-01-04 11:00:00,60,100.0,60.0,60.0,60.0,60.0,60.0",
                    "2027-01-04 11:00:00,2027-01-04 12:00:00,30,50.0,70.0,70.0,70.0,70.0,70.0",
                    "2027-01-04 12:00:00,2027-01-04 13:00:00,0,0.0,,,,,",
                    "2027-01-04 13:00:00,2027-01-04 14:00:00,60,100.0,50.0,50.0,50.0,50.0,50.0"));
}

TEST_F(CliSurveyTest, ExcludedRangesAndRepeatedDownloadsChangeOnlyWhatTheyShould) {
    const auto levels = Levels({{60, 30}, {80, 30}, {70, 30}});
    const auto a = SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), levels);
    // Same start and same levels under another name: the samples must count once, so a quarter of
    // an hour still shows 15 and not 30.
    const auto again = SoundFile("again.TRec", Device(2027, 1, 4, 10, 0, 0), levels);
    const auto r = Run({"periods", a, again, "--exclude", "2027-01-04 10:30:00/2027-01-04 11:00:00",
                        "--length=15min"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    // Ninety minutes in quarters make six periods, plus the header. The two quarters inside the
    // excluded half hour stay in the list as empty rows.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1],
              "2027-01-04 10:00:00,2027-01-04 10:15:00,15,100.0,60.0,60.0,60.0,60.0,60.0");
    EXPECT_EQ(lines[3], "2027-01-04 10:30:00,2027-01-04 10:45:00,0,0.0,,,,,");
    EXPECT_EQ(lines[4], "2027-01-04 10:45:00,2027-01-04 11:00:00,0,0.0,,,,,");
    EXPECT_EQ(lines[6],
              "2027-01-04 11:15:00,2027-01-04 11:30:00,15,100.0,70.0,70.0,70.0,70.0,70.0");

    // The hour without the exclusion: the energy mean of 30 min at 60 and 30 at 80 dB; L10 and
    // L90 by the count of samples.
    const auto hour = Run({"periods", a});
    ASSERT_EQ(hour.code, 0) << hour.err;
    EXPECT_EQ(Lines(hour.out)[1], "2027-01-04 10:00:00,2027-01-04 11:00:00,60,100.0," +
                                      OneDecimal(Leq({{60, 0.5}, {80, 0.5}})) +
                                      ",80.0,60.0,80.0,60.0");
}

TEST_F(CliSurveyTest, CWeightedLevelsAreNamedSo) {
    const auto c = SoundFile("c.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{65, 3}}), 1);
    // A one-day period runs from midnight although the recording starts at 10:00. Three samples
    // out of 1,440 are 0.2 % coverage.
    const auto r = Run({"periods", c, "--length", "1d"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(
        Lines(r.out),
        ElementsAre("Start,End,Samples,Coverage(%),LCeq(dB),Lmax(dB),Lmin(dB),L10(dB),L90(dB)",
                    "2027-01-04 00:00:00,2027-01-05 00:00:00,3,0.2,65.0,65.0,65.0,65.0,65.0"));
}

TEST_F(CliSurveyTest, DaysRateEachPresetAsTheFormulaGives) {
    // 07:00 to 07:00: 60 dB to 19:00, 55 dB to 23:00, 50 dB through the night.
    const auto day = SoundFile("day.TRec", Device(2027, 1, 4, 7, 0, 0),
                               Levels({{60, 12 * 60}, {55, 4 * 60}, {50, 8 * 60}}));
    // Without options the evening counts 5 dB more and the night 10 dB more, so 60, 55 + 5 and 50
    // + 10 are all 60 and the composite is exactly 60.0.
    const auto lden = Run({"days", day});
    ASSERT_EQ(lden.code, 0) << lden.err;
    EXPECT_THAT(Lines(lden.out),
                ElementsAre("Date,Samples,Coverage(%),Ld(dB),Le(dB),Ln(dB),Lden(dB),Lmax Night(dB)",
                            "2027-01-04,1440,100.0,60.0,55.0,50.0,60.0,50.0"));

    // This preset has no evening: the day runs 15 hours to 22:00 and takes in three hours at 55
    // dB, and the night gets the hour from 22:00. That hour is also why the night's maximum is
    // 55.0 and not 50.0.
    const double ld = Leq({{60, 12}, {55, 3}});
    const double ln = Leq({{55, 1}, {50, 8}});
    // A single penalty replaces the night's usual 10 dB, which is why the expected composite uses
    // ln + 8.
    const auto dnl = Run({"days", day, "--preset", "dnl", "--penalties", "8"});
    ASSERT_EQ(dnl.code, 0) << dnl.err;
    EXPECT_THAT(Lines(dnl.out),
                ElementsAre("Date,Samples,Coverage(%),Ld(dB),Ln(dB),DNL(dB),Lmax Night(dB)",
                            "2027-01-04,1440,100.0," + OneDecimal(ld) + "," + OneDecimal(ln) + "," +
                                OneDecimal(Leq({{ld, 15}, {ln + 8, 9}})) + ",55.0"));

    // The evening is three hours at 55 + 4.5 = 59.5 dB, and the nine-hour night is the one
    // computed above plus 10 dB. One option is joined with "=" and the others are separate
    // arguments, so both spellings are exercised.
    const auto cnel =
        Run({"days", day, "--preset=cnel", "--evening", "19:00-22:00", "--penalties", "4.5,10"});
    ASSERT_EQ(cnel.code, 0) << cnel.err;
    EXPECT_EQ(Lines(cnel.out)[0],
              "Date,Samples,Coverage(%),Ld(dB),Le(dB),Ln(dB),CNEL(dB),Lmax Night(dB)");
    EXPECT_EQ(Lines(cnel.out)[1], "2027-01-04,1440,100.0,60.0,55.0," + OneDecimal(ln) + "," +
                                      OneDecimal(Leq({{60, 12}, {59.5, 3}, {ln + 10, 9}})) +
                                      ",55.0");

    // Moving the day's start moves the survey day: 06:00 to 06:00 from 4 to 5 January.
    const auto early = Run({"days", day, "--day", "06:00-19:00", "--night", "23:00-06:00"});
    ASSERT_EQ(early.code, 0) << early.err;
    // The recording runs from 07:00 to 07:00. With days starting at 06:00, 23 hours or 1,380
    // samples belong to 4 January and the last 60 to 5 January.
    EXPECT_THAT(Lines(early.out)[1], HasSubstr("2027-01-04,1380,"));
    EXPECT_THAT(Lines(early.out)[2], HasSubstr("2027-01-05,60,"));
}

TEST_F(CliSurveyTest, ADayWithoutItsNightHasABlankComposite) {
    const auto day =
        SoundFile("day.TRec", Device(2027, 1, 4, 7, 0, 0), Levels({{60, 12 * 60}, {55, 4 * 60}}));
    const auto r = Run({"days", day});
    ASSERT_EQ(r.code, 0) << r.err;
    // Sixteen of 24 hours are covered, 66.7 %. With no night samples the night level, the
    // composite and the night maximum all stay blank; day and evening are still rated.
    EXPECT_EQ(Lines(r.out)[1], "2027-01-04,960,66.7,60.0,55.0,,,");
}

TEST_F(CliSurveyTest, LightDaysShowFootCandlesAndTheBandsInLux) {
    // Twenty minutes each at 50, 1,076 and 5,000 lux fall into three of the four bands and leave
    // 100-300 lx at zero.
    std::vector<std::uint32_t> lux(20, 50);
    lux.insert(lux.end(), 20, 1076);
    lux.insert(lux.end(), 20, 5000);
    const auto file = LightFile("light.TRec", Device(2027, 6, 1, 12, 0, 0), lux);
    const auto r = Run({"days", file});
    ASSERT_EQ(r.code, 0) << r.err;
    // Lux per foot-candle. It divides the levels and the exposure, while the bands are judged on
    // the stored lux.
    const double k = 10.76391;
    // The lux values add up to 6,126, so the mean is 6,126 / 3 = 2,042 lux, or 189.7 FC. The
    // recording lasts one hour, so the exposure has the same figure.
    EXPECT_THAT(
        Lines(r.out),
        ElementsAre("Date,Samples,Coverage(%),Mean(FC),Minimum(FC),Maximum(FC),"
                    "Exposure(FC\u00b7h),Below 100 lx,100-300 lx,300-3000 lx,Above 3000 lx",
                    "2027-06-01,60,4.2," + OneDecimal(6126.0 / 3 / k) + "," + OneDecimal(50 / k) +
                        "," + OneDecimal(5000 / k) + "," + OneDecimal(6126.0 * 20 / 60 / k) +
                        ",0:20:00,0:00:00,0:20:00,0:20:00"));
    const auto periods = Run({"periods", file});
    ASSERT_EQ(periods.code, 0) << periods.err;
    EXPECT_EQ(Lines(periods.out)[0],
              "Start,End,Samples,Coverage(%),Mean(FC),Minimum(FC),"
              "Maximum(FC),Exposure(FC\u00b7h)");
}

// Recording b starts five minutes into a, and the two disagree on the shared minutes, 60 against
// 61 dB. The light recording lies a day later and doesn't overlap, so only its meter type rules it
// out. Both are failures with exit code 1, not usage errors, and nothing may reach standard
// output.
TEST_F(CliSurveyTest, RecordingsThatCannotBeJoinedAreRefusedNamingBoth) {
    const auto a = SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 10}}));
    const auto b = SoundFile("b.TRec", Device(2027, 1, 4, 10, 5, 0), Levels({{61, 10}}));
    const auto light = LightFile("l.TRec", Device(2027, 1, 5, 10, 0, 0), {100});
    for (const auto& other : {b, light}) {
        const auto r = Run({"periods", a, other});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(a));
        EXPECT_THAT(r.err, HasSubstr(other));
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(CliSurveyTest, OptionsThatCannotBeReadAreUsageErrors) {
    const auto a = SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 10}}));
    // Some cases depend on the preset: the default takes two penalties, ldn takes one and has no
    // evening. Starting the day at 06:00 alone clashes with a night that lasts until 07:00, and
    // hours must be written with two digits.
    const std::vector<std::vector<std::string>> bad = {
        {"periods"},
        {"periods", a, "--length", "2h"},
        {"periods", a, "--exclude", "2027-01-04 10:00:00"},
        {"periods", a, "--exclude", "2027-01-04 11:00:00/2027-01-04 10:00:00"},
        {"periods", a, "--preset", "lden"},
        {"days", a, "--preset", "ldnx"},
        {"days", a, "--penalties", "5"},
        {"days", a, "--preset", "ldn", "--penalties", "5,10"},
        {"days", a, "--preset", "ldn", "--evening", "19:00-22:00"},
        {"days", a, "--day", "06:00-19:00"},
        {"days", a, "--night", "23:00-7:00"},
        {"days", a, "--penalties", "5,abc"},
    };
    // The last argument labels a failure. Standard output must stay empty so that a script can't
    // mistake a partial table for a result.
    for (const auto& args : bad) {
        const auto r = Run(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty()) << args.back();
    }
}

TEST_F(CliSurveyTest, InfoShowsTheStatisticsAgainWithoutTheExcludedSamples) {
    // The samples fall at 10:00, 10:01, 10:02 and 10:03, and only the third is 90 dB. Excluding
    // 10:02 to 10:03 must drop that one alone, since the end of the range is not part of it.
    const auto a =
        SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 2}, {90, 1}, {60, 1}}));
    const auto plain = Run({"info", a});
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_THAT(plain.out, Not(HasSubstr("Excluding marks")));

    const auto r = Run({"info", a, "--exclude", "2027-01-04 10:02:00/2027-01-04 10:03:00"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    // The heading splits the output into two blocks with the same labels, so each search below is
    // limited to its own side.
    const auto second = std::find(lines.begin(), lines.end(), "Browse,Excluding marks");
    ASSERT_NE(second, lines.end());
    // The first block holds all four samples, the second the three kept.
    EXPECT_NE(std::find(lines.begin(), second, "Samples,4"), second);
    // A search of the first block that finds nothing returns its end, which is "second"; being
    // different from it therefore means found.
    EXPECT_NE(std::find(lines.begin(), second, "Lmax(dB),90.0"), second);
    EXPECT_NE(std::find(second, lines.end(), "Samples,3"), lines.end());
    EXPECT_NE(std::find(second, lines.end(), "Lmax(dB),60.0"), lines.end());
    EXPECT_NE(std::find(second, lines.end(), "LAeq(dB),60.00"), lines.end());
}

TEST_F(CliSurveyTest, MarksBesideARecordFileCountUnlessIgnored) {
    const auto a = SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 60}}));
    SurveyMark rain;
    rain.from = InstantOfWall(Device(2027, 1, 4, 10, 0, 0));
    rain.to = InstantOfWall(Device(2027, 1, 4, 10, 30, 0));
    // The comma in the note is deliberate input for the export check below, where the field has to
    // come out in quotes.
    rain.note = "rain, heavy";
    // The event copies the range of the exclusion and differs only in kind and note, so the export
    // must tell the two apart.
    SurveyMark siren = rain;
    siren.kind = MarkKind::Event;
    siren.note = "siren";
    ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(a), std::vector<SurveyMark>{rain, siren}));

    const auto marked = Run({"periods", a});
    ASSERT_EQ(marked.code, 0) << marked.err;
    // The rain covers the first 30 of 60 minutes, which leaves 30 samples and half the coverage;
    // --no-marks brings back all 60.
    EXPECT_THAT(Lines(marked.out)[1], HasSubstr(",30,50.0,"));
    const auto ignored = Run({"periods", a, "--no-marks"});
    ASSERT_EQ(ignored.code, 0) << ignored.err;
    EXPECT_THAT(Lines(ignored.out)[1], HasSubstr(",60,100.0,"));

    const auto csv = Path("a.csv");
    const auto exported = Run({"export", a, "-o", csv.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_THAT(Slurp(csv), HasSubstr("Mark,2027-01-04 10:00:00,2027-01-04 10:30:00,exclude,"
                                      "\"rain, heavy\",,\r\n"));
    EXPECT_THAT(Slurp(csv),
                HasSubstr("Mark,2027-01-04 10:00:00,2027-01-04 10:30:00,event,siren,,"));

    // A sidecar that cannot be read stops the command and says how to go on without it.
    {
        // Truncating replaces the valid marks with malformed JSON. The enclosing braces matter:
        // the stream is flushed and closed at their end, before the next command reads the file.
        std::ofstream broken(MarksSidecarPath(a), std::ios::binary | std::ios::trunc);
        broken << "{\"format\":\"tessaro-marks\",\"version\":1,\"marks\":[{]}";
    }
    const auto refused = Run({"days", a});
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err, HasSubstr("a.TRec.marks.json"));
    EXPECT_THAT(refused.err, HasSubstr("--no-marks"));
    EXPECT_EQ(Run({"days", a, "--no-marks"}).code, 0);
    const auto info = Run({"info", a});
    EXPECT_EQ(info.code, 1);
    // Even the statistics that need no marks are withheld, so the sidecar has to be read before
    // anything is printed.
    EXPECT_TRUE(info.out.empty()) << info.out;
}

TEST_F(CliSurveyTest, TheWorkbookGainsPeriodsDaysAndMarks) {
    const auto a = SoundFile("a.TRec", Device(2027, 1, 4, 10, 0, 0), Levels({{60, 90}}));
    const auto out = Path("a.xlsx");
    const auto r = Run(
        {"export", a, "-o", out.string(), "--exclude", "2027-01-04 10:00:00/2027-01-04 10:10:00"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string workbook;
    std::string periods;
    std::string days;
    // The callback receives the entries by name and copies the wanted ones, as the views need not
    // outlive the call. Returning an empty optional reports no problem, and the empty overall
    // result is what ASSERT_FALSE expects.
    ASSERT_FALSE(CheckZipArchive(out, [&](std::string_view name, std::string_view data) {
        if (name == "xl/workbook.xml")
            workbook = data;
        if (name == "xl/worksheets/sheet4.xml")
            periods = data;
        if (name == "xl/worksheets/sheet5.xml")
            days = data;
        return std::optional<std::string>();
    }));
    for (const char* sheet : {"\"Periods\"", "\"Days\"", "\"Marks\""})
        EXPECT_THAT(workbook, HasSubstr(sheet));
    // Numbers as numbers, the period start as a date; the figures without the exclusion beside.
    EXPECT_THAT(periods, HasSubstr("Coverage(%) Excluding marks"));
    // Column C holds the sample count in the first data row. The cell must carry a style and no
    // text type in between, as a number does.
    EXPECT_THAT(periods, HasSubstr("<c r=\"C2\" s=\""));
    EXPECT_THAT(periods, HasSubstr("<v>60</v>"));
    // The start must not occur as text; a date stored as a number gets its look from the cell
    // style.
    EXPECT_THAT(periods, Not(HasSubstr("2027-01-04 10:00:00")));
    EXPECT_THAT(days, HasSubstr("Lden(dB)"));
    EXPECT_THAT(days, HasSubstr("Above High Night"));
}

}  // namespace
}  // namespace tessaro
