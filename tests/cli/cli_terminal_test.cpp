// tessaro-cli info with its standard output on a terminal (a pseudo-terminal here) and on a file:
// texts of a record file reach a terminal with their control characters escaped.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../support/child_process.h"
#include "cli/terminal.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_file.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A title change (OSC 0), a colour (CSI) and a C1 CSI in one test name of 18 code units.
const std::u16string kHostileName = u"\x1B]0;pwn\x07\x1B[31mred\u009BK";

class CliTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cli-tty-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        MeterParam param;
        param.SetTestName(kHostileName);
        param.SetSerialNumber("SN\x1B[2J");
        param.SetIntervalValue(1);
        param.SetStartTime(1'700'000'000);
        param.SetTestRecords(2);
        std::vector<std::uint8_t> buffer(96 + 2 * 2);
        std::copy(param.bytes.begin(), param.bytes.end(), buffer.begin() + 8);
        record_ = folder_ / "hostile.TRec";
        ASSERT_TRUE(WriteRecordFile(kDeviceTypeSound, buffer, record_));
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    fs::path record_;
};

// Everything a pseudo-terminal's master side has to read now.
std::string Drain(int master) {
    std::string text;
    char chunk[4096];
    for (int idle = 0; idle < 20;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n > 0) {
            text.append(chunk, static_cast<std::size_t>(n));
            idle = 0;
        } else {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return text;
}

TEST_F(CliTerminalTest, InfoEscapesControlCharactersOnATerminalOnly) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slavePath = ::ptsname(master);
    // Held open here too, so what the child wrote stays readable after it ended.
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    test::ChildSetup onTerminal;
    onTerminal.stdoutPath = slavePath;
    test::ChildProcess child(folder_, {TESSARO_CLI, "info", record_.string()}, onTerminal);
    EXPECT_EQ(child.Wait(), 0) << child.Err();
    const std::string shown = Drain(master);
    ::close(slave);
    ::close(master);
    EXPECT_THAT(shown, HasSubstr("Test Name,\\x1B]0;pwn\\x07\\x1B[31mred\\u009BK\r\n"));
    EXPECT_THAT(shown, HasSubstr("Serial Number,SN\\x1B[2J"));
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;

    // A file (or a pipe) gets the texts as they are: a script reads the record's own bytes.
    const auto r = test::RunChild(folder_, {TESSARO_CLI, "info", record_.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Test Name,\x1B]0;pwn\x07\x1B[31mred\xC2\x9BK\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("\\x1B")));
}

TEST(ShownOnTerminal, EscapesControlsAndReorderingMarksOnly) {
    const struct {
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        {u"Hall, east", u"Hall, east"},
        {u"a\tb\nc\rd", u"a\\x09b\\x0Ac\\x0Dd"},
        {std::u16string(u"nul\0end", 7), u"nul\\x00end"},
        {u"del\x7F", u"del\\x7F"},
        {u"c1\u0085\u009F", u"c1\\u0085\\u009F"},
        {u"abc\u202Etxt.exe", u"abc\\u202Etxt.exe"},
        {u"\u2066x\u2069", u"\\u2066x\\u2069"},
        {u"Pr\u00fcf \u6d4b \u00A0", u"Pr\u00fcf \u6d4b \u00A0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::ShownOnTerminal(c.text), c.shown);
}

}  // namespace
}  // namespace tessaro
