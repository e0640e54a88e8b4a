// StopOnInterrupt on Windows: Ctrl+C, Ctrl+Break and the console closing. The handler runs on
// a thread of its own; returning TRUE lets the program finish its loop and exit by itself.
#include <windows.h>

#include "sim/sim_program_options.h"

namespace tessaro::sim {

namespace {

std::atomic<bool> gStop{false};

BOOL WINAPI OnConsoleEvent(DWORD) {
    gStop = true;
    return TRUE;
}

}  // namespace

std::atomic<bool>& StopOnInterrupt() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return gStop;
}

}  // namespace tessaro::sim
