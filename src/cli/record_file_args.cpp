/*
 * Reads the arguments of the commands that work on one record file, loads that file, and words the
 * errors for files that cannot be read or written. ReadRecordFileArgs offers each argument in turn
 * to the browse, output and mark options and takes what is left as FILE. Browse values are kept as
 * text during that pass and checked together by BrowseOptions::Choice, because the rules are about
 * how they combine. Faults in the arguments leave as UsageError, faults with files as
 * CommandFailed.
 */
#include "cli/record_file_args.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/cli_app.h"
#include "model/file_path.h"
#include "model/record_file.h"
#include "model/text_encoding.h"

namespace tessaro::cli {

// The read yields the device type along with the raw bytes, and DecodeRecord needs both.
RecordData LoadRecordFile(const std::string& file) {
    std::vector<std::uint8_t> buffer;
    const std::optional<std::int32_t> type = ReadRecordFile(buffer, PathOfName(file));
    if (!type) {
        // A name that cannot even be looked at (a loop of links, a name too long, a folder on
        // the way that may not be searched) gets the system's reason: it is not simply missing.
        std::error_code why;
        (void)std::filesystem::status(PathOfName(file), why);
        // Both codes just mean missing, and an existing file gives none, so these keep the plain
        // message; a refused permission adds its reason.
        const bool odd =
            why && why != std::errc::no_such_file_or_directory && why != std::errc::not_a_directory;
        throw CommandFailed{"File:" + file + "\nCan not be opened!" +
                            (odd ? " (" + why.message() + ")" : std::string())};
    }
    RecordData record;
    DecodeRecord(record, *type, buffer);
    return record;
}

void FailNotSaved(const std::string& file, const std::string& reason) {
    throw CommandFailed{"File:" + file + "\nCan not be saved!" +
                        (reason.empty() ? "" : " (" + reason + ")")};
}

// An option given twice keeps its last value.
bool BrowseOptions::Take(ArgReader& args) {
    if (auto d = args.Option("--days")) {
        days = d;
    } else if (auto m = args.Option("--months")) {
        months = m;
    } else if (auto f = args.Option("--from")) {
        from = f;
    } else if (auto t = args.Option("--to")) {
        to = t;
    } else {
        return false;
    }
    return true;
}

namespace {

// Takes the next argument when it is -o/--output OUT or --force.
bool TakeOutput(ArgReader& args, std::optional<std::string>& output, bool& force) {
    if (auto v = args.Option("-o")) {
        output = v;
    } else if (auto v2 = args.Option("--output")) {
        output = v2;
    } else if (args.Flag("--force")) {
        force = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

// An option the command does not allow is not taken by any branch and ends as an unexpected
// argument, as does a second FILE.
RecordFileArgs ReadRecordFileArgs(const std::string& command, ArgReader& args,
                                  RecordFileOptions options) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    BrowseOptions browseOptions;
    RecordFileArgs read;
    while (!args.Done()) {
        if (browseOptions.Take(args))
            continue;
        if (options.output && TakeOutput(args, output, read.force))
            continue;
        if (options.marks && TakeMarkOption(args, read.excludes, read.noMarks))
            continue;
        if (options.samples && args.Flag("--samples")) {
            read.samples = true;
        } else if (!file && (args.Peek().empty() || args.Peek()[0] != '-')) {
            file = args.Next();
        } else {
            throw UsageError{command + ": unexpected argument '" + args.Peek() + "'"};
        }
    }
    if (!file)
        throw UsageError{command + " needs a record FILE"};
    if (options.output && (!output || output->empty()))
        throw UsageError{command + " needs -o OUT"};
    read.file = *file;
    if (output)
        read.output = PathOfName(*output);
    read.browse = browseOptions.Choice(std::time(nullptr));
    return read;
}

// False means the argument is neither option and stays for the caller to judge.
bool TakeMarkOption(ArgReader& args, std::vector<SurveyMark>& excludes, bool& noMarks) {
    if (args.Flag("--no-marks")) {
        noMarks = true;
        return true;
    }
    const auto range = args.Option("--exclude");
    if (!range)
        return false;
    std::string error;
    auto mark = ParseExcludeRange(*range, error);
    if (!mark)
        throw UsageError{"--exclude " + error + ", not '" + *range + "'"};
    excludes.push_back(std::move(*mark));
    return true;
}

// When exists itself fails it returns false, so only a file known to be there stops the command.
void RefuseToReplace(const std::filesystem::path& output, bool force) {
    std::error_code ec;
    if (!force && std::filesystem::exists(output, ec))
        throw CommandFailed{"File:" + NameOfPath(output) + " exists; use --force to replace it."};
}

BrowseChoice BrowseOptions::Choice(std::time_t now) const {
    // --from and --to count as one choice: with --days they make 2 and are refused.
    const int browses = (days ? 1 : 0) + (months ? 1 : 0) + (from || to ? 1 : 0);
    if (browses > 1)
        throw UsageError{"choose one of --days, --months or --from/--to"};
    // After this either both are set or neither, so the code below may read *to once from is set.
    if (static_cast<bool>(from) != static_cast<bool>(to)) {
        throw UsageError{"--from and --to go together"};
    }
    if (days) {
        // The bounds of 2^40 are far wider than an int, so the cast waits until CheckBrowseDays
        // has accepted n.
        const long long n = ParseInteger(*days, "--days", -(1LL << 40), 1LL << 40);
        if (auto message = CheckBrowseDays(n))
            throw UsageError{Utf16ToUtf8(*message)};
        return BrowseDays(static_cast<int>(n), now);
    }
    if (months) {
        const long long n = ParseInteger(*months, "--months", -(1LL << 40), 1LL << 40);
        if (auto message = CheckBrowseMonths(n))
            throw UsageError{Utf16ToUtf8(*message)};
        return BrowseMonths(static_cast<int>(n), now);
    }
    if (from) {
        // Both are parsed before either is judged; with two bad dates --from is the one named.
        const auto first = ParseIsoDate(*from);
        const auto last = ParseIsoDate(*to);
        if (!first)
            throw UsageError{"--from expects a date YYYY-MM-DD, not '" + *from + "'"};
        if (!last)
            throw UsageError{"--to expects a date YYYY-MM-DD, not '" + *to + "'"};
        // A meter's clock counts no other dates; the range is the report layer's.
        const std::string range = " expects a date from 1970-01-01 to 2106-02-07, not '";
        if (CheckBrowseDate(*first))
            throw UsageError{"--from" + range + *from + "'"};
        if (CheckBrowseDate(*last))
            throw UsageError{"--to" + range + *to + "'"};
        return BrowseDateRange(*first, *last);
    }
    // No browse option at all selects the whole recording.
    return BrowseAll();
}

}  // namespace tessaro::cli
