// The alarm program's arguments reach it as they were given: the command line is read back by
// the system's own parser, so a test name with quotes or backslashes cannot split or merge.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/command_line_win.h"

namespace tessaro {
namespace {

std::vector<std::wstring> ReadBack(const std::wstring& line) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> out;
    if (words == nullptr)
        return out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(words[i]);
    ::LocalFree(words);
    return out;
}

TEST(AlarmCommandLine, EveryArgumentComesBackAsItWas) {
    const std::vector<std::vector<std::wstring>> cases = {
        {L"alarm.exe", L"high", L"94.5"},
        {L"C:\\Program Files\\Alarm\\alarm.exe", L"a test name", L""},
        {L"alarm.exe", L"say \"hi\"", L"\"", L"\\\"", L"end\\"},
        {L"alarm.exe", L"C:\\dir with space\\", L"\\\\server\\share", L"a\\\\b"},
        {L"alarm.exe", L"& del x", L"| more", L"%PATH%", L"tab\there", L"Büro 测试"},
    };
    for (const auto& args : cases) {
        const std::wstring line = CommandLineOf(args);
        EXPECT_EQ(ReadBack(line), args) << std::string(line.begin(), line.end());
    }
}

TEST(AlarmCommandLine, PlainWordsAreNotQuoted) {
    EXPECT_EQ(CommandLineOf({L"alarm.exe", L"high", L"94.5"}), L"alarm.exe high 94.5");
}

}  // namespace
}  // namespace tessaro
