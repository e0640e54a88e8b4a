/*
 * Starts the alarm program as a separate process without a console window and keeps its process
 * handle until the process has ended. Run builds one quoted command line from the program's name
 * and the arguments, after a pass of Reap that closes the handles of finished processes. The
 * destructor waits about two seconds for the others, then closes their handles too.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include "model/file_path.h"
#include "monitor/alarm_program.h"
#include "monitor/command_line_win.h"

namespace tessaro {

namespace {

std::wstring Wide(const std::string& text) {
    return PathOfName(text).native();
}

std::string LastErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so it must be released with LocalFree. A length of 0 means no text was found for
    // the code.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", which fits at the end of a one-line message.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "error " + std::to_string(code);
    return NameOfPath(std::filesystem::path(text));
}

}  // namespace

AlarmProgram::AlarmProgram(std::string program) : program_(std::move(program)) {}

AlarmProgram::~AlarmProgram() {
    Reap(2000);
    // Those still running go on by themselves; only our handles to them end here.
    for (const std::intptr_t h : running_)
        ::CloseHandle(reinterpret_cast<HANDLE>(h));
}

bool AlarmProgram::Run(const std::vector<std::string>& args, std::string& error) {
    Reap(0);
    std::vector<std::wstring> words{Wide(program_)};
    for (const std::string& a : args)
        words.push_back(Wide(a));
    // Kept in a modifiable string because CreateProcessW may write into the command line it is
    // given.
    std::wstring line = CommandLineOf(words);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // No application name: Windows finds the program on PATH (adding .exe) from the quoted first
    // word, the way posix_spawnp does on POSIX; no command interpreter is involved.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &process)) {
        error = "The alarm program " + program_ +
                " cannot be started: " + LastErrorText(::GetLastError());
        return false;
    }
    ::CloseHandle(process.hThread);
    // The process handle stays open, unlike the thread's, because Reap needs it to see when the
    // program ends.
    running_.push_back(reinterpret_cast<std::intptr_t>(process.hProcess));
    return true;
}

int AlarmProgram::Reap(int waitMs) {
    for (int waited = 0;; waited += 50) {
        for (auto it = running_.begin(); it != running_.end();) {
            const HANDLE h = reinterpret_cast<HANDLE>(*it);
            // A timeout of 0 only polls. Any result but WAIT_TIMEOUT, a failed wait included,
            // drops the entry.
            if (::WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
                ++it;
            } else {
                ::CloseHandle(h);
                it = running_.erase(it);
            }
        }
        // With waitMs 0 this leaves after one pass without sleeping; with 2000 it sleeps at most
        // 40 times.
        if (running_.empty() || waited >= waitMs)
            break;
        ::Sleep(50);
    }
    return static_cast<int>(running_.size());
}

}  // namespace tessaro
