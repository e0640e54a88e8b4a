#include "monitor/command_line_win.h"

namespace tessaro {

namespace {

// Spaces and quotes stay inside the argument; backslashes count only before a quote or the end,
// where they are doubled. No shell sees the line, so nothing else in it has a meaning.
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

}  // namespace

std::wstring CommandLineOf(const std::vector<std::wstring>& args) {
    std::wstring line;
    for (const std::wstring& a : args)
        AppendQuoted(line, a);
    return line;
}

}  // namespace tessaro
