/*
 * Starts the alarm program as a child process and keeps its process id until waitpid has collected
 * it. Run first collects finished children without waiting, so zombies don't pile up between
 * alarms. The destructor gives the rest about two seconds; a child still running then is left to
 * itself.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "monitor/alarm_program.h"

extern char** environ;

namespace tessaro {

AlarmProgram::AlarmProgram(std::string program) : program_(std::move(program)) {}

AlarmProgram::~AlarmProgram() {
    Reap(2000);
}

bool AlarmProgram::Run(const std::vector<std::string>& args, std::string& error) {
    Reap(0);
    std::vector<char*> argv;
    argv.push_back(program_.data());
    // posix_spawnp takes non-const char pointers, hence the copies. The vector is complete before
    // argv points into it, as growing it later would leave those pointers dangling.
    std::vector<std::string> copies(args);
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the name up on PATH like a shell would, but runs nothing else.
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    // The error code is the return value itself, not errno.
    if (rc != 0) {
        error = "The alarm program " + program_ + " cannot be started: " + std::strerror(rc);
        return false;
    }
    running_.push_back(static_cast<std::intptr_t>(pid));
    return true;
}

int AlarmProgram::Reap(int waitMs) {
    for (int waited = 0;; waited += 50) {
        for (auto it = running_.begin(); it != running_.end();) {
            int status = 0;
            const pid_t r = waitpid(static_cast<pid_t>(*it), &status, WNOHANG);
            if (r == 0) {
                ++it;
            } else {
                // Also reached when waitpid fails, so an id that can't be waited for isn't polled
                // forever.
                it = running_.erase(it);
            }
        }
        if (running_.empty() || waited >= waitMs)
            break;
        usleep(50 * 1000);
    }
    return static_cast<int>(running_.size());
}

}  // namespace tessaro
