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

void LiveMonitor::SetUserLimits(std::optional<double> low, std::optional<double> high,
                                double holdSeconds) {
    holdSeconds_ = holdSeconds;
    userLimits_ = AlarmLimits{high, low, holdSeconds};
    alarm_.reset();
}

AlarmLimits LiveMonitor::Limits() const {
    if (alarm_)
        return alarm_->Limits();
    return userLimits_.value_or(AlarmLimits{std::nullopt, std::nullopt, holdSeconds_});
}

bool LiveMonitor::AlarmRaised() const {
    return alarm_ && (alarm_->Raised(AlarmSide::High) || alarm_->Raised(AlarmSide::Low));
}

QString LiveMonitor::EventText(const AlarmEvent& event, const QString& unit) {
    const int decimals = unit == QStringLiteral("Lux") ? 0 : 1;
    const QString side = event.side == AlarmSide::High ? tr("High") : tr("Low");
    const QString value = QString::number(event.value, 'f', decimals) + ' ' + unit;
    const QString limit = QString::number(event.limit, 'f', decimals) + ' ' + unit;
    if (event.what == AlarmEvent::What::Raised) {
        return event.side == AlarmSide::High ? tr("%1 alarm: %2 above %3").arg(side, value, limit)
                                             : tr("%1 alarm: %2 below %3").arg(side, value, limit);
    }
    return tr("%1 alarm cleared: %2").arg(side, value);
}

void LiveMonitor::TakeReading(std::time_t time, std::int64_t tickMs, const LiveReading& reading) {
    const QString unit = QString::fromStdString(reading.unit);
    if (unit != unit_ && !unit_.isEmpty()) {
        // The meter switched lux and foot-candles: one curve cannot show both.
        series_.Clear();
        alarm_.reset();
    }
    unit_ = unit;
    if (!alarm_) {
        AlarmLimits limits = userLimits_.value_or(reading.meterLimits);
        limits.holdSeconds = holdSeconds_;
        alarm_.emplace(limits);
    }
    series_.Add(time, reading.value);
    for (const AlarmEvent& event : alarm_->Feed(tickMs, reading.value)) {
        const QString text = EventText(event, unit_);
        if (notifier_)
            notifier_->Notify(text, tr("Tessaro Communication Tool"));
        Q_EMIT AlarmEventRaised(event, text);
    }
    Q_EMIT SeriesChanged();
}

void LiveMonitor::TakeGap(std::time_t time) {
    series_.Gap(time);
    if (alarm_)
        alarm_->Gap();
    Q_EMIT SeriesChanged();
}

}  // namespace tessaro
