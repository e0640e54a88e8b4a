// StopOnInterrupt on POSIX systems: SIGINT and SIGTERM.
#include <signal.h>

#include "sim/sim_program_options.h"

namespace tessaro::sim {

namespace {

std::atomic<bool> gStop{false};

extern "C" void OnStopSignal(int) {
    gStop = true;
}

}  // namespace

std::atomic<bool>& StopOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return gStop;
}

}  // namespace tessaro::sim
