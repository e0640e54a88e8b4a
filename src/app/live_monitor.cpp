/*
 * Turns polled readings into a trend series and alarm events. A reading is added to the series,
 * announced, and then fed to the alarm, so listeners know the reading before the events it causes.
 * The alarm is dropped when the settings or the unit change or on Restart(), and the next reading
 * builds a new one.
 */
#include "app/live_monitor.h"

#include "app/desktop_notifier.h"

namespace tessaro {

LiveMonitor::LiveMonitor(std::unique_ptr<DesktopNotifier> notifier, QObject* parent)
    : QObject(parent), notifier_(std::move(notifier)) {}

LiveMonitor::~LiveMonitor() = default;

void LiveMonitor::Restart() {
    alarm_.reset();
    series_.Clear();
    Q_EMIT SeriesChanged();
}

void LiveMonitor::SetAlarmSettings(const AlarmSettings& settings) {
    if (settings == settings_)
        return;
    settings_ = settings;
    alarm_.reset();
    // The trend's limit lines follow.
    Q_EMIT SeriesChanged();
}

// Without an alarm the limits come from the settings and the last reading's meter limits, so the
// trend has limits to show before the next reading.
AlarmLimits LiveMonitor::Limits() const {
    if (alarm_)
        return alarm_->Limits();
    return EffectiveLimits(settings_, meterLimits_.value_or(AlarmLimits{}));
}

bool LiveMonitor::AlarmRaised() const {
    return alarm_ && (alarm_->Raised(AlarmSide::High) || alarm_->Raised(AlarmSide::Low));
}

QString LiveMonitor::EventText(const AlarmEvent& event, const QString& unit) {
    return QString::fromStdString(AlarmEventText(event, unit.toStdString()));
}

// The unsigned subtraction carries over the wrap: from tick 4294967290 to tick 10 it adds 16 ms to
// elapsedMs_. The first reading adds nothing, having no earlier tick.
void LiveMonitor::TakeReading(std::time_t time, std::uint32_t tickMs, const LiveReading& reading) {
    // The tick wraps after 49 days; the differences between polls do not.
    if (ticked_)
        elapsedMs_ += static_cast<std::uint32_t>(tickMs - lastTick_);
    ticked_ = true;
    lastTick_ = tickMs;
    const QString unit = QString::fromStdString(reading.unit);
    if (unit != unit_ && !unit_.isEmpty()) {
        // The meter switched lux and foot-candles: one curve cannot show both.
        series_.Clear();
        alarm_.reset();
    }
    unit_ = unit;
    meterLimits_ = reading.meterLimits;
    // Built here because a reading brings the meter's own limits; they then hold until the next
    // reset.
    if (!alarm_)
        alarm_.emplace(EffectiveLimits(settings_, reading.meterLimits));
    series_.Add(time, reading.value);
    Q_EMIT ReadingTaken(time, tickMs, reading);
    for (const AlarmEvent& event : alarm_->Feed(elapsedMs_, reading.value)) {
        const QString text = EventText(event, unit_);
        if (notifier_)
            notifier_->Notify(text, tr("Tessaro Communication Tool"));
        Q_EMIT AlarmEventRaised(event, text);
    }
    Q_EMIT SeriesChanged();
}

void LiveMonitor::TakeGap(std::time_t time) {
    series_.Gap(time);
    Q_EMIT GapTaken(time);
    if (alarm_)
        alarm_->Gap();
    Q_EMIT SeriesChanged();
}

}  // namespace tessaro
