#include <gtest/gtest.h>

#include "monitor/monitor_config.h"

namespace tessaro {
namespace {

TEST(MonitorConfig, KeysAndValuesInFileOrder) {
    const MonitorConfig c = ParseMonitorConfig(
        "# the north fence\n\ninterval = 2\n  high=85.5  \r\nexec = /usr/local/bin/page me; now\n"
        "mqtt = mqtt://monitor@127.0.0.1/site\n");
    ASSERT_TRUE(c.error.empty()) << c.error;
    ASSERT_EQ(c.entries.size(), 4u);
    EXPECT_EQ(c.entries[0], (std::pair<std::string, std::string>{"interval", "2"}));
    EXPECT_EQ(c.entries[1].second, "85.5");
    // Taken as it stands: nothing is split or run here.
    EXPECT_EQ(c.entries[2].second, "/usr/local/bin/page me; now");
}

TEST(MonitorConfig, RefusedFilesSayWhichLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"interval 2\n", "line 1: expected key = value"},
        {"# ok\nsimulate = both\n", "line 2: unknown key 'simulate'"},
        {"high =\n", "line 1: 'high' has no value"},
        {"csv = a\x1b[2Jb\n", "line 1: a control character"},
        {"=5\n", "line 1: unknown key ''"},
    };
    for (const Case& c : cases) {
        const MonitorConfig config = ParseMonitorConfig(c.text);
        EXPECT_EQ(config.error, c.error) << c.text;
        EXPECT_TRUE(config.entries.empty());
    }
    EXPECT_NE(ParseMonitorConfig(std::string(2000, '\n') + "x").error, "");
    EXPECT_NE(ParseMonitorConfig("csv = " + std::string(5000, 'a')).error, "");
}

}  // namespace
}  // namespace tessaro
