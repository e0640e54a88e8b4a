#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "app/alarm_settings_dlg.h"
#include "archive/archive_url.h"
#include "model/meter_param.h"
#include "report/live_reading.h"

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QWidget;

namespace tessaro {

class LiveMonitor;
class LiveOutputs;
class PcRecorder;

// The window's live monitoring beyond the trend, in one place: Communication > Record On PC (a
// check item: the readings into the archive as a live recording), Communication > Alarm
// Settings (the limits and hold time, the alarm program, MQTT), and what follows the readings
// and alarm events LiveMonitor reports: the recording's samples and event marks, the program,
// MQTT and the status bar's lines.
class LiveSession : public QObject {
    Q_OBJECT

public:
    // The connected meter as a recording names it; none while no meter is connected.
    struct Meter {
        std::int32_t deviceType = 0;
        MeterParam param;  // the meter's parameters: serial number, units, limits
        std::string model;
        std::uint32_t intervalSeconds = 1;  // the refresh interval
    };
    using MeterOf = std::function<std::optional<Meter>()>;
    using ArchiveOf = std::function<archive::ArchiveUrlParse()>;

    // Without `archive`, the archive TESSARO_ARCHIVE names, else the default file.
    LiveSession(LiveMonitor& monitor, MeterOf meter, ArchiveOf archive, QWidget* window);
    ~LiveSession() override;

    // Adds "Record On PC" and "Alarm Settings..." to the Communication menu.
    void AddMenuItems(QMenu& menu);
    [[nodiscard]] QAction* RecordOnPc() const { return recordOnPc_; }
    [[nodiscard]] QAction* AlarmSettingsItem() const { return alarmSettings_; }
    // The status bar's pane that shows a recording on the PC while one runs ("On PC: 120", the
    // readings taken; the archive in its tip); the frame places it.
    [[nodiscard]] QLabel* Pane() const { return pane_; }

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;
    [[nodiscard]] const LiveAlarmSettings& Settings() const { return settings_; }
    void Apply(const LiveAlarmSettings& settings);

    // The meter is gone for good (Disconnect, exit): the recording closes, MQTT says offline.
    void MeterClosed();
    // The Alarm Settings dialog while it is open.
    [[nodiscard]] AlarmSettingsDialog* OpenDialog() const { return dialog_; }
    [[nodiscard]] PcRecorder& Recorder() const { return *recorder_; }

Q_SIGNALS:
    // A line for the status bar.
    void StatusText(const QString& text);

private:
    void SetRecording(bool on);
    void ShowAlarmSettings();
    void TakeReading(std::time_t time, std::uint32_t tickMs, const LiveReading& reading);
    void TakeGap(std::time_t time);
    void TakeAlarm(const AlarmEvent& event, const QString& text);
    void StartOutputs(const Meter& meter, const std::string& unit);
    void Tell();
    void ShowPane();

    LiveMonitor& monitor_;
    MeterOf meterOf_;
    ArchiveOf archiveOf_;
    QWidget* window_;
    QAction* recordOnPc_ = nullptr;
    QAction* alarmSettings_ = nullptr;
    QLabel* pane_ = nullptr;
    AlarmSettingsDialog* dialog_ = nullptr;
    LiveAlarmSettings settings_;
    PcRecorder* recorder_ = nullptr;
    std::unique_ptr<LiveOutputs> outputs_;
    std::string outputsFor_;  // the serial number and unit the outputs were started for
    std::time_t lastReading_ = 0;
    std::string unit_;
};

}  // namespace tessaro
