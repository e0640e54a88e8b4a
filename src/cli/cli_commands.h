#pragma once

#include <ostream>
#include <string>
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

// Throws UsageError when arguments are left over.
void ExpectNoMoreArgs(const ArgReader& args);

// Prints "Label,Value" lines (UTF-8, LF).
void PrintRow(std::ostream& out, std::u16string_view label, std::u16string_view value);

}  // namespace tessaro::cli
