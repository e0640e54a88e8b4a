#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

// Runs the program a user names for alarms, with the alarm's values as separate arguments and
// never through a shell, so a test name or a serial number can never become a command. The
// program runs on its own; it is not waited for, and finished ones are reaped at the next start
// and at the end.
class AlarmProgram {
public:
    explicit AlarmProgram(std::string program);
    ~AlarmProgram();
    AlarmProgram(const AlarmProgram&) = delete;
    AlarmProgram& operator=(const AlarmProgram&) = delete;

    // Starts the program with `args` after its name; false with `error` when it cannot start.
    bool Run(const std::vector<std::string>& args, std::string& error);
    // Waits for programs still running, at most `waitMs` in all; the count still running.
    int Reap(int waitMs);

private:
    std::string program_;
    // Process ids on POSIX, process handles on Windows.
    std::vector<std::intptr_t> running_;
};

}  // namespace tessaro
