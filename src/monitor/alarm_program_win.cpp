#include <windows.h>

#include <filesystem>
#include <string>

#include "model/file_path.h"
#include "monitor/alarm_program.h"

namespace tessaro {

namespace {

std::wstring Wide(const std::string& text) {
    return PathOfName(text).native();
}

// Quotes one argument so that the program's C runtime (CommandLineToArgvW's rules) hands it back
// unchanged: spaces and quotes stay inside the argument, backslashes before a quote or the end
// are doubled. No shell sees the line, so nothing else in it has a meaning.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty())
        line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

std::string LastErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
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
    std::wstring line;
    AppendQuoted(line, Wide(program_));
    for (const std::string& a : args)
        AppendQuoted(line, Wide(a));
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
    running_.push_back(reinterpret_cast<std::intptr_t>(process.hProcess));
    return true;
}

int AlarmProgram::Reap(int waitMs) {
    for (int waited = 0;; waited += 50) {
        for (auto it = running_.begin(); it != running_.end();) {
            const HANDLE h = reinterpret_cast<HANDLE>(*it);
            if (::WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
                ++it;
            } else {
                ::CloseHandle(h);
                it = running_.erase(it);
            }
        }
        if (running_.empty() || waited >= waitMs)
            break;
        ::Sleep(50);
    }
    return static_cast<int>(running_.size());
}

}  // namespace tessaro
