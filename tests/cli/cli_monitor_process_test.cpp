// tessaro-cli monitor as its own process against tessaro-meter-sim and a mosquitto broker, as
// it runs unattended: the simulator goes away and comes back, the broker restarts, and SIGTERM
// ends the run with everything written.
#include <gmock/gmock.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../support/child_process.h"
#include "../support/mqtt_broker.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

bool WaitUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class CliMonitorProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(test::kBroker)) {
            if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
                FAIL() << "mosquitto is not installed (scripts/setup-env.sh installs it)";
            GTEST_SKIP() << "mosquitto is not installed";
        }
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern = (fs::path(runtime ? runtime : "/tmp") / "monitor-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        socket_ = folder_ / "meters.sock";
    }
    void TearDown() override {
        simulator_.reset();
        fs::remove_all(folder_);
    }
    void StartSimulator() {
        fs::remove(socket_);
        simulator_ = std::make_unique<test::ChildProcess>(
            folder_, std::vector<std::string>{TESSARO_METER_SIM, "--socket", socket_.string(),
                                              "--meter", "sound"});
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket_); }));
    }

    fs::path folder_;
    fs::path socket_;
    std::unique_ptr<test::ChildProcess> simulator_;
};

TEST_F(CliMonitorProcessTest, SurvivesAnUnplugAndABrokerRestartAndEndsCleanlyOnSigterm) {
    const int port = test::FreePort();
    auto broker = std::make_unique<test::Broker>(folder_, port, false);
    ASSERT_TRUE(broker->Up());
    StartSimulator();
    test::Subscriber sub(port);
    const fs::path csv = folder_ / "live.csv";
    test::ChildProcess monitor(
        folder_,
        {TESSARO_CLI, "--hid", "unix:" + socket_.string(), "monitor", "--interval", "0.2", "--csv",
         csv.string(), "--mqtt", "mqtt://127.0.0.1:" + std::to_string(port) + "/site"});
    auto levelSeen = [&](const char* what) {
        return [&sub, what] {
            return sub.WaitFor(
                "site/SND1000000/level",
                [what](const std::string& p) { return p.find(what) != std::string::npos; }, 100);
        };
    };
    // The simulated sound meter's serial number.
    ASSERT_TRUE(WaitUntil(levelSeen("\"unit\":\"dB\""))) << monitor.Err();
    EXPECT_TRUE(sub.WaitFor("site/SND1000000/availability",
                            [](const std::string& p) { return p == "online"; }));

    // The meter goes away (its simulator ends) and comes back at the same place.
    simulator_.reset();
    ASSERT_TRUE(WaitUntil([&] { return monitor.Err().find("No reading: ") != std::string::npos; }))
        << monitor.Err();
    StartSimulator();
    ASSERT_TRUE(WaitUntil([&] {
        return monitor.Err().find("Readings again") != std::string::npos;
    })) << monitor.Err();

    // The broker restarts; logging goes on meanwhile and MQTT follows when it is back.
    broker.reset();
    const std::size_t before = Count(test::Slurp(csv), ",dB,");
    ASSERT_TRUE(WaitUntil([&] { return Count(test::Slurp(csv), ",dB,") > before + 5; }));
    broker = std::make_unique<test::Broker>(folder_, port, false);
    test::Subscriber again(port);
    EXPECT_TRUE(again.WaitFor(
        "site/SND1000000/availability", [](const std::string& p) { return p == "online"; }, 40000))
        << monitor.Err();

    monitor.Signal(SIGTERM);
    EXPECT_EQ(monitor.Wait(), 0) << monitor.Err();
    const std::string log = test::Slurp(csv);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n') << "the last line is whole";
    EXPECT_THAT(log, HasSubstr("No reading: "));
    EXPECT_THAT(log, HasSubstr(",,,Readings again\n"));
    EXPECT_THAT(monitor.Err(), HasSubstr("MQTT: connected again"));
    EXPECT_TRUE(again.WaitFor("site/SND1000000/availability",
                              [](const std::string& p) { return p == "offline"; }));
}

// A monitor killed without a word is shown offline by its last will, and its log is whole up to
// its last line.
TEST_F(CliMonitorProcessTest, AKilledMonitorIsShownOfflineByItsLastWill) {
    const int port = test::FreePort();
    test::Broker broker(folder_, port, false);
    ASSERT_TRUE(broker.Up());
    StartSimulator();
    test::Subscriber sub(port);
    const fs::path csv = folder_ / "live.csv";
    test::ChildProcess monitor(
        folder_, {TESSARO_CLI, "--hid", "unix:" + socket_.string(), "monitor", "--interval", "0.2",
                  "--csv", csv.string(), "--mqtt", "mqtt://127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(sub.WaitFor(
        "tessaro/SND1000000/availability", [](const std::string& p) { return p == "online"; },
        20000))
        << monitor.Err();
    ASSERT_TRUE(WaitUntil([&] { return Count(test::Slurp(csv), ",dB,") >= 3; }));
    monitor.Signal(SIGKILL);
    EXPECT_EQ(monitor.Wait(), 128 + SIGKILL);
    EXPECT_TRUE(sub.WaitFor(
        "tessaro/SND1000000/availability", [](const std::string& p) { return p == "offline"; },
        10000));
    const std::string log = test::Slurp(csv);
    EXPECT_EQ(log.back(), '\n') << "every line the monitor wrote is whole";
}

}  // namespace
}  // namespace tessaro
