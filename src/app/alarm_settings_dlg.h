#pragma once

#include <optional>

#include <QDialog>
#include <QString>

#include "report/alarm_settings.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

namespace tessaro {

// What the window does with the live readings beyond the trend: the alarm's limits and hold
// time, the program run on each alarm event (its values as separate arguments, never a shell)
// and the MQTT broker the readings and alarms are published to.
struct LiveAlarmSettings {
    AlarmSettings alarm;
    QString program;  // empty: none
    QString mqtt;     // mqtt://[USER@]HOST[:PORT][/PREFIX], empty: none

    bool operator==(const LiveAlarmSettings&) const = default;
};

// Why the settings cannot be used, in the words the dialog shows; empty when they can.
[[nodiscard]] QString LiveAlarmSettingsProblem(const LiveAlarmSettings& settings,
                                               const AlarmLimits& meterLimits = {});

// Section "MONITOR": High, Low (empty: the meter's), Hold, Program, Mqtt. Values that do not pass
// the rule are not taken: the defaults serve instead.
[[nodiscard]] LiveAlarmSettings LoadLiveAlarmSettings(QSettings& settings);
void SaveLiveAlarmSettings(QSettings& settings, const LiveAlarmSettings& values);

// Communication > Alarm Settings: the fields of LiveAlarmSettings. The rule is checked as the
// user types; the reason shows under the fields and OK stays off until it holds.
class AlarmSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // `meterLimits` (in `unit`) are shown where a limit is left empty; none without a meter.
    AlarmSettingsDialog(const LiveAlarmSettings& values, const AlarmLimits& meterLimits,
                        const QString& unit, QWidget* parent = nullptr);

    // The values as typed; empty while they do not hold.
    [[nodiscard]] std::optional<LiveAlarmSettings> Values() const;

    [[nodiscard]] QLineEdit* High() const { return high_; }
    [[nodiscard]] QLineEdit* Low() const { return low_; }
    [[nodiscard]] QLineEdit* Hold() const { return hold_; }
    [[nodiscard]] QLineEdit* Program() const { return program_; }
    [[nodiscard]] QLineEdit* Mqtt() const { return mqtt_; }
    [[nodiscard]] QLabel* Problem() const { return problem_; }
    [[nodiscard]] QPushButton* OkButton() const;

private:
    void Check();
    [[nodiscard]] std::optional<LiveAlarmSettings> Parse(QString& problem) const;

    QLineEdit* high_ = nullptr;
    QLineEdit* low_ = nullptr;
    QLineEdit* hold_ = nullptr;
    QLineEdit* program_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* mqtt_ = nullptr;
    QLabel* problem_ = nullptr;
    AlarmLimits meterLimits_;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tessaro
