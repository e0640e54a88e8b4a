#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "model/record_data.h"
#include "report/browse_filter.h"
#include "report/survey_marks.h"

namespace tessaro::cli {

// What the commands on record files share: reading the file and the browse options.

// The recording in a record file; throws CommandFailed when it cannot be read.
[[nodiscard]] RecordData LoadRecordFile(const std::string& file);

// Ends a command whose output file could not be written, with the writer's reason when it gave
// one.
[[noreturn]] void FailNotSaved(const std::string& file, const std::string& reason);

// The browse options `info`, `export`, `plot` and `report` share: --days N, --months N or
// --from/--to dates.
struct BrowseOptions {
    std::optional<std::string> days;
    std::optional<std::string> months;
    std::optional<std::string> from;
    std::optional<std::string> to;

    // Takes the next argument when it is one of the options.
    bool Take(ArgReader& args);

    // The choice the options make, as the Record view's Browse makes it at `now`. Throws
    // UsageError for options that do not go together or values out of range.
    [[nodiscard]] BrowseChoice Choice(std::time_t now) const;
};

// Takes the next argument when it is --exclude "FROM/TO" (added to `excludes`) or --no-marks
// (ignore the marks kept with the recordings). Throws UsageError for a range it cannot read.
bool TakeMarkOption(ArgReader& args, std::vector<SurveyMark>& excludes, bool& noMarks);

// What a command on one record file takes besides FILE and the browse options.
struct RecordFileOptions {
    bool output = false;   // -o/--output OUT (required) and --force: the command writes a file
    bool samples = false;  // --samples: the report's sample table
    bool marks = false;    // --exclude FROM/TO... and --no-marks
};

// The arguments of a command on one record file, read and checked.
struct RecordFileArgs {
    std::string file;
    std::filesystem::path output;  // empty when the command writes no file
    BrowseChoice browse;           // as the Record view's Browse makes it now
    bool force = false;
    bool samples = false;
    std::vector<SurveyMark> excludes;  // --exclude
    bool noMarks = false;              // --no-marks
};

// Reads the arguments of `command` (its name, for the messages): FILE, the browse options and
// what `options` allows. Throws UsageError for anything else, a missing FILE or OUT, and browse
// options that do not go together.
[[nodiscard]] RecordFileArgs ReadRecordFileArgs(const std::string& command, ArgReader& args,
                                                RecordFileOptions options);

// Ends a command whose output file is there already and --force was not given.
void RefuseToReplace(const std::filesystem::path& output, bool force);

}  // namespace tessaro::cli
