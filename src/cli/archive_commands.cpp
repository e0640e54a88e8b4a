// tessaro-cli archive: the measurement archive from the command line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/archive_types.h"
#include "archive/live_recording.h"
#include "archive/os_user.h"
#include "archive/recording_facts.h"
#include "cli/cli_commands.h"
#include "cli/record_file_args.h"
#include "cli/record_source.h"
#include "model/atomic_file.h"
#include "model/device_time.h"
#include "model/meter_param.h"
#include "model/text_encoding.h"
#include "report/browse_filter.h"
#include "report/param_rows.h"
#include "report/record_summary.h"
#include "report/survey_form.h"

namespace tessaro::cli {

namespace {

using archive::ArchiveError;
using archive::OpenMode;

// Runs the archive commands: CmdArchive looks up the first word in a table and hands the remaining
// arguments to that handler. A handler that opens the store does so only after reading its
// arguments, so a mistyped command line leaves the archive alone. Init, add and import open it in
// Create mode, the others in Existing mode. Wrong arguments end in UsageError and failed work in
// CommandFailed, while errors from the store go through FailArchive. Add and import carry on past
// a refused file and report it in the exit code.
std::string Two(int v) {
    // Keeps the last two digits: 7 gives "07" and 123 gives "23".
    return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// "YYYY-MM-DD HH:MM:SS".
std::string IsoText(const CivilTime& c) {
    return std::to_string(c.year) + "-" + Two(c.month) + "-" + Two(c.day) + " " + Two(c.hour) +
           ":" + Two(c.minute) + ":" + Two(c.second);
}

// Turns UTC seconds into the local time of this computer, or into an empty text if the conversion
// fails.
std::string AddedText(std::int64_t utc) {
    std::tm local{};
    if (!LocalTime(static_cast<std::time_t>(utc), local))
        return {};
    return IsoText(CivilOf(local));
}

// A missing, NaN or infinite value prints as an empty field, which keeps the columns of a line in
// place.
std::string OneDecimal(std::optional<double> v) {
    if (!v || !std::isfinite(*v))
        return {};
    char text[64];
    // snprintf stops at 63 characters and a terminator, so even a huge value stays within the
    // buffer.
    std::snprintf(text, sizeof text, "%.1f", *v);
    return text;
}

// The survey options add and edit share.
struct SurveyOptions {
    // Collects only what was given on the command line; archive edit asks it whether there was
    // anything at all.
    archive::SurveyEdit edit;

    // The second argument is the option's name, used only in the error message. An accepted text
    // may still hold no level, and that is passed on as an empty value.
    static std::optional<double> Calibration(const std::string& text, const char* what) {
        const SurveyNumber level = ParseCalibrationLevel(text);
        if (!level.ok) {
            throw UsageError{std::string(what) + " expects " + std::string(kCalibrationExpects) +
                             ", not '" + text + "'"};
        }
        return level.value;  // empty: clears it
    }

    // Takes at most one option per call, so callers loop. False means the next argument is none of
    // these and is still there for the caller: add then treats it as a file, edit as an error. An
    // option given twice keeps its last value.
    bool Take(ArgReader& args) {
        if (auto v = args.Option("--site")) {
            edit.site = *v;
        } else if (auto p = args.Option("--position")) {
            edit.position = *p;
        } else if (auto o = args.Option("--operator")) {
            edit.operatorName = *o;
        } else if (auto n = args.Option("--note")) {
            edit.note = *n;
        } else if (auto w = args.Option("--weather")) {
            edit.weather = *w;
        } else if (auto b = args.Option("--cal-before")) {
            edit.calBefore = Calibration(*b, "--cal-before");
        } else if (auto a = args.Option("--cal-after")) {
            edit.calAfter = Calibration(*a, "--cal-after");
        } else {
            return false;
        }
        return true;
    }
};

// Goes by the first character alone, so "-" by itself counts and so does "-5". A file whose name
// starts with a dash can be given as "./-name".
bool IsOption(const std::string& arg) {
    return !arg.empty() && arg[0] == '-';
}

// Adds one file; prints its line, or names it on stderr with the reason. False when refused.
bool AddOne(CliContext& context, archive::ArchiveStore& store, const std::string& file,
            const archive::SurveyFields& survey, const std::string& who) {
    // Sorts failures into two kinds: an unreadable file or a bad record concerns this file alone
    // and is reported here, while other archive errors end the whole command.
    try {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
        const archive::AddResult result = store.Add(bytes, survey, who);
        PrintFields(*context.out, {std::to_string(result.id), result.sha256,
                                   archive::AddStatusWord(result.status)});
        return true;
    } catch (const CommandFailed& e) {
        *context.err << e.message << '\n';
    } catch (const ArchiveError& e) {
        if (e.Fault() != archive::ArchiveFault::BadRecord)
            FailArchive(e);  // the archive itself failed: the next file would fail the same way
        *context.err << "File:" << file << "\nCan not be added to the archive: " << e.what()
                     << '\n';
    }
    return false;
}

// Init returns the schema version it found. If that equals the current one the archive is reported
// as up to date, otherwise as set up with the current version.
int ArchiveInit(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    const auto store = OpenCliArchive(context, options, OpenMode::Create);
    try {
        const int before = store->Init();
        const std::string url = CliArchiveUrl(context, options).text;
        if (before == archive::kSchemaVersion) {
            *context.out << "Archive " << url << " is up to date (schema " << before << ")\n";
        } else {
            *context.out << "Archive " << url << " set up (schema " << archive::kSchemaVersion
                         << ")\n";
        }
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    return kExitOk;
}

// Options and files may be mixed in any order, because nothing is added until all arguments are
// read. The survey fields then apply to each file, including those named before the option.
int ArchiveAdd(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    SurveyOptions survey;
    std::vector<std::string> files;
    while (!args.Done()) {
        if (survey.Take(args))
            continue;
        if (IsOption(args.Peek()))
            throw UsageError{"archive add: unexpected argument '" + args.Peek() + "'"};
        files.push_back(args.Next());
    }
    if (files.empty())
        throw UsageError{"archive add needs a record FILE"};
    archive::SurveyFields fields;
    survey.edit.ApplyTo(fields);
    const auto store = OpenCliArchive(context, options, OpenMode::Create);
    const std::string who = archive::CurrentUserName();
    bool all = true;
    // AddOne stands to the left of && so that it runs for each file; the other way round, the
    // first refusal would skip all files after it.
    for (const std::string& file : files)
        all = AddOne(context, *store, file, fields, who) && all;
    return all ? kExitOk : kExitFailed;
}

// Ignores case, so "A.TREC" matches. A file named just ".trec" does not, because std::filesystem
// sees no extension in it. Export uses the same test to choose its output format.
bool IsRecordFileName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can have.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".trec";
}

// Looks at the folder itself and not at its subfolders. Files with another extension are passed
// over silently, and a folder without record files is no error.
int ArchiveImport(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    if (args.Done() || IsOption(args.Peek()))
        throw UsageError{"archive import needs a folder DIR"};
    const std::filesystem::path folder(args.Next());
    ExpectNoMoreArgs(args);
    std::error_code ec;
    // The error code form returns false instead of throwing, so a missing folder and a path to a
    // plain file give the same message.
    if (!std::filesystem::is_directory(folder, ec))
        throw CommandFailed{"Folder:" + folder.string() + "\nCan not be opened!"};
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened, the iterator starts at its end: the loop does nothing and ec
    // carries the reason to the check below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (IsRecordFileName(entry.path()))
            files.push_back(entry.path());
    }
    if (ec)
        throw CommandFailed{"Folder:" + folder.string() + "\nCan not be read (" + ec.message() +
                            ")"};
    // A directory lists its entries in no fixed order; sorting makes the order of adding, and of
    // the printed lines, repeatable.
    std::sort(files.begin(), files.end());
    const auto store = OpenCliArchive(context, options, OpenMode::Create);
    const std::string who = archive::CurrentUserName();
    bool all = true;
    for (const auto& file : files)
        all = AddOne(context, *store, file.string(), {}, who) && all;
    return all ? kExitOk : kExitFailed;
}

// Gives the given time on that day, so it serves for the end of a day too. The clamp matters for
// early dates: without it, -3600 would wrap round to 4294963696 and land far in the future instead
// of at 0.
std::uint32_t DayStart(const CalendarDate& d, int hour, int minute, int second) {
    const std::int64_t s = CivilSeconds(CivilTime{d.year, d.month, d.day, hour, minute, second});
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(s, 0, 0xFFFFFFFFLL));
}

int ArchiveList(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    archive::ArchiveFilter filter;
    while (!args.Done()) {
        if (auto s = args.Option("--site")) {
            filter.site = *s;
        } else if (auto n = args.Option("--serial")) {
            filter.serial = *n;
        } else if (auto t = args.Option("--name")) {
            filter.testName = *t;
        } else if (auto f = args.Option("--from")) {
            const auto date = ParseIsoDate(*f);
            if (!date)
                throw UsageError{"--from expects a date YYYY-MM-DD, not '" + *f + "'"};
            filter.startFrom = DayStart(*date, 0, 0, 0);
        } else if (auto e = args.Option("--to")) {
            const auto date = ParseIsoDate(*e);
            if (!date)
                throw UsageError{"--to expects a date YYYY-MM-DD, not '" + *e + "'"};
            // The last second of the day, so that recordings started on the --to date are still
            // inside the range.
            filter.startTo = DayStart(*date, 23, 59, 59);
        } else {
            throw UsageError{"archive list: unexpected argument '" + args.Peek() + "'"};
        }
    }
    const auto store = OpenCliArchive(context, options, OpenMode::Existing);
    std::vector<archive::RecordingInfo> list;
    try {
        list = store->List(filter);
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    // Printed even when nothing matches. The headings and the fields below are tied together only
    // by their order, so a new column has to go into both lists at the same place.
    PrintFields(*context.out, {"ID", "Site", "Test Name", "Serial Number", "Start", "Duration",
                               "Samples", "Level", "Added"});
    for (const auto& info : list) {
        // Widened before multiplying: 3,000,000 samples at 3600 seconds make 10,800,000,000, which
        // does not fit into 32 bits.
        const std::int64_t seconds = info.sampleCount * std::int64_t{info.intervalSeconds};
        // Start is split straight from the device's own clock value, while Added is converted from
        // UTC to local time, so the two need not share a time zone.
        PrintFields(
            *context.out,
            {std::to_string(info.id), info.survey.site, info.testName, info.serial,
             IsoText(SplitDeviceTime(info.startTime)), Utf16ToUtf8(DurationText(seconds)),
             std::to_string(info.sampleCount), OneDecimal(info.level), AddedText(info.addedAt)});
    }
    return kExitOk;
}

// Separates an ID that is not there, which ends in CommandFailed, from a failing archive.
// FailArchive must leave by an exception, because no value is returned after it.
archive::ArchivedRecording GetRecording(archive::ArchiveStore& store, std::int64_t id) {
    try {
        auto recording = store.Get(id);
        if (!recording)
            throw CommandFailed{"Archive: no recording " + std::to_string(id)};
        return std::move(*recording);
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
}

// An option in the ID's place is refused before it is taken. The text goes to ArchiveIdOf first,
// and to ParseArchiveId only if that finds no ID in it.
std::int64_t TakeId(ArgReader& args, const char* command) {
    if (args.Done() || IsOption(args.Peek()))
        throw UsageError{std::string(command) + " needs an ID"};
    const std::string text = args.Next();
    if (auto id = ArchiveIdOf(text))
        return *id;
    return ParseArchiveId(text);
}

// Marks show their times in the same local form as the time of adding, so a change to AddedText
// changes both.
std::string MarkTime(std::int64_t utc) {
    return AddedText(utc);
}

// Needs the recording twice: as stored, for the survey fields and marks, and loaded as a record,
// for the parameter table printed first. Both are fetched before the first line goes out, so a
// failure there leaves no partial output.
int ArchiveShow(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const std::int64_t id = TakeId(args, "archive show");
    ExpectNoMoreArgs(args);
    const auto store = OpenCliArchive(context, options, OpenMode::Existing);
    const archive::ArchivedRecording recording = GetRecording(*store, id);
    RecordData record;
    try {
        record = archive::LoadArchivedRecord(*store, recording);
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    const MeterParam param = record.header.Param();
    const ListTable params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    for (std::size_t row = 0; row < params.RowCount(); ++row)
        PrintRow(*context.out, params.Cell(row, 0), params.Cell(row, 1));
    const archive::RecordingInfo& info = recording.info;
    std::ostream& out = *context.out;
    PrintRow(out, "Site", info.survey.site);
    PrintRow(out, "Position", info.survey.position);
    PrintRow(out, "Operator", info.survey.operatorName);
    PrintRow(out, "Note", info.survey.note);
    PrintRow(out, "Weather", info.survey.weather);
    PrintRow(out, "Calibration Before(dB)", OneDecimal(info.survey.calBefore));
    PrintRow(out, "Calibration After(dB)", OneDecimal(info.survey.calAfter));
    PrintRow(out, "SHA-256", info.sha256);
    PrintRow(out, "Added", AddedText(info.addedAt));
    PrintRow(out, "Added By", info.addedBy);
    // Blank when the recording overlaps no other; otherwise the ID of the one it overlaps.
    PrintRow(out, "Overlaps", info.overlapOf ? std::to_string(*info.overlapOf) : std::string());
    PrintRow(out, "Kind",
             std::string(archive::RecordingKindWord(info.kind)) + (info.liveOpen ? " (open)" : ""));
    for (const archive::Mark& mark : recording.marks) {
        PrintFields(out, {"Mark", mark.kind == archive::MarkKind::Exclude ? "exclude" : "event",
                          MarkTime(mark.fromTime), MarkTime(mark.toTime), mark.note, mark.madeBy});
    }
    return kExitOk;
}

// Has two routes, chosen by the output name: a .trec name writes the record file here, and other
// names, or none, pass everything on to CmdExport.
int ArchiveExport(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const std::int64_t id = TakeId(args, "archive export");
    std::vector<std::string> rest;
    while (!args.Done())
        rest.push_back(args.Next());
    // Look for OUT among the options without taking them; export reads them itself.
    std::string output;
    bool force = false;
    // The last output option wins. An -o at the very end has no value and sets nothing, so the
    // arguments go on to CmdExport. "--output=" is 9 characters long, which makes
    // "--output=a.trec" yield "a.trec".
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if ((rest[i] == "-o" || rest[i] == "--output") && i + 1 < rest.size())
            output = rest[i + 1];
        else if (rest[i].rfind("--output=", 0) == 0)
            output = rest[i].substr(9);
        else if (rest[i] == "--force")
            force = true;
    }
    if (IsRecordFileName(output)) {
        // Writing a record file takes no further options, so an argument that would have no effect
        // is refused rather than ignored.
        for (const std::string& a : rest) {
            if (a != "-o" && a != "--output" && a != output && a != "--force" &&
                a.rfind("--output=", 0) != 0)
                throw UsageError{"archive export: unexpected argument '" + a + "'"};
        }
        // Checked before the store is opened, so an existing file is reported without touching the
        // archive.
        RefuseToReplace(output, force);
        const auto store = OpenCliArchive(context, options, OpenMode::Existing);
        const archive::ArchivedRecording recording = GetRecording(*store, id);
        std::vector<std::uint8_t> bytes = recording.fileBytes;
        // A live recording has its record file built from the loaded data; other kinds are written
        // out byte for byte as stored.
        if (recording.info.kind == archive::RecordingKind::Live) {
            std::string why;
            RecordData record;
            try {
                record = archive::LoadArchivedRecord(*store, recording);
            } catch (const ArchiveError& e) {
                FailArchive(e);
            }
            auto file = archive::LiveRecordFile(record, why);
            if (!file)
                throw CommandFailed{"Archive: " + why};
            bytes = std::move(*file);
        }
        std::string error;
        if (!WriteFileAtomically(output, bytes, &error))
            FailNotSaved(output, error);
        *context.out << "Exported recording " << id << " (" << bytes.size() << " bytes) to "
                     << output << '\n';
        return kExitOk;
    }
    // Puts the recording in front as the source argument: ID 12 becomes "archive:12", followed by
    // the options in their original order.
    rest.insert(rest.begin(), "archive:" + std::to_string(id));
    ArgReader exportArgs(rest);
    return CmdExport(context, options, exportArgs);
}

int ArchiveEdit(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const std::int64_t id = TakeId(args, "archive edit");
    SurveyOptions survey;
    while (!args.Done()) {
        if (!survey.Take(args))
            throw UsageError{"archive edit: unexpected argument '" + args.Peek() + "'"};
    }
    // Without this check, an edit that names no field would still open the archive and go through
    // as a change by this user.
    if (survey.edit.Empty())
        throw UsageError{"archive edit needs a field to change (--site, --note...)"};
    const auto store = OpenCliArchive(context, options, OpenMode::Existing);
    try {
        // False means that the ID does not exist. The user's name is handed over along with the
        // change.
        if (!store->Edit(id, survey.edit, archive::CurrentUserName()))
            throw CommandFailed{"Archive: no recording " + std::to_string(id)};
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    *context.out << "Edited recording " << id << " (" << survey.edit.FieldNames() << ")\n";
    return kExitOk;
}

int ArchiveRemove(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    const std::int64_t id = TakeId(args, "archive remove");
    const bool yes = args.Flag("--yes");
    ExpectNoMoreArgs(args);
    // Comes after the check for extra arguments, so a mistyped flag is reported as such. Without
    // --yes the store is not even opened.
    if (!yes)
        throw UsageError{"archive remove takes a recording away for good: add --yes to do it"};
    const auto store = OpenCliArchive(context, options, OpenMode::Existing);
    try {
        if (!store->Remove(id, archive::CurrentUserName()))
            throw CommandFailed{"Archive: no recording " + std::to_string(id)};
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    *context.out << "Removed recording " << id << '\n';
    return kExitOk;
}

int ArchiveVerify(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    ExpectNoMoreArgs(args);
    const auto store = OpenCliArchive(context, options, OpenMode::Existing);
    std::vector<archive::VerifyProblem> problems;
    std::size_t count = 0;
    try {
        problems = store->Verify();
        // Only needed for the success message, but fetched in the same try block, so that a
        // failure of either call is handled alike before anything is printed.
        count = store->List({}).size();
    } catch (const ArchiveError& e) {
        FailArchive(e);
    }
    // Each problem goes to standard output as an ID and a message, where a script can read it,
    // while the total goes to the error stream.
    for (const auto& p : problems)
        PrintFields(*context.out, {std::to_string(p.id), p.message});
    if (!problems.empty()) {
        *context.err << "Archive: " << problems.size() << " problem(s) found\n";
        return kExitFailed;
    }
    *context.out << "All " << count << " recordings match their SHA-256\n";
    return kExitOk;
}

}  // namespace

int CmdArchive(CliContext& context, const GlobalOptions& options, ArgReader& args) {
    using Sub = int (*)(CliContext&, const GlobalOptions&, ArgReader&);
    // Built once, on the first call. The handlers share one signature so that they fit in the
    // table; a new command needs an entry here and its name in the message below.
    static const std::map<std::string, Sub> subcommands{
        {"init", ArchiveInit}, {"add", ArchiveAdd},       {"import", ArchiveImport},
        {"list", ArchiveList}, {"show", ArchiveShow},     {"export", ArchiveExport},
        {"edit", ArchiveEdit}, {"remove", ArchiveRemove}, {"verify", ArchiveVerify},
    };
    if (args.Done())
        throw UsageError{
            "archive needs a command: init, add, import, list, show, export, edit, "
            "remove or verify"};
    // Takes the command's name off the arguments, so the handler sees only its own.
    const std::string name = args.Next();
    const auto it = subcommands.find(name);
    if (it == subcommands.end())
        throw UsageError{"unknown archive command '" + name + "'"};
    return it->second(context, options, args);
}

}  // namespace tessaro::cli
