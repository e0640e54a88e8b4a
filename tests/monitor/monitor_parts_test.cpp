#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/temp_folder.h"
#include "monitor/alarm_program.h"
#include "monitor/json_text.h"
#include "monitor/mqtt_url.h"
#include "monitor/reading_log.h"

namespace tessaro {
namespace {

TEST(MqttUrl, TableOfAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
        const char* user;
        const char* prefix;
        bool tls;
    };
    const Case cases[] = {
        {"mqtt://localhost", true, "localhost", 1883, "", "tessaro", false},
        {"mqtt://127.0.0.1:18830", true, "127.0.0.1", 18830, "", "tessaro", false},
        {"mqtts://broker.example.org", true, "broker.example.org", 8883, "", "tessaro", true},
        {"mqtt://monitor@10.0.0.5:1884/site/north", true, "10.0.0.5", 1884, "monitor", "site/north",
         false},
        {"mqtt://[::1]:1883", true, "::1", 1883, "", "tessaro", false},
        {"mqtt://host/", true, "host", 1883, "", "tessaro", false},
        // A password in the address shows in process lists: refused.
        {"mqtt://user:secret@host", false, "", 0, "", "", false},
        {"mqtt://host:0", false, "", 0, "", "", false},
        {"mqtt://host:65536", false, "", 0, "", "", false},
        {"mqtt://host:12x", false, "", 0, "", "", false},
        {"mqtt://", false, "", 0, "", "", false},
        {"mqtt://ho st", false, "", 0, "", "", false},
        {"mqtt://host/a/#", false, "", 0, "", "", false},
        {"mqtt://host/a//b", false, "", 0, "", "", false},
        {"mqtt://host/a\nb", false, "", 0, "", "", false},
        {"http://host", false, "", 0, "", "", false},
        {"mqtt://@host", false, "", 0, "", "", false},
    };
    for (const Case& c : cases) {
        const MqttUrlResult r = ParseMqttUrl(c.text);
        ASSERT_EQ(r.url.has_value(), c.ok) << c.text << ": " << r.error;
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(r.url->host, c.host) << c.text;
        EXPECT_EQ(r.url->port, c.port) << c.text;
        EXPECT_EQ(r.url->user, c.user) << c.text;
        EXPECT_EQ(r.url->topicPrefix, c.prefix) << c.text;
        EXPECT_EQ(r.url->tls, c.tls) << c.text;
    }
    EXPECT_NE(ParseMqttUrl("mqtt://u:p@h").error.find("TESSARO_MQTT_PASSWORD"), std::string::npos);
}

TEST(MqttUrl, TopicLevelsCannotCarryWildcardsOrSeparators) {
    EXPECT_EQ(TopicLevel("SN1000001"), "SN1000001");
    EXPECT_EQ(TopicLevel("a/b+c#d"), "a_b_c_d");
    EXPECT_EQ(TopicLevel(std::string("x\0y", 3)), "x_y");
    EXPECT_EQ(TopicLevel(""), "_");
}

TEST(JsonText, StringsAreValidJsonWhateverTheBytes) {
    EXPECT_EQ(JsonString("plain"), "\"plain\"");
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("\x1b[2J\n"), "\"\\u001b[2J\\n\"");
    EXPECT_EQ(JsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    // Not UTF-8: a lone byte, an overlong form, a surrogate, a cut sequence.
    EXPECT_EQ(JsonString("caf\xE9"), "\"caf\\ufffd\"");
    EXPECT_EQ(JsonString("\xC0\xAF"), "\"\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xED\xA0\x80"), "\"\\ufffd\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xE2\x82"), "\"\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonNumber(72.45, 1), "72.5");
    EXPECT_EQ(JsonNumber(std::nan(""), 1), "null");
}

TEST(ReadingLog, ContinuesAFileAndWritesItsHeaderOnce) {
    test::TempFolder folder;
    const auto path = folder.path() / "live.csv";
    std::string error;
    {
        ReadingLog log;
        ASSERT_TRUE(log.Open(path, error)) << error;
        ASSERT_TRUE(log.Reading(1700000000, 72.44, 1, "dB", error));
        ASSERT_TRUE(log.Event(1700000001, "No reading: the meter is \"gone\", again", error));
    }
    {
        ReadingLog log;
        ASSERT_TRUE(log.Open(path, error)) << error;
        ASSERT_TRUE(log.Reading(1700000002, 456, 0, "Lux", error));
    }
    const std::string text = test::Slurp(path);
    EXPECT_EQ(text.find("Time,Reading,Unit,Event\n"), 0u);
    EXPECT_EQ(text.find("Time,Reading", 1), std::string::npos);
    EXPECT_NE(text.find(",72.4,dB,\n"), std::string::npos);
    EXPECT_NE(text.find(",,,\"No reading: the meter is \"\"gone\"\", again\"\n"),
              std::string::npos);
    EXPECT_NE(text.find(",456,Lux,\n"), std::string::npos);
}

TEST(ReadingLog, AFullDiskIsSaidAndNotFatal) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ReadingLog log;
    std::string error;
    // /dev/full takes the open and refuses every write, as a full disk does.
    if (!log.Open("/dev/full", error)) {
        EXPECT_NE(error.find("Can not be saved"), std::string::npos);
        return;
    }
    EXPECT_FALSE(log.Reading(1700000000, 1, 1, "dB", error));
    EXPECT_NE(error.find("Can not be saved"), std::string::npos) << error;
}

TEST(ReadingLog, AFolderThatCannotTakeTheFileIsSaid) {
    ReadingLog log;
    std::string error;
    EXPECT_FALSE(log.Open("/nonexistent-folder/live.csv", error));
    EXPECT_NE(error.find("/nonexistent-folder/live.csv"), std::string::npos);
}

TEST(AlarmProgram, GetsTheValuesAsSeparateArgumentsAndNoShell) {
    test::TempFolder folder;
    const auto script = folder.path() / "record-args";
    const auto out = folder.path() / "args.txt";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" << out.string()
          << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    AlarmProgram program(script.string());
    std::string error;
    const auto witness = folder.path() / "pwned";
    ASSERT_TRUE(
        program.Run({"raised", "high", "$(touch " + witness.string() + ")", "a b; c", ""}, error))
        << error;
    EXPECT_EQ(program.Reap(5000), 0);
    EXPECT_EQ(test::Slurp(out),
              "[raised]\n[high]\n[$(touch " + witness.string() + ")]\n[a b; c]\n[]\n");
    EXPECT_FALSE(std::filesystem::exists(witness));
}

TEST(AlarmProgram, AProgramThatCannotStartIsSaid) {
    AlarmProgram program("/nonexistent/alarm-program");
    std::string error;
    EXPECT_FALSE(program.Run({"raised"}, error));
    EXPECT_NE(error.find("/nonexistent/alarm-program"), std::string::npos);
}

}  // namespace
}  // namespace tessaro
