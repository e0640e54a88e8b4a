// periods and days: a survey's levels by period and by day, from one or several recordings.
#include <charconv>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/record_file_args.h"
#include "cli/survey_sources.h"
#include "report/survey_days.h"
#include "report/survey_periods.h"
#include "report/survey_tables.h"

namespace tessaro::cli {

namespace {

// What periods and days share: the sources, the exclusions and the browse.
struct SurveyArgs {
    std::vector<std::string> sources;
    std::vector<SurveyMark> excludes;
    bool noMarks = false;
    BrowseOptions browse;
    std::optional<std::string> length;
    std::optional<std::string> preset;
    std::optional<std::string> day;
    std::optional<std::string> evening;
    std::optional<std::string> night;
    std::optional<std::string> penalties;
};

// Collects the option texts without judging them; CmdPeriods and RatingOf check them later. With
// `days` false only --length is recognised beyond the shared options, with it true only the rating
// options, so `periods --day` ends in the usage error. A repeated --length or rating option keeps
// its last value, while sources add up in the order given.
SurveyArgs ReadSurveyArgs(const std::string& command, ArgReader& args, bool days) {
    SurveyArgs read;
    while (!args.Done()) {
        if (read.browse.Take(args) || TakeMarkOption(args, read.excludes, read.noMarks))
            continue;
        if (!days) {
            if (auto v = args.Option("--length")) {
                read.length = v;
                continue;
            }
        } else if (auto p = args.Option("--preset")) {
            read.preset = p;
            continue;
        } else if (auto d = args.Option("--day")) {
            read.day = d;
            continue;
        } else if (auto e = args.Option("--evening")) {
            read.evening = e;
            continue;
        } else if (auto n = args.Option("--night")) {
            read.night = n;
            continue;
        } else if (auto pe = args.Option("--penalties")) {
            read.penalties = pe;
            continue;
        }
        // An empty argument or one starting with a dash is not taken as a source; a file called
        // `-x.rec` has to be given as `./-x.rec`.
        if (!args.Peek().empty() && args.Peek()[0] != '-') {
            read.sources.push_back(args.Next());
        } else {
            throw UsageError{command + ": unexpected argument '" + args.Peek() + "'"};
        }
    }
    if (read.sources.empty())
        throw UsageError{command + " needs at least one SOURCE (a record file)"};
    return read;
}

// The option's name is passed in so that --day, --evening and --night share one error text.
ClockRange ClockOption(const std::string& name, const std::string& text) {
    const auto range = ParseClockRange(text);
    if (!range)
        throw UsageError{name + " expects HH:MM-HH:MM, not '" + text + "'"};
    return *range;
}

double Penalty(const std::string& text) {
    double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, v);
    // The whole text must be used up, so `5dB` is refused. The range is written as a negated test
    // because from_chars also reads `nan`, which fails both comparisons and is thus refused too.
    if (text.empty() || r.ec != std::errc() || r.ptr != last || !(v >= -100 && v <= 100))
        throw UsageError{"--penalties expects decibels from -100 to 100, not '" + text + "'"};
    return v;
}

// Lays the options over a preset, Lden when none is given. Each option changes only its own part,
// so `--night` alone leaves the preset's day, evening and penalties as they were.
DayRating RatingOf(const SurveyArgs& read) {
    DayPreset preset = DayPreset::Lden;
    if (read.preset) {
        const auto p = ParseDayPreset(*read.preset);
        if (!p)
            throw UsageError{"--preset expects lden, ldn, dnl or cnel, not '" + *read.preset + "'"};
        preset = *p;
    }
    DayRating rating = PresetRating(preset);
    if (read.day)
        rating.day = ClockOption("--day", *read.day);
    if (read.evening) {
        // An evening can only be moved, not added: a preset without one refuses the option.
        if (!rating.evening)
            throw UsageError{"--evening: " + std::string(DayPresetName(preset)) +
                             " has no evening"};
        rating.evening = ClockOption("--evening", *read.evening);
    }
    if (read.night)
        rating.night = ClockOption("--night", *read.night);
    if (read.penalties) {
        // The comma must match the preset. `5,10` has it at index 1, giving an evening penalty of
        // 5 and a night penalty of 10; a lone `10` sets the night and is accepted only without an
        // evening. In `5,10,3` the second part is `10,3`, which Penalty refuses.
        const std::size_t comma = read.penalties->find(',');
        if (comma == std::string::npos) {
            if (rating.evening) {
                throw UsageError{"--penalties: " + std::string(DayPresetName(preset)) +
                                 " takes E,N (evening and night)"};
            }
            rating.nightPenalty = Penalty(*read.penalties);
        } else {
            if (!rating.evening) {
                throw UsageError{"--penalties: " + std::string(DayPresetName(preset)) +
                                 " has no evening; give the night's penalty alone"};
            }
            rating.eveningPenalty = Penalty(read.penalties->substr(0, comma));
            rating.nightPenalty = Penalty(read.penalties->substr(comma + 1));
        }
    }
    // Checked last, as the changed hours have to be judged together with those the preset left in
    // place.
    if (auto problem = CheckRating(rating))
        throw UsageError{*problem};
    return rating;
}

// The campaign of the sources, cut to the browse, and which of its samples the marks keep.
struct Survey {
    SurveyInput input;
    std::vector<bool> kept;
};

Survey LoadSurvey(const CliContext& context, const GlobalOptions& options, const SurveyArgs& read) {
    const BrowseChoice browse = read.browse.Choice(std::time(nullptr));
    Survey survey{LoadSurveySources(context, options, read.sources, !read.noMarks), {}};
    // The cut comes before KeptByMarks, because the flags are worked out for the samples that
    // remain; cutting afterwards would leave `kept` out of step with the campaign.
    if (browse.bounds)
        KeepBetween(survey.input.campaign, browse.bounds->from, browse.bounds->to);
    std::vector<SurveyMark> marks = survey.input.marks;
    // Excludes from the command line apply even with --no-marks, which only keeps the recordings'
    // own marks from being loaded.
    marks.insert(marks.end(), read.excludes.begin(), read.excludes.end());
    survey.kept = KeptByMarks(survey.input.campaign, marks);
    return survey;
}

void PrintTable(std::ostream& out, const SurveyTable& table) {
    PrintFields(out, table.titles);
    for (const auto& row : table.rows)
        PrintFields(out, RowTexts(row));
}

}  // namespace

