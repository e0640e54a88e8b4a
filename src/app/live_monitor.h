#pragma once

#include <ctime>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "report/alarm_settings.h"
#include "report/level_alarm.h"
#include "report/live_reading.h"
#include "report/live_series.h"

namespace tessaro {

class DesktopNotifier;

// The windows' side of live monitoring: every reading Auto Refresh takes goes into the live
// series of the Meter view's trend and through the level alarm, whose events become a desktop
// notification and a status-bar line. A failed poll is a gap. The limits are the meter's own
// alarm limits until the user gives others.
class LiveMonitor : public QObject {
    Q_OBJECT

public:
    explicit LiveMonitor(std::unique_ptr<DesktopNotifier> notifier, QObject* parent = nullptr);
    ~LiveMonitor() override;

    // One poll's reading, or none (the poll failed).
    void TakeReading(std::time_t time, std::uint32_t tickMs, const LiveReading& reading);
    void TakeGap(std::time_t time);
    // A new meter, or the user's new limits: the alarm starts over.
    void Restart();
    // The user's limits and hold time (a side left empty is the meter's own).
    void SetAlarmSettings(const AlarmSettings& settings);
    [[nodiscard]] const AlarmSettings& Settings() const { return settings_; }
    // The meter's own limits as its last reading gave them; none before a reading.
    [[nodiscard]] std::optional<AlarmLimits> MeterLimits() const { return meterLimits_; }

    [[nodiscard]] const LiveSeries& Series() const { return series_; }
    [[nodiscard]] const QString& Unit() const { return unit_; }
    [[nodiscard]] AlarmLimits Limits() const;
    [[nodiscard]] bool AlarmRaised() const;

    // The status-bar text of an alarm event ("High alarm: 92.3 dB above 85.0 dB").
    [[nodiscard]] static QString EventText(const AlarmEvent& event, const QString& unit);

Q_SIGNALS:
    void SeriesChanged();
    // Each reading and each poll without one, as taken (before the alarm events it causes).
    void ReadingTaken(std::time_t time, std::uint32_t tickMs, const tessaro::LiveReading& reading);
    void GapTaken(std::time_t time);
    void AlarmEventRaised(const tessaro::AlarmEvent& event, const QString& text);

private:
    std::unique_ptr<DesktopNotifier> notifier_;
    LiveSeries series_;
    std::optional<LevelAlarm> alarm_;
    AlarmSettings settings_;
    std::int64_t elapsedMs_ = 0;
    std::uint32_t lastTick_ = 0;
    bool ticked_ = false;
    std::optional<AlarmLimits> meterLimits_;
    QString unit_;
};

}  // namespace tessaro
