#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "cli/cli_app.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::vector<std::string> args(argv, argv + argc);
    tessaro::cli::CliContext context;
    context.out = &std::cout;
    context.err = &std::cerr;
    context.progress = stderr;
    context.interrupted = [] { return g_interrupted != 0; };
    context.hidEnvironment = std::getenv("TESSARO_HID");
    const int code = tessaro::cli::RunCli(args, context);
    std::cout.flush();
    return code;
}
