#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "file_bytes.h"

extern char** environ;

namespace tessaro::test {

// How a child process is started besides its arguments.
struct ChildSetup {
    // Added to this process's environment.
    std::vector<std::string> extraEnv;
    // Entries of this process's environment left out, by prefix: by default the meter address,
    // so a child never reaches a meter the test did not give it.
    std::vector<std::string> dropEnv{"TESSARO_HID="};
    // Where its standard output goes; empty: a file of its own in the folder.
    std::filesystem::path stdoutPath;
    // Run in the folder rather than in this process's working directory.
    bool inFolder = false;
};

// A program run as its own process with its output in files of a private folder; killed if it
// is still running when this goes.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& folder, std::vector<std::string> args,
                 const ChildSetup& setup = {})
        : out_(setup.stdoutPath.empty() ? folder / ("out-" + std::to_string(counter_))
                                        : setup.stdoutPath),
          err_(folder / ("err-" + std::to_string(counter_))) {
        ++counter_;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            bool keep = true;
            for (const std::string& drop : setup.dropEnv)
                keep = keep && entry.rfind(drop, 0) != 0;
            if (keep)
                env.push_back(entry);
        }
        env.insert(env.end(), setup.extraEnv.begin(), setup.extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::filesystem::path previous = std::filesystem::current_path();
        if (setup.inFolder)
            std::filesystem::current_path(folder);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        if (setup.inFolder)
            std::filesystem::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the exit code (128 + signal for a signal; -1 when it never started).
    int Wait() {
        if (pid_ <= 0)
            return ended_;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Whether it has ended (its exit code then kept for Wait), without waiting.
    [[nodiscard]] bool Ended() {
        if (pid_ <= 0)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        pid_ = -1;
        ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    void Signal(int sig) {
        if (pid_ > 0)
            ::kill(pid_, sig);
    }
    [[nodiscard]] std::string Out() const { return Slurp(out_); }
    [[nodiscard]] std::string Err() const { return Slurp(err_); }

private:
    static inline int counter_ = 0;
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
    int ended_ = -1;
};

// What a finished child said.
struct ChildRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `args` to its end.
inline ChildRun RunChild(const std::filesystem::path& folder, std::vector<std::string> args,
                         const ChildSetup& setup = {}) {
    ChildProcess child(folder, std::move(args), setup);
    const int code = child.Wait();
    return {code, child.Out(), child.Err()};
}

}  // namespace tessaro::test
