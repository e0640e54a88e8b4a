#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/terminal.h"
#include "protocol/download_memory.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Past a file-size limit a write should fail (EFBIG) so the file's clean-up runs and the
    // old file stays; the default action would kill the tool with its temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    std::vector<std::string> args(argv, argv + argc);
    tessaro::cli::CliContext context;
    context.out = &std::cout;
    context.err = &std::cerr;
    context.progress = stderr;
    context.outIsTerminal = tessaro::cli::IsTerminal(stdout);
    context.interrupted = [] { return g_interrupted != 0; };
    context.catchInterrupts = [] {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    };
    context.hidEnvironment = std::getenv("TESSARO_HID");
    context.archiveEnvironment = std::getenv("TESSARO_ARCHIVE");
    context.downloadsFile = tessaro::DownloadMemory::DefaultFile();
    const int code = tessaro::cli::RunCli(args, context);
    std::cout.flush();
    if (!std::cout) {
        // The output is what a script asked for; losing it is a failure (a full disk, a closed
        // pipe).
        std::cerr << "tessaro-cli: cannot write the output\n";
        return code == tessaro::cli::kExitOk ? tessaro::cli::kExitFailed : code;
    }
    return code;
}
