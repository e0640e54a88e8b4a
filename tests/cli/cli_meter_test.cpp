// tessaro-cli's meter commands, in-process against simulated meters.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "cli_fixture.h"
#include "model/byte_order.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace tessaro {
namespace {

using test::CliTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Drives the meter commands against simulated meters and checks both what is printed and what the
// meter holds afterwards. A test adds its meters first, then calls Run, and may change the clock
// or a meter's faults between runs; the meters outlive each run, so a later command sees what an
// earlier one did. Exit code 2 stands for bad input or an unclear choice of meter, 1 for a command
// that could not be carried out. Refusals are checked twice over, by their message and by a meter
// or target file left as it was. Keys cuts output lines down to their names, for tests where the
// values do not matter.
std::vector<std::string> Keys(const std::vector<std::string>& lines) {
    std::vector<std::string> keys;
    // A line without a comma is kept whole, because find then returns npos and substr takes
    // everything.
    for (const auto& line : lines)
        keys.push_back(line.substr(0, line.find(',')));
    return keys;
}

TEST_F(CliTest, ListShowsAdmittedMetersOnly) {
    AddMeter(kDeviceTypeSound);
    sim::SimMeterConfig other = sim::DefaultMeterConfig(kDeviceTypeLight, 1);
    other.product = "XRB not a meter";  // "RXB" further on is not admitted
    // The meter that is not admitted sits between two that are, so the test also shows what its
    // presence does to the numbering.
    library_->AddMeter(other);
    AddMeter(kDeviceTypeLight);
    const auto r = Run({"list"});
    EXPECT_EQ(r.code, 0);
    const auto lines = Lines(r.out);
    // The size is asserted first because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], StartsWith("0,RXA"));
    EXPECT_THAT(lines[0], HasSubstr(",6,"));
    // The light meter was attached third but is listed as 1: numbers count the admitted meters
    // only, so they have no gaps.
    EXPECT_THAT(lines[1], StartsWith("1,RXB"));
    EXPECT_THAT(lines[1], HasSubstr(",7,"));
}

TEST_F(CliTest, ListWithoutMetersIsEmptyAndSucceeds) {
    // Finding nothing is a valid answer for list, while a command that needs a meter fails with 1
    // in the same situation.
    const auto r = Run({"list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, StatusKeysPerModel) {
    AddMeter(kDeviceTypeSound);
    AddMeter(kDeviceTypeLight);
    // The device number goes before the command, as a separate word here and after an equals sign
    // below. Numbers follow the order in which the meters were added.
    const auto sound = Run({"--device", "0", "status"});
    ASSERT_EQ(sound.code, 0) << sound.err;
    // Names and order are both fixed, since ElementsAre compares position by position. Response
    // and Weighting appear for the sound meter only, Range for the light meter only.
    EXPECT_THAT(Keys(Lines(sound.out)),
                ElementsAre("DeviceTime", "RecordCount", "Reading", "Unit", "Under", "Over",
                            "Response", "Weighting", "Recording", "ParamFlags"));
    EXPECT_THAT(sound.out, HasSubstr("Unit,dB\n"));
    EXPECT_THAT(sound.out, HasSubstr("RecordCount,50\n"));
    EXPECT_THAT(sound.out, HasSubstr("ParamFlags,3\n"));

    const auto light = Run({"--device=1", "status"});
    ASSERT_EQ(light.code, 0) << light.err;
    EXPECT_THAT(Keys(Lines(light.out)),
                ElementsAre("DeviceTime", "RecordCount", "Reading", "Unit", "Range", "Under",
                            "Over", "Recording", "ParamFlags"));
    // The reading keeps the panel's leading blanks: four characters for lux.
    const auto lines = Lines(light.out);
    // Trimming the value would make this line shorter than the name, the comma and four
    // characters.
    EXPECT_EQ(lines[2].size(), std::string("Reading,").size() + 4) << lines[2];
}

TEST_F(CliTest, MeterChoiceErrors) {
    // No meter at all is a failure, 1; several meters without a choice, or a choice that does not
    // fit, is something the user must correct on the command line, 2.
    struct {
        const char* name;
        int meters;
        std::vector<std::string> args;
        int code;
        const char* message;
    } const cases[] = {
        {"no meter", 0, {"status"}, 1, "Not found a valid device!"},
        {"several without --device", 2, {"status"}, 2, "--device N"},
        {"device out of range", 2, {"--device", "5", "status"}, 2, "is not attached"},
        {"device not a number", 1, {"--device", "x", "status"}, 2, "whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new library drops the meters of the case before, so that each case has exactly the
        // number it names.
        library_ = std::make_unique<sim::SimHidLibrary>(clock_);
        for (int i = 0; i < c.meters; ++i)
            AddMeter(kDeviceTypeSound);
        const auto r = Run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
}

TEST_F(CliTest, ParamsListsBothSets) {
    AddMeter(kDeviceTypeSound);
    const auto set1 = Run({"params"});
    ASSERT_EQ(set1.code, 0) << set1.err;
    const auto lines = Lines(set1.out);
    // Thirteen rows, as many as info prints before its statistics for a sound recording.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Address,1");
    EXPECT_THAT(lines[7], StartsWith("Noise Alarm,L:"));
    // The option switches to the second set, the one that tells how many samples are stored: 50,
    // the number AddMeter gives a meter by default.
    const auto set2 = Run({"params", "--record"});
    ASSERT_EQ(set2.code, 0);
    EXPECT_THAT(set2.out, HasSubstr("Test Records,50\n"));
}

TEST_F(CliTest, ParamsOfANewMeterFail) {
    sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeLight, 0);
    config.hasParameters = false;
    library_->AddMeter(config);
    const auto r = Run({"params"});
    EXPECT_EQ(r.code, 1);
    // The whole of stderr is compared, so the line break inside the message counts and nothing may
    // be added to it.
    EXPECT_EQ(r.err, "Instrument has no parameters, \nit may be a new device!\n");
}

TEST_F(CliTest, SetParamsWritesAndReportsTheRows) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    // Gives every key a sound meter is set with here in one command, so the rows printed and the
    // values held by the meter can be compared for the same write.
    const auto r =
        Run({"set-params", "name=Press 4", "serial=AB12", "total=1000", "interval=5min", "led=10",
             "low=40", "high=95", "response=slow", "weighting=c", "start=immediately"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Test Name,Press 4\n"));
    EXPECT_THAT(r.out, HasSubstr("Record Interval,5 min\n"));
    EXPECT_THAT(r.out, HasSubstr("Noise Alarm,L:40 H:95 dB\n"));
    EXPECT_THAT(r.out, HasSubstr("Sample Level,SLOW\n"));
    EXPECT_THAT(r.out, HasSubstr("Noise Level,C\n"));
    EXPECT_THAT(r.out, HasSubstr("The meter is recording data...\n"));
    // From here on the meter itself is asked, because the printed rows alone would not prove that
    // the write arrived.
    EXPECT_EQ(meter.SetParam().TestName(), u"Press 4");
    EXPECT_EQ(meter.SetParam().TotalRecords(), 1000);
    EXPECT_EQ(meter.SetParam().WorkLed(), 10);
    // The limit is typed in whole dB and held in tenths: 95 becomes 950.
    EXPECT_EQ(meter.SetParam().NoiseAlarmHigh(), 950);
    EXPECT_TRUE(meter.Recording());

    // Only the start mode is given, so every other value has to be read back from the meter before
    // the set is written again.
    const auto manual = Run({"set-params", "start=manual"});
    ASSERT_EQ(manual.code, 0) << manual.err;
    EXPECT_THAT(manual.out,
                HasSubstr("To recording data,you must press the button on the meter.\n"));
    EXPECT_EQ(meter.SetParam().TestName(), u"Press 4");  // kept from the meter's set 1
}

// A text with a line break, a comma or a double quote stays one field of one line, quoted as
// CSV does, wherever it is printed.
TEST_F(CliTest, TextsAreQuotedAsCsv) {
    AddMeter(kDeviceTypeSound, 0);
    // The name is A, a line break, then said "hi", 2. The field gets quotes around it, each inner
    // quote is doubled, and the line break stays as it is.
    const std::string quoted = "Test Name,\"A\nsaid \"\"hi\"\", 2\"\n";
    auto r = Run({"set-params", "name=A\nsaid \"hi\", 2", "start=immediately"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The text is searched as a whole: Lines would split the quoted name at its inner line break.
    EXPECT_THAT(r.out, HasSubstr(quoted));
    r = Run({"params"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(quoted));

    // The meter started out empty, and a download without samples is refused, so time has to pass
    // before the next steps.
    clock_.Advance(120000);  // a few samples recorded
    ASSERT_EQ(Run({"stop"}).code, 0);
    ASSERT_EQ(Run({"download", "-o", Path("q.TRec").string()}).code, 0);
    // This time the name has gone from the meter into a record file and back, so the file must
    // keep the line break and quotes too.
    r = Run({"info", Path("q.TRec").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(quoted));
}

TEST_F(CliTest, SetParamsOnANewMeterStartsFromTheDefaults) {
    // A meter that reports having no parameters is the one case where set-params may begin from
    // defaults; params fails on the same meter.
    sim::SimMeterConfig config = sim::DefaultMeterConfig(kDeviceTypeLight, 0);
    config.hasParameters = false;
    sim::SimMeter& meter = library_->AddMeter(config);
    const auto r = Run({"set-params", "unit=fc", "low=10", "high=100"});
    ASSERT_EQ(r.code, 0) << r.err;
    // No total was given, so the 100 comes from the defaults.
    EXPECT_THAT(r.out, HasSubstr("Total Records,100\n"));
    EXPECT_THAT(r.out, HasSubstr("Lux Alarm,L:10 H:100 FC\n"));
    // One foot-candle is about 10.764 lux, so 100 of them are 1076.4, held as 1076. The row above
    // still shows the limit in the unit chosen.
    EXPECT_EQ(meter.SetParam().LuxAlarmHigh(), 1076u);  // 100 fc in whole lux
}

TEST_F(CliTest, SetParamsRejectsBadInputBeforeWriting) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    // A copy, not a reference, so that it keeps the old values whatever the commands do to the
    // meter.
    const MeterParam before = meter.SetParam();
    // Covers values out of range, keys of the other model, unknown, repeated and malformed keys,
    // and no key at all. All are usage errors, found before the meter is changed.
    struct {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{"set-params", "address=0"}, "Enter an integer between 1 and 254."},
        {{"set-params", "high=151"}, "between 0 and 150"},
        {{"set-params", "unit=fc"}, "illuminance meter only"},
        {{"set-params", "bogus=1"}, "unknown key"},
        {{"set-params", "interval=5x"}, "interval expects"},
        {{"set-params", "interval=61s"}, "60"},
        {{"set-params", "low=-3"}, "whole number"},
        {{"set-params", "led=7"}, "led expects"},
        {{"set-params", "name"}, "KEY=VALUE"},
        {{"set-params"}, "at least one"},
        {{"set-params", "low=1", "low=2"}, "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // Compared once after all the cases, which is enough because a single wrong write would leave
    // a difference.
    EXPECT_EQ(meter.SetParam(), before);
}

// set-params says how many stored samples the write erased; a recording downloaded before is
// remembered, so the question the windows ask would not come, yet the count is still told.
TEST_F(CliTest, SetParamsTellsHowManyStoredSamplesTheWriteErased) {
    // The three runs build on each other: the first keeps the 600 samples, the second starts
    // recording and erases them, and the third finds none left.
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 600);
    auto r = Run({"set-params", "start=manual"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Manual start: the samples stay until the button is pressed.
    EXPECT_THAT(r.out, HasSubstr("Erased 0 stored samples.\n"));
    EXPECT_EQ(meter.RecordCount(), 600);
    r = Run({"set-params", "start=immediately"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The number is what this write removed. The first run reported 0 with the same 600 samples
    // stored, so it is not simply the count found before writing.
    EXPECT_THAT(r.out, HasSubstr("Erased 600 stored samples.\n"));
    EXPECT_EQ(meter.RecordCount(), 0);
    r = Run({"set-params", "name=Again"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Erased 0 stored samples.\n"));
}

// The low alarm limit must be below the high one, for either meter; nothing is written otherwise.
TEST_F(CliTest, SetParamsRefusesLimitsTheWrongWayRound) {
    // Equal limits are refused as well as reversed ones, as 500 and 500 show. The second case
    // gives only the low limit, so the check must use the complete set and not just the keys
    // typed.
    struct {
        std::int32_t type;
        std::vector<std::string> args;
    } const cases[] = {
        {kDeviceTypeSound, {"set-params", "low=90", "high=20"}},
        {kDeviceTypeSound, {"set-params", "low=130"}},  // the form's high limit is 130 dB
        {kDeviceTypeLight, {"set-params", "low=500", "high=500"}},
        {kDeviceTypeLight, {"set-params", "unit=fc", "low=10", "high=9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The meter is taken from the new library; a reference kept from the case before would
        // point into the one just replaced.
        library_ = std::make_unique<sim::SimHidLibrary>(clock_);
        sim::SimMeter& meter = AddMeter(c.type, 0);
        const MeterParam before = meter.SetParam();
        const auto r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, HasSubstr("The low alarm limit must be below the high alarm limit!"));
        // Each case has its own meter, so the comparison has to be made inside the loop.
        EXPECT_EQ(meter.SetParam(), before);
    }
}

TEST_F(CliTest, SetParamsNeverWritesDefaultsOverAnUnreadSetOne) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    const MeterParam before = meter.SetParam();
    // Unlike a new meter, which answers that it has no parameters, this one gives no usable
    // answer. Taking that for a new meter would replace the user's settings with defaults.
    meter.Faults.wrongPacketReplies = 100;  // set 1 cannot be read
    const auto r = Run({"set-params", "name=X"});
    // The arguments are valid and the meter is what failed, so the code is 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(meter.SetParam(), before);
}

TEST_F(CliTest, SetTimeAndStopFollowTheMeter) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 0);
    // The meter is idle at first, which makes stop fail and set-time succeed; once recording
    // starts, the two swap. The order of the steps is therefore part of the test.
    auto r = Run({"stop"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "The instrument is not recording,\nyou do not need to stop!\n");
    r = Run({"set-time"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Set the time OK\n");

    ASSERT_EQ(Run({"set-params", "start=immediately"}).code, 0);
    ASSERT_TRUE(meter.Recording());
    // Refused only while the meter samples. The same command succeeded a few lines up, so the
    // recording is the only thing that can have caused it.
    r = Run({"set-time"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "The instrument is doing sampling work,\ncan not set the time!\n");
    r = Run({"stop"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(meter.Recording());
}

TEST_F(CliTest, DownloadWritesTheRecordFile) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeLight, 45);
    const auto path = Path("light.TRec");
    const auto r = Run({"download", "-o", path.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Downloaded 45 samples"));
    const std::string bytes = Slurp(path);
    // A light sample takes three bytes, so 45 of them after the 96 leading bytes make 231. The
    // assertion also guards the substr(96) below, which throws on a shorter string.
    ASSERT_EQ(bytes.size(), 96u + 45u * 3u);
    // The first four bytes differ by model: a light recording starts with ?!!0 and a sound
    // recording with >!!0.
    EXPECT_EQ(bytes.substr(0, 4), "?!!0");
    const auto samples = meter.SampleBytes();
    // The samples go into the file byte for byte, with no conversion on the way.
    EXPECT_EQ(bytes.substr(96), std::string(samples.begin(), samples.end()));
}

TEST_F(CliTest, DownloadRefusesToOverwriteWithoutForce) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 10);
    ASSERT_EQ(Run({"set-params", "start=immediately"}).code, 0);
    // Starting the recording erased the 10 samples stored before. Without new ones the forced
    // download below would fail for lack of data.
    clock_.Advance(3 * 60 * 1000);  // a few samples, still recording
    const auto path = Path("keep.TRec");
    { std::ofstream(path) << "precious"; }
    auto r = Run({"download", "-o", path.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("--force"));
    EXPECT_EQ(Slurp(path), "precious");
    EXPECT_TRUE(meter.Recording());  // nothing was asked of the meter
    // The same command with --force added, so the existing file was the only obstacle.
    r = Run({"download", "-o", path.string(), "--force"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The mark of a sound recording in place of the old text shows that the file was really
    // replaced.
    EXPECT_EQ(Slurp(path).substr(0, 4), ">!!0");
}

TEST_F(CliTest, DownloadFailuresWriteNothing) {
    // Each case fails at another stage: while samples are being fetched, before there are any to
    // fetch, or when the output has to be saved.
    struct {
        const char* name;
        std::uint16_t stored;
        std::uint32_t unplugAfter;
        std::string output;
        const char* message;
    } const cases[] = {
        {"unplugged mid-download", 600, 15, "x.TRec", "Download Error!"},
        {"nothing recorded", 0, 0, "x.TRec", "No data record,you cannot download!"},
        {"output folder missing", 20, 0, "no/such/folder/x.TRec", "Can not be saved!"},
        {"output below a file", 20, 0, "plain/x.TRec", "Can not be saved!"},
    };
    { std::ofstream(Path("plain")) << "a file, not a folder"; }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library_ = std::make_unique<sim::SimHidLibrary>(clock_);
        sim::SimMeter& meter = AddMeter(kDeviceTypeSound, c.stored);
        // A count of 0 leaves the meter plugged in; the last three cases rely on that to fail for
        // their own reasons.
        meter.Faults.unplugAfterCalls = c.unplugAfter;
        const auto r = Run({"download", "-o", Path(c.output).string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // For the path below the regular file, exists returns false instead of throwing, because a
        // non-folder in the middle of a path counts as not found.
        EXPECT_FALSE(std::filesystem::exists(Path(c.output)));
    }
    // Only the file the test made itself is left.
    std::size_t entries = 0;
    // Counts every entry at the top of the test's folder, so a temporary file, a created folder or
    // the record of downloads that Run keeps there would show up.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Path("")))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

// A target that is not a regular file or a new name is refused before the meter is asked
// anything: the meter keeps recording, and the target stays what it was.
TEST_F(CliTest, DownloadRefusesATargetItCanNeverWrite) {
    namespace fs = std::filesystem;
    // Four kinds of target: a link to a device, a link to nothing, a FIFO and a folder. Opening
    // the FIFO to write would block, as nobody reads from it, so its kind has to be found out
    // without opening it.
    fs::create_symlink("/dev/null", Path("device-link.TRec"));
    fs::create_symlink(Path("nowhere"), Path("dangling.TRec"));
    ASSERT_EQ(::mkfifo(Path("pipe.TRec").c_str(), 0600), 0);
    fs::create_directory(Path("folder.TRec"));
    std::vector<std::string> targets = {Path("device-link.TRec").string(),
                                        Path("dangling.TRec").string(), Path("pipe.TRec").string(),
                                        Path("folder.TRec").string()};
    // Not every system has this device, so it is added only where it exists. It lies outside the
    // test's folder and does not change the count of entries at the end.
    if (fs::exists("/dev/full"))
        targets.push_back("/dev/full");

    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 10);
    ASSERT_EQ(Run({"set-params", "start=immediately"}).code, 0);
    clock_.Advance(3 * 60 * 1000);
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // The --force option is given on purpose: it allows replacing a regular file, not writing
        // to targets of these kinds.
        const auto r = Run({"download", "-o", target, "--force"});
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr("Can not be saved!"));
        EXPECT_TRUE(meter.Recording());
    }
    // is_symlink looks at the link and not at what it points to, so it would notice a link
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(Path("device-link.TRec")));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.TRec")));
    EXPECT_TRUE(fs::is_fifo(Path("pipe.TRec")));
    EXPECT_TRUE(fs::is_directory(Path("folder.TRec")));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Path("")))
        ++entries;
    // Just the four targets made above. A file created through the dangling link, under the name
    // nowhere, would make it five.
    EXPECT_EQ(entries, 4u);
}

TEST_F(CliTest, FailedDownloadOverAnExistingFileKeepsIt) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 600);
    const auto path = Path("old.TRec");
    { std::ofstream(path) << "precious"; }
    // With 600 samples stored, the meter disappears after the download has begun. The target must
    // therefore not be emptied or replaced until all the data has arrived.
    meter.Faults.unplugAfterCalls = 20;
    const auto r = Run({"download", "-o", path.string(), "--force"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("Download Error!"));
    EXPECT_EQ(Slurp(path), "precious");
}

TEST_F(CliTest, DownloadOfMoreThanARecordKeeps) {
    AddMeter(kDeviceTypeLight, 25000);
    const auto path = Path("big.TRec");
    const auto r = Run({"download", "-o", path.string()});
    // Too many samples is not a failure: the download succeeds with a shorter recording, and
    // stderr gives both the stored and the kept number.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("25000"));
    EXPECT_THAT(r.err, HasSubstr("21336"));
    // 96 leading bytes and 21336 samples of three bytes each: 96 + 64008 = 64104.
    EXPECT_EQ(std::filesystem::file_size(path), 64104u);
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(ReadRecordFile(buffer, path), kDeviceTypeLight);
    // The count inside the file must be the number kept, not the 25000 on the meter, or a reader
    // would look for samples past the end. It is 16 bits wide, low byte first.
    EXPECT_EQ(LoadLE16(&buffer[83]), 21336);
}

TEST_F(CliTest, WatchPrintsOneLinePerPoll) {
    AddMeter(kDeviceTypeSound);
    const auto r = Run({"watch", "--interval", "2", "--count", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    // One heading and three polls.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], StartsWith("DeviceTime,RecordCount,Reading,Unit"));
    EXPECT_NE(lines[1].substr(0, 19), lines[3].substr(0, 19));  // the clock moved
}

}  // namespace
}  // namespace tessaro
