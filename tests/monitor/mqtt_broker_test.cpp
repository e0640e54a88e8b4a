// The publisher against a real mosquitto broker, started by the test on a loopback port.
#include <gtest/gtest.h>

#include <mosquitto.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "../support/mqtt_broker.h"
#include "../support/temp_folder.h"
#include "monitor/mqtt_publisher.h"

namespace tessaro {
namespace {

using test::Broker;
using test::FreePort;
using test::kBroker;
using test::Subscriber;

bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// Each test gets its own folder and port, and its body runs only when the mosquitto program at
// kBroker exists.
class MqttBrokerTest : public ::testing::Test {
protected:
    // With CI set to "true" a missing broker fails the test, so a build machine cannot pass by
    // skipping it; elsewhere the test is skipped. Both macros return from SetUp at once, so port_
    // stays 0 and the test body does not run.
    void SetUp() override {
        if (!std::filesystem::exists(kBroker)) {
            if (std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true")
                FAIL() << "mosquitto is not installed (scripts/setup-env.sh installs it)";
            GTEST_SKIP() << "mosquitto is not installed: the broker tests need it";
        }
        // The port is picked once per test and kept, because a publisher is given its address at
        // the start and a second broker must come up at that same address.
        port_ = FreePort();
    }
    MqttUrl Url() const {
        MqttUrl url;
        url.host = "127.0.0.1";
        url.port = static_cast<std::uint16_t>(port_);
        return url;
    }
    // The serial number holds '/' and '+' on purpose: MQTT uses them as the topic level separator
    // and the single-level wildcard. The topics expected below carry "SN10_00_1", with both turned
    // into '_'.
    static MqttPublisher::Identity Meter() { return {"SN10/00+1", "RXA-120 Sound", "dB", "A"}; }

    test::TempFolder folder_;
    int port_ = 0;
};

TEST_F(MqttBrokerTest, ReadingsAlarmsAvailabilityAndDiscoveryReachTheBroker) {
    Broker broker(folder_.path(), port_, false);
    ASSERT_TRUE(broker.Up());
    Subscriber sub(port_);
    std::string error;
    auto pub = MqttPublisher::Start(Url(), Meter(), "", error);
    ASSERT_TRUE(pub) << error;
    // The serial number's '/' and '+' cannot open other topics.
    EXPECT_EQ(pub->Topic("level"), "tessaro/SN10_00_1/level");
    // Waiting for "online" first means the later checks start from a publisher that has reached
    // the broker.
    ASSERT_TRUE(sub.WaitFor("tessaro/SN10_00_1/availability",
                            [](const std::string& p) { return p == "online"; }));
    // The state topic announced here must be the very topic the readings go to, or Home Assistant
    // would listen where nothing arrives.
    ASSERT_TRUE(sub.WaitFor("homeassistant/sensor/tessaro_SN10_00_1/config", [](const auto& p) {
        return Contains(p, "\"state_topic\":\"tessaro/SN10_00_1/level\"") &&
               Contains(p, "\"unit_of_measurement\":\"dB\"") &&
               Contains(p, "\"device_class\":\"sound_pressure\"");
    }));
    // As Unix time, 1700000000 falls in November 2023, so the text of the time must begin with
    // "20". Matching no more than that keeps the check independent of the time zone.
    pub->PublishReading(1700000000, 72.44);
    EXPECT_TRUE(sub.WaitFor("tessaro/SN10_00_1/level", [](const auto& p) {
        return Contains(p, "\"value\":72.4") && Contains(p, "\"unit\":\"dB\"") &&
               Contains(p, "\"weighting\":\"A\"") && Contains(p, "\"time\":\"20");
    })) << sub.Last("tessaro/SN10_00_1/level");
    // The limit is set as the whole number 85 and must still be sent with one decimal, as 85.0.
    AlarmEvent e;
    e.what = AlarmEvent::What::Raised;
    e.side = AlarmSide::High;
    e.value = 91.2;
    e.limit = 85;
    pub->PublishAlarm(e, 1700000010);
    EXPECT_TRUE(sub.WaitFor("tessaro/SN10_00_1/alarm", [](const auto& p) {
        return Contains(p, "\"event\":\"raised\"") && Contains(p, "\"side\":\"high\"") &&
               Contains(p, "\"limit\":85.0");
    }));
    const auto messages = pub->TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(Contains(messages.front(), "connected to 127.0.0.1"));
    // A clean end says offline.
    pub.reset();
    // The same topic has already carried "online", so the predicate waits for the new payload and
    // not just for a message. The broker is declared before the publisher and is still running
    // here, so it can pass the farewell on.
    EXPECT_TRUE(sub.WaitFor("tessaro/SN10_00_1/availability",
                            [](const std::string& p) { return p == "offline"; }));
}

// The publisher starts before there is a broker, so Start must succeed without a connection and
// leave the connecting for later. The test then goes through down, up, killed and up again on one
// port with one publisher.
TEST_F(MqttBrokerTest, ABrokerThatIsDownAndComesBackIsConnectedAgain) {
    std::string error;
    auto pub = MqttPublisher::Start(Url(), Meter(), "", error);
    ASSERT_TRUE(pub) << error;
    // Nothing listens: readings are dropped, nothing blocks or throws.
    for (int i = 0; i < 3; ++i)
        pub->PublishReading(1700000000 + i, 50);
    EXPECT_FALSE(pub->Connected());
    {
        Broker broker(folder_.path(), port_, false);
        ASSERT_TRUE(broker.Up());
        Subscriber sub(port_);
        // The limit is raised to 20000, and to 40000 after the kill, because the publisher
        // connects again in its own time and not at the moment the broker comes up.
        ASSERT_TRUE(sub.WaitFor(
            "tessaro/SN10_00_1/availability", [](const std::string& p) { return p == "online"; },
            20000));
        // Killing the broker while the publisher is connected produces the "lost" message that is
        // looked for at the end.
        broker.Kill();
    }
    Broker again(folder_.path(), port_, false);
    Subscriber sub(port_);
    ASSERT_TRUE(sub.WaitFor(
        "tessaro/SN10_00_1/availability", [](const std::string& p) { return p == "online"; },
        40000));
    // The value differs from the 50 published while nothing was listening, so a match can only be
    // this reading.
    pub->PublishReading(1700000100, 61.0);
    EXPECT_TRUE(sub.WaitFor("tessaro/SN10_00_1/level",
                            [](const auto& p) { return Contains(p, "\"value\":61.0"); }));
    // Both flags are gathered in one pass over a single TakeMessages call, in whatever order and
    // among whatever other messages the texts appear.
    bool lost = false;
    bool again_ = false;
    for (const std::string& m : pub->TakeMessages()) {
        lost = lost || Contains(m, "lost");
        again_ = again_ || Contains(m, "connected again");
    }
    EXPECT_TRUE(lost);
    EXPECT_TRUE(again_);
}

// The broker is started with its last argument true and here expects a login. A wrong password
// does not make Start fail: the refusal comes from the broker afterwards and is reported through
// TakeMessages.
TEST_F(MqttBrokerTest, ARefusedLoginIsSaidInPlainWords) {
    Broker broker(folder_.path(), port_, true);
    ASSERT_TRUE(broker.Up());
    MqttUrl url = Url();
    url.user = "meter";
    std::string error;
    auto wrong = MqttPublisher::Start(url, Meter(), "wrong", error);
    ASSERT_TRUE(wrong) << error;
    bool refused = false;
    // Polls up to 100 times with 50 ms between, about 5 seconds at most, and stops at the first
    // message that says "refused".
    for (int i = 0; i < 100 && !refused; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& m : wrong->TakeMessages())
            refused = refused || Contains(m, "refused");
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(wrong->Connected());
    // Only the password differs from the first publisher, so the connection that succeeds here is
    // owed to it alone.
    auto right = MqttPublisher::Start(url, Meter(), "right", error);
    ASSERT_TRUE(right) << error;
    for (int i = 0; i < 100 && !right->Connected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(right->Connected());
}

}  // namespace
}  // namespace tessaro
