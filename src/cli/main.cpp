#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    tessaro::cli::CliContext context;
    context.out = &std::cout;
    context.err = &std::cerr;
    context.progress = stderr;
    context.interrupted = [] { return g_interrupted != 0; };
    context.catchInterrupts = [] {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    };
    context.hidEnvironment = std::getenv("TESSARO_HID");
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
