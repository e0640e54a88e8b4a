/*
 * Feeds a LiveMonitor made-up readings on a made-up millisecond tick, so that holds of many
 * seconds are checked without waiting. Each reading carries its own limits; the monitor adds it to
 * the series and judges the alarm against the limits and the hold. The tests then look at the
 * event signal, the notifier's summaries and the series.
 */
#include <gtest/gtest.h>

#include "app/desktop_notifier.h"
#include "app/live_monitor.h"

namespace tessaro {
namespace {

class CountingNotifier final : public DesktopNotifier {
public:
    explicit CountingNotifier(QStringList& shown) : shown_(shown) {}
    bool Notify(const QString& summary, const QString&) override {
        shown_ << summary;
        return true;
    }

private:
    QStringList& shown_;
};

LiveReading Reading(double value, const char* unit = "dB") {
    LiveReading r;
    r.value = value;
    r.unit = unit;
    r.meterLimits.low = 30;
    r.meterLimits.high = 85;
    return r;
}

TEST(LiveMonitor, AnAlarmNotifiesOnceWhenRaisedAndOnceWhenCleared) {
    QStringList shown;
    LiveMonitor monitor(std::make_unique<CountingNotifier>(shown));
    int events = 0;
    QObject::connect(&monitor, &LiveMonitor::AlarmEventRaised, [&] { ++events; });
    // The level is above 85 from t = 5 to t = 24 and at 60 for the last five readings, which gives
    // one raise and one clear.
    for (int t = 0; t < 30; ++t)
        monitor.TakeReading(1000 + t, t * 1000LL, Reading(t < 5 || t >= 25 ? 60 : 92.3));
    ASSERT_EQ(events, 2);
    EXPECT_EQ(shown,
              (QStringList{"High alarm: 92.3 dB above 85.0 dB", "High alarm cleared: 60.0 dB"}));
    EXPECT_EQ(monitor.Series().Size(), 30u);
    EXPECT_FALSE(monitor.AlarmRaised());
}

TEST(LiveMonitor, GapsBreakTheSeriesAndRestartTheHold) {
    LiveMonitor monitor(nullptr);
    for (int t = 0; t < 8; ++t)
        monitor.TakeReading(t, t * 1000LL, Reading(95));
    // The gap leaves two high runs of only 7 s each, and it takes a place in the series itself: 8
    // + 1 + 8 = 17.
    monitor.TakeGap(8);
    for (int t = 20; t < 28; ++t)
        monitor.TakeReading(t, t * 1000LL, Reading(95));
    EXPECT_FALSE(monitor.AlarmRaised());
    EXPECT_EQ(monitor.Series().Size(), 17u);
}

TEST(LiveMonitor, UserLimitsReplaceTheMetersAndAUnitChangeStartsOver) {
    LiveMonitor monitor(nullptr);
    // A hold of 0 lets the very first reading above 500 raise the alarm.
    monitor.SetAlarmSettings({500.0, std::nullopt, 0});
    monitor.TakeReading(0, 0, Reading(600, "Lux"));
    EXPECT_TRUE(monitor.AlarmRaised());
    EXPECT_EQ(monitor.Limits().high, 500);
    EXPECT_EQ(monitor.Limits().low, 30) << "the side left empty is the meter's";
    monitor.TakeReading(1, 1000, Reading(55.7, "FC"));
    EXPECT_EQ(monitor.Series().Size(), 1u);
    EXPECT_EQ(monitor.Unit(), "FC");
}

TEST(LiveMonitor, TheHoldCountsAcrossTheTicksWrap) {
    LiveMonitor monitor(nullptr);
    monitor.SetAlarmSettings({85.0, std::nullopt, 10});
    int events = 0;
    QObject::connect(&monitor, &LiveMonitor::AlarmEventRaised, [&] { ++events; });
    // The tick wraps after 49 days: twelve seconds above the limit across the wrap raise once.
    std::uint32_t tick = 0xFFFFFFFFu - 5000;
    // The sixth tick is 0xFFFFFFFF and the seventh 999; only an unsigned 32-bit difference still
    // gives the 11 s that pass the hold of 10.
    for (int t = 0; t < 12; ++t, tick += 1000)
        monitor.TakeReading(t, tick, Reading(95));
    EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace tessaro
