#pragma once

#include <ctime>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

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
    void TakeReading(std::time_t time, std::int64_t tickMs, const LiveReading& reading);
    void TakeGap(std::time_t time);
    // A new meter, or the user's new limits: the alarm starts over.
    void Restart();
    void SetUserLimits(std::optional<double> low, std::optional<double> high, double holdSeconds);

    [[nodiscard]] const LiveSeries& Series() const { return series_; }
    [[nodiscard]] const QString& Unit() const { return unit_; }
    [[nodiscard]] AlarmLimits Limits() const;
    [[nodiscard]] bool AlarmRaised() const;

    // The status-bar text of an alarm event ("High alarm: 92.3 dB above 85.0 dB").
    [[nodiscard]] static QString EventText(const AlarmEvent& event, const QString& unit);

Q_SIGNALS:
    void SeriesChanged();
    void AlarmEventRaised(const tessaro::AlarmEvent& event, const QString& text);

private:
    std::unique_ptr<DesktopNotifier> notifier_;
    LiveSeries series_;
    std::optional<LevelAlarm> alarm_;
    std::optional<AlarmLimits> userLimits_;
    double holdSeconds_ = 10;
    QString unit_;
};

}  // namespace tessaro
