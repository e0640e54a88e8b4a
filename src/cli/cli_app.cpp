/*
 * Takes one command line from its arguments to an exit code. RunCli answers help and version
 * itself, and otherwise finds the command in a table and hands its function the remaining
 * arguments. Usage errors, failed commands and standard exceptions thrown on the way become a
 * message on the error stream and a nonzero code. The CSV printers build a whole line before
 * writing it.
 */
#include "cli/cli_app.h"

#include <map>
#include <ostream>

#include "cli/cli_commands.h"
#include "model/text_encoding.h"
#include "report/text_export.h"

namespace tessaro::cli {

namespace {

using CommandFn = int (*)(CliContext&, const GlobalOptions&, ArgReader&);

// Built on the first call and kept until exit, so the two calls in RunCli see the same map and
// their iterators can be compared.
const std::map<std::string, CommandFn>& Commands() {
    static const std::map<std::string, CommandFn> commands{
        {"list", CmdList},         {"status", CmdStatus},
        {"params", CmdParams},     {"set-params", CmdSetParams},
        {"set-time", CmdSetTime},  {"stop", CmdStop},
        {"download", CmdDownload}, {"watch", CmdWatch},
        {"info", CmdInfo},         {"export", CmdExport},
        {"plot", CmdPlot},         {"report", CmdReport},
        {"periods", CmdPeriods},   {"days", CmdDays},
        {"monitor", CmdMonitor},   {"archive", CmdArchive},
    };
    return commands;
}

}  // namespace

// Peek does not check bounds, so Done has to be tested first. Only the first leftover argument is
// named.
void ExpectNoMoreArgs(const ArgReader& args) {
    if (!args.Done())
        throw UsageError{"unexpected argument '" + args.Peek() + "'"};
}

// The fields a and b,c print as a,"b,c" while an empty list prints an empty line.
void PrintFields(std::ostream& out, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line.push_back(',');
        AppendCsvField(line, std::string_view(fields[i]));
    }
    line.push_back('\n');
    out << line;
}

void PrintRow(std::ostream& out, std::u16string_view label, std::u16string_view value) {
    std::string line;
    AppendCsvField(line, label);
    line.push_back(',');
    AppendCsvField(line, value);
    line.push_back('\n');
    out << line;
}

void PrintRow(std::ostream& out, std::string_view key, std::string_view value) {
    std::string line;
    AppendCsvField(line, key);
    line.push_back(',');
    AppendCsvField(line, value);
    line.push_back('\n');
    out << line;
}

int RunCli(const std::vector<std::string>& argv, CliContext& context) {
    std::ostream& err = *context.err;
    try {
        const ParsedCommand parsed = ParseCommandLine(argv, context.hidEnvironment);
        // Help is tested first, so it wins over --version and over a command that follows it.
        if (parsed.global.help) {
            *context.out << UsageText();
            return kExitOk;
        }
        if (parsed.global.version) {
            *context.out << "tessaro-cli " << TESSARO_VERSION << '\n';
            return kExitOk;
        }
        const auto it = Commands().find(parsed.command);
        if (it == Commands().end())
            throw UsageError{"unknown command '" + parsed.command + "'"};
        ArgReader args(parsed.args);
        return it->second(context, parsed.global, args);
    } catch (const UsageError& e) {
        // UsageError and CommandFailed do not derive from std::exception, so each needs a handler
        // of its own.
        err << "tessaro-cli: " << e.message << "\nTry 'tessaro-cli --help'.\n";
        return kExitUsage;
    } catch (const CommandFailed& e) {
        err << e.message << '\n';
        return kExitFailed;
    } catch (const std::exception& e) {
        err << "tessaro-cli: " << e.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace tessaro::cli