int CmdPeriods(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const SurveyArgs read = ReadSurveyArgs("periods", args, false);
    PeriodLength length = PeriodLength::Hour;
    // The length is parsed before the sources are loaded, so a mistyped one fails without reading
    // a recording.
    if (read.length) {
        const auto parsed = ParsePeriodLength(*read.length);
        if (!parsed)
            throw UsageError{"--length expects 1min, 5min, 15min, 1h or 1d, not '" + *read.length +
                             "'"};
        length = *parsed;
    }
    const Survey survey = LoadSurvey(context, options, read);
    const PeriodsResult periods = ComputePeriods(survey.input.campaign, length, &survey.kept);
    if (!periods.error.empty())
        throw CommandFailed{periods.error};
    PrintTable(*context.out, PeriodsTable(survey.input.campaign, periods.periods));
    return kExitOk;
}

int CmdDays(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const SurveyArgs read = ReadSurveyArgs("days", args, true);
    const Survey survey = LoadSurvey(context, options, read);
    const Campaign& campaign = survey.input.campaign;
    // Sound or light is known only from the loaded campaign, so the rating options are parsed or
    // refused after the loading. Sound days are rated by RatingOf's hours and penalties; light
    // days are plain periods of one day.
    if (campaign.Sound()) {
        const DayRating rating = RatingOf(read);
        const SurveyDaysResult days = ComputeSurveyDays(campaign, rating, &survey.kept);
        if (!days.error.empty())
            throw CommandFailed{days.error};
        PrintTable(*context.out, SoundDaysTable(rating, days.days));
        return kExitOk;
    }
    if (read.preset || read.day || read.evening || read.night || read.penalties)
        throw UsageError{"days: --preset, --day, --evening, --night and --penalties rate sound"};
    const PeriodsResult days = ComputePeriods(campaign, PeriodLength::Day, &survey.kept);
    if (!days.error.empty())
        throw CommandFailed{days.error};
    PrintTable(*context.out, LightDaysTable(campaign, days.periods));
    return kExitOk;
}

}  // namespace tessaro::cli
