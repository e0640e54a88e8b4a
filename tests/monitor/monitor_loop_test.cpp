#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "link/clock.h"
#include "monitor/monitor_loop.h"
#include "monitor/reading_log.h"

namespace tessaro {
namespace {

// A meter whose level and presence follow a script of the seconds since the start.
class ScriptedSource final : public ReadingSource {
public:
    ScriptedSource(ManualClock& clock, std::function<std::optional<double>(double)> level)
        : clock_(clock), start_(clock.TickMs()), level_(std::move(level)) {}
    Poll Take() override {
        const double t = static_cast<std::uint32_t>(clock_.TickMs() - start_) / 1000.0;
        Poll poll;
        if (const auto v = level_(t)) {
            LiveReading r;
            r.value = *v;
            r.unit = "dB";
            r.meterLimits.high = 85;
            r.meterLimits.low = 30;
            poll.reading = r;
        } else {
            poll.failure = "the meter is not attached";
        }
        return poll;
    }

private:
    ManualClock& clock_;
    std::uint32_t start_;
    std::function<std::optional<double>(double)> level_;
};

class Recorder final : public MonitorOutput {
public:
    void OnReading(std::time_t, const LiveReading&) override { ++readings; }
    void OnAlarm(std::time_t t, const AlarmEvent& e, const LiveReading&) override {
        events.push_back(std::to_string(t) + " " + std::string(AlarmWhatText(e.what)) + " " +
                         std::string(AlarmSideText(e.side)));
    }
    void OnEvent(std::time_t t, const std::string& text) override {
        events.push_back(std::to_string(t) + " " + text);
    }
    long long readings = 0;
    std::vector<std::string> events;
};

TEST(MonitorLoop, TakesTheMetersLimitsAndReportsGapsOnce) {
    ManualClock clock(1000);
    // 0-19 s at 90 dB, 20-29 s unplugged, then 60 dB.
    ScriptedSource source(clock, [](double t) -> std::optional<double> {
        if (t < 20)
            return 90;
        if (t < 30)
            return std::nullopt;
        return 60;
    });
    Recorder out;
    MonitorSettings settings;
    settings.intervalSeconds = 1;
    settings.limits.holdSeconds = 10;
    settings.durationMs = 40'000;
    MonitorLoop loop(clock, source, out, settings);
    loop.Run({});
    EXPECT_EQ(loop.Polls(), 40);
    EXPECT_EQ(out.readings, 30);
    EXPECT_EQ(out.events, (std::vector<std::string>{
                              "1011 raised high",
                              "1020 No reading: the meter is not attached",
                              "1030 Readings again",
                              "1030 cleared high",
                          }));
}

TEST(MonitorLoop, UserLimitsWinAndASideCanBeLeftOut) {
    ManualClock clock(0);
    ScriptedSource source(clock, [](double) { return std::optional<double>(20); });
    Recorder out;
    MonitorSettings settings;
    settings.limits.high = 10;  // below the level: raised
    settings.limits.holdSeconds = 0;
    settings.limitsFromMeter = false;  // no low limit at all, though the meter has 30
    settings.durationMs = 3000;
    MonitorLoop loop(clock, source, out, settings);
    loop.Run({});
    EXPECT_EQ(out.events, (std::vector<std::string>{"0 raised high"}));
}

TEST(MonitorLoop, StopsWhenAskedBetweenPolls) {
    ManualClock clock(0);
    ScriptedSource source(clock, [](double) { return std::optional<double>(50); });
    Recorder out;
    MonitorSettings settings;
    settings.intervalSeconds = 10;
    MonitorLoop loop(clock, source, out, settings);
    int checks = 0;
    loop.Run([&] { return ++checks > 25; });
    // 25 checks at 100 ms steps: polls at 0 s and 10 s only... and the stop came within 100 ms.
    EXPECT_EQ(loop.Polls(), 1);
    EXPECT_LE(clock.SleptMs(), 2500u);
}

int OpenHandles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr)
            ++n;
        closedir(d);
    }
    return n;
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Thirty days at one reading a second on the manual clock, with a meter that goes away for an
// hour every day and alarms every few hours, logged to a CSV file: the handles and the memory
// stay where they were, and the log grows by its lines only.
TEST(MonitorLoop, ThirtyDaysAtOneSecondKeepMemoryHandlesAndLogBounded) {
    test::TempFolder folder;
    ManualClock clock(1'700'000'000);
    ScriptedSource source(clock, [](double t) -> std::optional<double> {
        const long long s = static_cast<long long>(t);
        if (s % 86400 >= 3600 && s % 86400 < 7200)
            return std::nullopt;  // unplugged
        return s % 14400 < 600 ? 95.0 : 55.0;
    });
    class LogOutput final : public MonitorOutput {
    public:
        explicit LogOutput(ReadingLog& log) : log_(log) {}
        void OnReading(std::time_t t, const LiveReading& r) override {
            std::string e;
            ok = log_.Reading(t, r.value, 1, r.unit, e) && ok;
        }
        void OnAlarm(std::time_t t, const AlarmEvent&, const LiveReading&) override {
            std::string e;
            ++alarms;
            ok = log_.Event(t, "alarm", e) && ok;
        }
        void OnEvent(std::time_t t, const std::string& text) override {
            std::string e;
            ++gaps;
            ok = log_.Event(t, text, e) && ok;
        }
        bool ok = true;
        int alarms = 0;
        int gaps = 0;

    private:
        ReadingLog& log_;
    };
    ReadingLog log;
    log.SetSyncSeconds(1 << 30);  // the soak measures the loop, not the disk's fsync
    std::string error;
    ASSERT_TRUE(log.Open(folder.path() / "soak.csv", error)) << error;
    LogOutput out(log);
    MonitorSettings settings;
    settings.limits.holdSeconds = 10;
    MonitorLoop loop(clock, source, out, settings);

    // A first day warms up the allocator's pools, then the rest is measured against it.
    const int handlesBefore = OpenHandles();
    loop.Run([&] { return loop.Polls() == 86400; });
    const long residentAfterADay = ResidentKb();
    loop.Run([&] { return loop.Polls() == 30LL * 86400; });
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(loop.Polls(), 30LL * 86400);
    EXPECT_EQ(loop.Readings(), 30LL * (86400 - 3600));
    EXPECT_EQ(OpenHandles(), handlesBefore);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine (hundreds of MB): only a plain build
    // shows what the loop itself holds on to.
    EXPECT_LT(ResidentKb() - residentAfterADay, 4 * 1024) << "kB grown after the first day";
#else
    (void)residentAfterADay;
#endif
    // Six alarms raised and cleared a day, one gap begun and ended a day.
    EXPECT_EQ(out.gaps, 60);
    EXPECT_EQ(out.alarms, 30 * 12);
    std::string ignored;
    ASSERT_TRUE(log.Sync(ignored));
    const auto size = std::filesystem::file_size(folder.path() / "soak.csv");
    EXPECT_LT(size, 30u * 86400u * 32u) << "bytes for 30 days";
}

}  // namespace
}  // namespace tessaro
