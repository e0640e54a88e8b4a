/*
 * Splits the program's arguments into global options, a command name and that command's own
 * arguments. ParseCommandLine walks the options before the command, gathers those about meters in
 * a MeterSourceOptions and settles them once the walk is over. What follows the command is kept as
 * it is for an ArgReader, which moves through it from front to back as options and flags are asked
 * for. Input that cannot be understood throws UsageError, in the number parsers too; only a bad
 * TESSARO_HID is stored for later instead.
 */
#include "cli/cli_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <span>

namespace tessaro::cli {

namespace {

// compare clips the range to the length of s, so a string shorter than the prefix just compares
// unequal and nothing is read past its end.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// One raw string literal, so line breaks and quotes print exactly as typed. The option names,
// ranges and defaults in it are plain text that has to be kept in step with the parsing code by
// hand.
const char* UsageText() {
    return R"(Usage: tessaro-cli [OPTIONS] COMMAND [ARGS...]

Talks to a Tessaro sound level meter (dB) or illuminance meter (lux / fc) over USB, or converts
record files (.TRec), without a desktop session.

Options:
  --simulate[=sound|light|both]  use simulated meters instead of USB hardware (default both)
  --hid unix:PATH                use meters served over a Unix socket (tessaro-meter-sim);
  --hid tcp:127.0.0.1:PORT       or over a TCP port of this computer; the environment
                                 variable TESSARO_HID=ADDRESS does the same
  --device N                     the meter to use when several are attached (see 'list')
  --archive URL                  the measurement archive: sqlite:PATH or postgresql://...
                                 (libpq's URI: host, port, dbname, user, sslmode, service; a
                                 password goes in ~/.pgpass or PGPASSWORD, never in the URL);
                                 TESSARO_ARCHIVE=URL does the same; the default is
                                 sqlite:$XDG_DATA_HOME/Tessaro/archive.sqlite
  --help                         show this text
  --version                      show the version

Commands:
  list                      one line per meter: INDEX,PRODUCT,DEVICETYPE,PATH
  status                    Key,Value lines from one status query: DeviceTime, RecordCount,
                            Reading, Unit (dB, Lux or FC), Range (empty, X10 or X100; light
                            only), Under (0/1), Over (0/1), Response (FAST/SLOW; sound only),
                            Weighting (A/C; sound only), Recording (0/1), ParamFlags
  params [--record]         the Setting Parameters list (set 1), or with --record the Record
                            Parameters list (set 2), as Label,Value lines
  set-params KEY=VALUE...   change the meter's parameters, starting from its set 1 (or the
                            defaults when it holds none), and write them. Keys:
                              address=1..254  serial=TEXT  name=TEXT  total=N
                              interval=N(s|min|h)  led=0|1|5|10|20|30|60
                              start=manual|immediately
                            sound:  low=DB high=DB (whole dB) response=fast|slow weighting=a|c
                            light:  unit=lux|fc low=N high=N (in that unit)
                            low must be below high. Ends with how many stored
                            samples the write erased.
  set-time                  set the meter's clock to this computer's local time
  stop                      stop a running recording
  download -o FILE [--force] [--archive] [--restart]
                            stop the recording and download it into a record file; refuses to
                            overwrite FILE without --force; on failure nothing is written; with
                            --archive the download is added to the archive as well (without -o
                            its file goes to ~/.local/share/Tessaro/downloads); with --restart
                            the meter's parameters are written back unchanged afterwards, so it
                            starts recording again
  watch [--interval S] [--count N]
                            a line of the status keys, then one line of their values per poll
                            (default every 1 s) until interrupted (Ctrl+C) or N polls
  monitor [--config FILE] [--interval S] [--csv FILE] [--high LEVEL] [--low LEVEL] [--hold S] [--exec PROGRAM]
          [--mqtt mqtt://[USER@]HOST[:PORT][/PREFIX]] [--archive URL] [--duration TIME]
                            poll the meter (default every 1 s) until SIGINT/SIGTERM or TIME
                            (90s, 15min, 2h, 7d): append the readings to FILE (CSV), watch the
                            level against the limits (the meter's alarm limits by default) and
                            print a line Time,Alarm,Side,Reading,Limit,Unit when one is passed
                            for longer than the hold time (default 10 s) and when it clears;
                            PROGRAM runs with the alarm's values as its arguments (no shell);
                            MQTT gets PREFIX/SERIAL/level, /alarm and /availability (password
                            from TESSARO_MQTT_PASSWORD); gaps and their ends go to stderr;
                            --archive logs live recordings into the archive (committed every
                            10 s, alarms as event marks; while it cannot be reached they wait
                            in ~/.local/share/Tessaro/live-spool and are sent when it answers);
                            FILE of --config holds `key = value` lines of the same options
  info FILE [--days N | --months N | --from YYYY-MM-DD --to YYYY-MM-DD]
            [--exclude FROM/TO]... [--no-marks]
                            a record file's Record Parameters, a blank line, then the browse
                            and the statistics of the samples it lets through: count, first and
                            last time, duration; sound: LAeq or LCeq (by its weighting), Lmax,
                            Lmin, L10, L50, L90; light: minimum, mean, maximum, uniformity
                            (minimum / mean), exposure; time above and below the alarms. With
                            exclusions the statistics follow again for the samples kept, headed
                            "Browse,Excluding marks"
  export FILE -o OUT [--days N | --months N | --from YYYY-MM-DD --to YYYY-MM-DD] [--force]
         [--exclude FROM/TO]... [--no-marks]
                            OUT ending in .txt: the program's text export; .xlsx or .xls: an
                            Excel workbook (named .xlsx) with the sheets Periods (1 h), Days
                            and Marks as well; .csv: UTF-8 CSV with the same cells as the text
                            and a line per mark
  plot FILE -o OUT [--days N | --months N | --from YYYY-MM-DD --to YYYY-MM-DD] [--force]
                            the trend of the rows browsed as a picture: OUT ending in .png
                            (300 dpi), .svg or .pdf
  report FILE -o OUT.pdf [--days N | --months N | --from ... --to ...] [--samples] [--force]
                            a PDF report of the rows browsed: the Record Parameters, the
                            statistics and the trend, with --samples also the record list
  report SOURCE... -o OUT.pdf --template environmental|workplace|lighting|plain
         [--preset lden|ldn|dnl|cnel] [--exposure HOURS] [--paper a4|letter] [--title T]
         [--site S] [--position P] [--operator O] [--weather W] [--note N]
         [--cal-before DB] [--cal-after DB] [--exclude FROM/TO]... [--no-marks] [--force]
                            a survey report of the recordings joined: the cover with the
                            survey fields ("not given" where empty) and the calibration drift,
                            the statistics with and without exclusions, the preset's survey
                            days and the hourly levels (environmental), LEX,8h over the
                            exposure time, default the duration (workplace, A-weighted), the
                            days and daylight bands (lighting), the trend, every mark and the
                            SHA-256 of each record file; archive:ID brings its survey fields
                            and audit trail (the options given win). Levels are dB from 0 to
                            200, the exposure more than 0 and at most 168 hours
  periods SOURCE... [--length 1min|5min|15min|1h|1d] [--exclude FROM/TO]... [--no-marks]
          [--days N | --months N | --from ... --to ...]
                            one line per period of the local clock (default 1h) from the first
                            sample's to the last's: Start,End,Samples,Coverage(%), then sound
                            LAeq (LCeq),Lmax,Lmin,L10,L90 or light Mean,Minimum,Maximum,Exposure
  days SOURCE... [--preset lden|ldn|dnl|cnel] [--day HH:MM-HH:MM] [--evening HH:MM-HH:MM]
       [--night HH:MM-HH:MM] [--penalties E,N] [--exclude FROM/TO]... [--no-marks]
                            one line per survey day: sound Ld, Le, Ln and the preset's rating
                            (Lden, Ldn, DNL or CNEL) and the night's Lmax; light the mean,
                            minimum, maximum, exposure and the time in the daylight bands
                            (below 100, 100-300, 300-3000, above 3000 lx). --penalties N alone
                            sets the night's penalty of ldn and dnl

SOURCE is a record file; several are joined into one timeline (one meter type; the same samples
downloaded twice count once). FROM/TO is "YYYY-MM-DD HH:MM:SS/YYYY-MM-DD HH:MM:SS" local time,
the samples from FROM up to (not including) TO left out. Marks kept beside a record file
(FILE.marks.json) count too, unless --no-marks.

  archive init              create the archive's tables, or migrate an older archive
  archive add FILE... [--site S] [--position P] [--operator O] [--note N] [--weather W]
              [--cal-before DB] [--cal-after DB]
                            adds record files: ID,SHA256,added|present|overlap per file
  archive import DIR        adds every .TRec file of DIR; exit 1 when any was refused
  archive list [--site S] [--serial N] [--name TEXT] [--from YYYY-MM-DD] [--to YYYY-MM-DD]
                            ID,Site,Test Name,Serial Number,Start,Duration,Samples,Level,Added,
                            the newest start first; the texts match a part, ignoring case
  archive show ID           the Record Parameters, survey fields, SHA-256 and marks
  archive export ID -o FILE [--force]
                            .TRec: the original bytes; .txt, .csv, .xlsx as export does
  archive edit ID [--site S] [--position P] [--operator O] [--note N] [--weather W]
              [--cal-before DB] [--cal-after DB]
                            changes survey fields (an empty calibration clears it)
  archive remove ID --yes   removes a recording (its audit trail stays)
  archive verify            recomputes every hash; names each recording that does not match
  FILE may be archive:ID in info, export, plot and report.

Lines of several fields are CSV: a field holding a comma, a double quote or a line break is
written between double quotes, its double quotes doubled (RFC 4180).
Exit codes: 0 success, 1 the operation failed (message on stderr), 2 usage error.
)";
}

namespace {

// The tool's words for a mistake in the meter options.
std::string Wording(const MeterOptionError& error) {
    // Only the faults about an address quote error.value back to the user. The same words serve
    // the command line and TESSARO_HID, where the caller puts the variable's name in front.
    switch (error.fault) {
        case MeterOptionFault::SimulateValue:
            return "--simulate expects sound, light or both";
        case MeterOptionFault::HidMissing:
            return "--hid needs a value";
        case MeterOptionFault::HidValue:
            return "--hid expects unix:PATH or tcp:127.0.0.1:PORT, not '" + error.value + "'";
        case MeterOptionFault::HidNotLoopback:
            return "--hid tcp: takes a loopback address (127.0.0.1), not '" + error.value + "'";
        case MeterOptionFault::SimulateAndHid:
            return "--simulate and --hid exclude each other";
    }
    // Reached only by a fault that matches none of the cases, which then has an empty message.
    return {};
}

}  // namespace

// Global options count only before the command: in "list --device 1" the last two words go to the
// command's arguments. A bad option throws even when --help was given as well, because RunCli
// looks at the help flag only after this function has returned.
ParsedCommand ParseCommandLine(const std::vector<std::string>& argv, const char* hidEnv) {
    ParsedCommand parsed;
    GlobalOptions& g = parsed.global;
    MeterSourceOptions meters;
    // argv[0] is the program name. An empty argv also passes through here without being read, and
    // ends in "no command given".
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--help" || a == "-h") {
            // Help and version only set a flag and the walk goes on, so later options are still
            // checked and a command may still follow.
            g.help = true;
        } else if (a == "--version") {
            g.version = true;
        } else if (const std::size_t taken = meters.Take(std::span(argv).subspan(i))) {
            // The error is looked at right after an option was taken, so the first bad meter
            // option is the one reported.
            if (meters.Error())
                throw UsageError{Wording(*meters.Error())};
            // Take returns how many arguments it used, with zero meaning the option is not one of
            // its own. The loop adds one itself, so two arguments used move i by one here and by
            // one there.
            i += taken - 1;
        } else if (a == "--archive" || StartsWith(a, "--archive=")) {
            if (a == "--archive") {
                if (i + 1 >= argv.size())
                    throw UsageError{"--archive needs a URL"};
                // The next argument is taken whatever it looks like, even with a leading dash. If
                // the option is repeated, the last value wins.
                g.archive = argv[++i];
            } else {
                // 10 is the length of "--archive=". Nothing after the equals sign gives an empty
                // string, which still counts as a value set.
                g.archive = a.substr(10);
            }
        } else if (a == "--device" || StartsWith(a, "--device=")) {
            std::string value;
            if (a == "--device") {
                if (i + 1 >= argv.size())
                    throw UsageError{"--device needs a value"};
                value = argv[++i];
            } else {
                // 9 is the length of "--device=". An empty rest is refused by ParseInteger below.
                value = a.substr(9);
            }
            // The upper bound of 1048576 keeps the cast to int from losing anything. A value such
            // as -1 gets this far as the option's value and is then refused by the range.
            g.device = static_cast<int>(ParseInteger(value, "--device", 0, 1 << 20));
        } else if (StartsWith(a, "-")) {
            // This has to come after all known options, since it catches any other word that
            // begins with a dash, a lone "-" included.
            throw UsageError{"unknown option " + a};
        } else {
            // The first word without a leading dash is the command, and i stays on it for the code
            // after the loop.
            break;
        }
    }
    // Runs after the loop because a clash such as --simulate with --hid shows only when all the
    // options have been seen. An unset variable is passed as an empty string, so Finish cannot
    // tell the two apart.
    const MeterSourceOptions::Result source = meters.Finish(hidEnv == nullptr ? "" : hidEnv);
    if (source.error)
        throw UsageError{Wording(*source.error)};
    g.source = source.choice;
    // Kept rather than thrown, so a bad variable does not stop commands that need no meter, such
    // as one that converts a file.
    if (source.environmentError)
        g.hidEnvironmentError = "TESSARO_HID: " + Wording(*source.environmentError);
    // For "tessaro-cli --device 1 info a.TRec" the loop stops at i = 3, so the command is info and
    // the arguments hold just a.TRec.
    if (i < argv.size()) {
        parsed.command = argv[i++];
        parsed.args.assign(argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
    } else if (!g.help && !g.version) {
        throw UsageError{"no command given"};
    }
    return parsed;
}

// Looks only at the current argument and moves on only when it matches, so a command can try its
// options in turn in a loop. With the name --days, both "--days 7" and "--days=7" return 7; the
// first uses up two arguments, the second one.
std::optional<std::string> ArgReader::Option(const std::string& name) {
    if (Done())
        return std::nullopt;
    const std::string& a = args_[pos_];
    if (a == name) {
        // Checked before pos_ moves, so a name at the very end throws instead of reading past the
        // list.
        if (pos_ + 1 >= args_.size())
            throw UsageError{name + " needs a value"};
        pos_ += 2;
        return args_[pos_ - 1];
    }
    // The equals sign is part of the prefix, so a longer option that merely begins with the same
    // letters does not match.
    if (StartsWith(a, name + "=")) {
        ++pos_;
        return a.substr(name.size() + 1);
    }
    return std::nullopt;
}

// The match must be exact: "--force=1" is not the flag --force, and it stays as the current
// argument.
bool ArgReader::Flag(const std::string& name) {
    if (!Done() && args_[pos_] == name) {
        ++pos_;
        return true;
    }
    return false;
}

// Both bounds are allowed values. The message repeats them with the text given, so callers pass
// the limits they really accept.
long long ParseInteger(const std::string& text, const std::string& what, long long min,
                       long long max) {
    // strtoll sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "12x" is refused although 12 was read. The
    // empty test is needed because empty text also ends at the terminator and would otherwise pass
    // as 0.
    if (text.empty() || end == nullptr || *end != '\0' || errno == ERANGE || v < min || v > max) {
        throw UsageError{what + " expects a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not '" + text + "'"};
    }
    return v;
}

// Fractions such as 0.5 are accepted, and so is 0, so a caller that cannot work with zero has to
// check for it.
double ParseSeconds(const std::string& text, const std::string& what) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". NaN makes both range comparisons false, so without the
    // isfinite test it would be returned as a valid time.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0 ||
        v > 86400) {
        throw UsageError{what + " expects seconds from 0 to 86400, not '" + text + "'"};
    }
    return v;
}

}  // namespace tessaro::cli
