// The survey options: period lengths, day presets, clock ranges, penalties and exclusion ranges,
// read on their own and by `tessaro-cli periods` and `days` over two days of a sound and a light
// recording that cross the spring change of the clocks (Berlin). The input is a list of
// NUL-separated arguments; its first byte picks the command and the recording.
//
// Each parser takes a value that reads back the same from the text it writes, or refuses it; a
// rating taken has day, evening and night following each other around the clock, and the survey
// days computed with it share out every sample among their periods; the commands end with a
// table (exit 0), a refusal (2) or a failure (1), each with its text.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_app.h"
#include "fuzz_input.h"
#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"
#include "report/local_clock.h"
#include "report/survey_campaign.h"
#include "report/survey_days.h"
#include "report/survey_marks.h"

using namespace tessaro;

namespace {

constexpr std::uint16_t kSamples = 600;  // every five minutes: two days and two hours

// A recording of `type` started on 27 March 2027 at 12:00, the clocks going forward the next
// night, its bytes as a record file.
std::vector<std::uint8_t> RecordBytes(std::int32_t type) {
    const RecordTypeInfo* info = RecordTypeOf(type);
    MeterParam param;
    param.SetStartTime(static_cast<std::uint32_t>(CivilSeconds(CivilTime{2027, 3, 27, 12, 0, 0})));
    param.SetIntervalValue(5);
    param.SetIntervalUnit(1);  // minutes
    param.SetTestRecords(kSamples);
    std::vector<std::uint8_t> samples(kSamples * info->sampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint8_t>((i * 37 + i / 7) % 251);
    std::vector<std::uint8_t> bytes = BuildRecordFile(type, 1806000000, param, samples);
    const auto magic = RecordMagic(type);
    std::copy(magic->begin(), magic->end(), bytes.begin());
    return bytes;
}

struct Fixture {
    std::filesystem::path folder;
    std::string sound;
    std::string light;
    Campaign campaign;  // of the sound recording
};

const Fixture& TheFixture() {
    static const Fixture fixture = [] {
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        Fixture f;
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
             "tessaro-fuzz-survey-XXXXXX")
                .string();
        CHECK(::mkdtemp(pattern.data()) != nullptr);
        f.folder = pattern;
        static const std::string keep = pattern;
        std::atexit([] { std::filesystem::remove_all(keep); });
        for (const auto& [type, name, out] :
             {std::tuple{kDeviceTypeSound, "sound.TRec", &f.sound},
              std::tuple{kDeviceTypeLight, "light.TRec", &f.light}}) {
            const std::vector<std::uint8_t> bytes = RecordBytes(type);
            *out = (f.folder / name).string();
            std::ofstream(*out, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<std::uint8_t> buffer;
        const auto type = ReadRecordFile(buffer, f.sound);
        CHECK(type);
        static RecordData record;
        DecodeRecord(record, *type, buffer);
        CampaignResult joined = BuildCampaign({{"sound.TRec", &record}});
        CHECK(joined.campaign);
        f.campaign = std::move(*joined.campaign);
        return f;
    }();
    return fixture;
}

void CheckParsers(const std::string& arg) {
    if (const auto length = ParsePeriodLength(arg))
        CHECK(PeriodLengthName(*length) == arg);
    if (const auto preset = ParseDayPreset(arg))
        CHECK(DayPresetName(*preset) == arg);
    if (const auto range = ParseClockRange(arg)) {
        CHECK(range->start >= 0 && range->start < 1440 && range->end >= 0 && range->end < 1440);
        CHECK(ParseClockRange(ClockRangeText(*range)) == range);
        CHECK(range->Minutes() >= 0 && range->Minutes() < 1440);
    }
    std::string error;
    if (const auto mark = ParseExcludeRange(arg, error)) {
        CHECK(mark->from < mark->to && mark->kind == MarkKind::Exclude);
        const std::string text = MarkTimeText(mark->from) + "/" + MarkTimeText(mark->to);
        const auto again = ParseExcludeRange(text, error);
        CHECK(again && again->from == mark->from && again->to == mark->to);
    } else {
        CHECK(!error.empty());
    }
}

// Day, evening and night follow each other around the clock, each at least a minute.
void CheckRatingTaken(const DayRating& rating) {
    const ClockRange& last = rating.evening ? *rating.evening : rating.day;
    CHECK(rating.day.Minutes() >= 1 && rating.night.Minutes() >= 1);
    if (rating.evening)
        CHECK(rating.evening->Minutes() >= 1 && rating.day.end == rating.evening->start);
    CHECK(last.end == rating.night.start && rating.night.end == rating.day.start);

    const SurveyDaysResult days = ComputeSurveyDays(TheFixture().campaign, rating);
    if (!days.error.empty())
        return;
    for (const SurveyDay& day : days.days) {
        const std::size_t parts =
            day.day.count + (day.evening ? day.evening->count : 0) + day.night.count;
        CHECK(parts == day.whole.count);
        CHECK(day.evening.has_value() == rating.evening.has_value());
        if (day.composite)
            CHECK(std::isfinite(*day.composite));
    }
}

// The rating the day options among the arguments make (--preset, --day, --evening, --night,
// each taken as far as it reads), checked as the days command checks it.
void CheckRating(const std::vector<std::string>& args) {
    DayRating rating = PresetRating(DayPreset::Lden);
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string& value = args[i + 1];
        if (args[i] == "--preset") {
            if (const auto preset = ParseDayPreset(value))
                rating = PresetRating(*preset);
        } else if (const auto range = ParseClockRange(value)) {
            if (args[i] == "--day")
                rating.day = *range;
            else if (args[i] == "--evening" && rating.evening)
                rating.evening = *range;
            else if (args[i] == "--night")
                rating.night = *range;
        }
    }
    if (!CheckRating(rating))
        CheckRatingTaken(rating);
}

void CheckCommand(std::uint8_t pick, const std::vector<std::string>& args) {
    const Fixture& fixture = TheFixture();
    std::vector<std::string> argv{"tessaro-cli", pick % 2 == 0 ? "periods" : "days"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(pick / 2 % 2 == 0 ? fixture.sound : fixture.light);
    std::ostringstream out;
    std::ostringstream err;
    cli::CliContext context;
    context.out = &out;
    context.err = &err;
    // Recordings named as archive:ID are looked for where there is no archive.
    const std::string nowhere = "sqlite:" + (fixture.folder / "none" / "a.sqlite").string();
    context.archiveEnvironment = nowhere.c_str();
    const int code = cli::RunCli(argv, context);
    CHECK(code == cli::kExitOk || code == cli::kExitFailed || code == cli::kExitUsage);
    if (code == cli::kExitOk)
        CHECK(!out.str().empty() && err.str().empty());
    else
        CHECK(!err.str().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)TheFixture();
    if (size == 0)
        return 0;
    std::vector<std::string> args(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    if (args.size() > 32)
        return 0;
    for (const std::string& arg : args)
        CheckParsers(arg);
    CheckRating(args);
    CheckCommand(data[0], args);
    return 0;
}
