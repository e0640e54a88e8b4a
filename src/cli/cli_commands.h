#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"
#include "cli/cli_options.h"

namespace tessaro::cli {

// Each command returns its exit code and throws UsageError / CommandFailed.
int CmdList(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdStatus(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdParams(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdSetParams(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdSetTime(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdStop(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdDownload(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdWatch(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdInfo(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdExport(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdPlot(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdReport(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdPeriods(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdDays(CliContext& context, const GlobalOptions& options, ArgReader& args);
// report with a survey template (environmental, workplace, lighting).
int CmdSurveyReport(CliContext& context, const GlobalOptions& options, ArgReader& args);
int CmdMonitor(CliContext& context, const GlobalOptions& options, ArgReader& args);

// "90", "90s", "15min", "2h", "7d" as milliseconds; UsageError naming `what` otherwise.
[[nodiscard]] std::int64_t ParseDuration(const std::string& text, const std::string& what);
int CmdArchive(CliContext& context, const GlobalOptions& options, ArgReader& args);

// Throws UsageError when arguments are left over.
void ExpectNoMoreArgs(const ArgReader& args);

// Prints one line (UTF-8, LF) of comma-separated fields, each quoted as RFC 4180 asks when it
// holds a comma, a double quote or a line break, so a script reads one record per line.
void PrintFields(std::ostream& out, const std::vector<std::string>& fields);
// A "Label,Value" or "Key,Value" line, quoted the same way.
void PrintRow(std::ostream& out, std::u16string_view label, std::u16string_view value);
void PrintRow(std::ostream& out, std::string_view key, std::string_view value);

}  // namespace tessaro::cli
