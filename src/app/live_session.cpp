/*
 * Connects the live monitor's readings, gaps and alarm events to a recording on the PC and to the
 * outputs, which are the alarm program and MQTT. The recorder is started and stopped through the
 * check item, while the outputs are created by the first reading that finds one of them configured
 * and a meter connected. Both end in MeterClosed(). The monitor has to announce a reading before
 * its alarm events, because those are dated with the time of the last reading.
 */
#include "app/live_session.h"

#include <cstdlib>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSettings>

#include "app/app_settings.h"
#include "app/live_monitor.h"
#include "app/pc_recorder.h"
#include "archive/os_user.h"
#include "archive_view/archive_settings.h"
#include "monitor/live_outputs.h"
#include "monitor/live_spool.h"
#include "ui_base/file_names.h"

namespace tessaro {

namespace {

// The archive as the status bar names it: a file by its path, a server without its address.
QString ArchiveName(const archive::ArchiveUrl& url) {
    if (url.engine == archive::ArchiveEngine::Sqlite)
        return QString::fromStdString(url.path.string());
    return QObject::tr("the PostgreSQL archive");
}

// The archive of the window: the one its archive settings name, else TESSARO_ARCHIVE's, else
// the default file.
archive::ArchiveUrlParse WindowArchiveUrl() {
    if (const auto stored = OpenAppSettings()) {
        const ArchiveSettings chosen = LoadArchiveSettings(*stored);
        if (!chosen.url.isEmpty()) {
            // A stored URL that does not parse ends the search with its error. Going on to the
            // environment or the default would put the recording into an archive the user did not
            // choose.
            archive::ArchiveUrlParse parsed =
                archive::ParseArchiveUrl(ToNativeString(chosen.url.trimmed()));
            if (!parsed.url)
                parsed.error = "Archive settings: " + parsed.error;
            return parsed;
        }
    }
    if (const char* text = std::getenv("TESSARO_ARCHIVE"); text != nullptr && *text != '\0') {
        archive::ArchiveUrlParse parsed = archive::ParseArchiveUrl(text);
        if (!parsed.url)
            parsed.error = "TESSARO_ARCHIVE: " + parsed.error;
        return parsed;
    }
    return {archive::DefaultArchiveUrl(), {}};
}

}  // namespace

LiveSession::LiveSession(LiveMonitor& monitor, MeterOf meter, ArchiveOf archive, QWidget* window)
    : QObject(window),
      monitor_(monitor),
      meterOf_(std::move(meter)),
      archiveOf_(archive ? std::move(archive) : ArchiveOf(WindowArchiveUrl)),
      window_(window) {
    recorder_ = new PcRecorder(this);
    recordOnPc_ = new QAction(tr("Record On &PC"), this);
    recordOnPc_->setCheckable(true);
    recordOnPc_->setStatusTip(tr("Log the live readings into the archive as a recording"));
    connect(recordOnPc_, &QAction::toggled, this, &LiveSession::SetRecording);
    alarmSettings_ = new QAction(tr("&Alarm Settings..."), this);
    alarmSettings_->setStatusTip(
        tr("The live alarm's limits and hold time, the program it runs and MQTT"));
    connect(alarmSettings_, &QAction::triggered, this, &LiveSession::ShowAlarmSettings);
    connect(recorder_, &PcRecorder::Message, this, &LiveSession::StatusText);
    pane_ = new QLabel(window);
    pane_->setAccessibleDescription(tr("Record On PC"));
    pane_->hide();
    // With toggled blocked, setChecked() does not call SetRecording() again for a change the
    // recorder has already made.
    connect(recorder_, &PcRecorder::ActiveChanged, this, [this](bool active) {
        // Stopped from elsewhere (Disconnect): the item follows.
        const QSignalBlocker quiet(recordOnPc_);
        recordOnPc_->setChecked(active);
        ShowPane();
    });
    connect(&monitor_, &LiveMonitor::ReadingTaken, this, &LiveSession::TakeReading);
    connect(&monitor_, &LiveMonitor::GapTaken, this, &LiveSession::TakeGap);
    connect(&monitor_, &LiveMonitor::AlarmEventRaised, this, &LiveSession::TakeAlarm);
    // Comes last because Load() ends in Apply(), which passes the limits to the monitor.
    if (const auto stored = OpenAppSettings())
        Load(*stored);
}

// recorder_ is a child of this object and is deleted by the QObject destructor, which runs after
// this body, so a running recording can still be stopped here.
LiveSession::~LiveSession() {
    MeterClosed();
}

void LiveSession::AddMenuItems(QMenu& menu) {
    menu.addSeparator();
    menu.addAction(recordOnPc_);
    menu.addAction(alarmSettings_);
}

void LiveSession::Load(QSettings& settings) {
    Apply(LoadLiveAlarmSettings(settings));
}

void LiveSession::Save(QSettings& settings) const {
    SaveLiveAlarmSettings(settings, settings_);
}

// The limits go to the monitor at once. The outputs are dropped only when the program or the MQTT
// address differs, so a change of limits alone leaves them running; the next reading creates the
// new ones.
void LiveSession::Apply(const LiveAlarmSettings& settings) {
    const bool outputsChanged =
        settings.program != settings_.program || settings.mqtt != settings_.mqtt;
    settings_ = settings;
    monitor_.SetAlarmSettings(settings.alarm);
    if (outputsChanged) {
        outputs_.reset();
        outputsFor_.clear();
    }
}

// Runs when the check item is toggled and from MeterClosed(). Switching off without an active
// recording says nothing. A start that fails at one of the checks or in the recorder falls through
// to the end, where the item is unchecked and the reason is shown.
void LiveSession::SetRecording(bool on) {
    if (!on) {
        if (recorder_->Active()) {
            recorder_->Stop();
            Q_EMIT StatusText(tr("Record On PC stopped: %1 readings").arg(recorder_->Readings()));
        }
        return;
    }
    const std::optional<Meter> meter = meterOf_ ? meterOf_() : std::nullopt;
    QString error;
    if (!meter) {
        error = tr("Record On PC needs a connected meter.");
    } else if (meter->param.SerialNumber().empty()) {
        error =
            tr("Record On PC needs the meter's serial number: its parameters could not be "
               "read.");
    } else if (const archive::ArchiveUrlParse url = archiveOf_(); !url.url) {
        error = QString::fromStdString(url.error);
    } else {
        // The url declared in the condition above is still in scope in this branch, so the archive
        // is looked up once, and only after the meter has passed its checks.
        const PcRecorder::Target target{*url.url, DefaultLiveSpoolFolder(),
                                        archive::CurrentUserName()};
        if (recorder_->Start(target, meter->deviceType, meter->param, meter->intervalSeconds,
                             error)) {
            // The pane says it from now on; where to is its tip (a path is long for the bar).
            pane_->setToolTip(tr("Recording on PC into %1").arg(ArchiveName(target.url)));
            Q_EMIT StatusText(tr("Record On PC started"));
            return;
        }
    }
    // Blocked so that unchecking the item does not enter SetRecording(false) from within this
    // call.
    const QSignalBlocker quiet(recordOnPc_);
    recordOnPc_->setChecked(false);
    Q_EMIT StatusText(error);
}

// open() returns at once, so the dialog lives on after this method and its result arrives through
// accepted. A second call meanwhile raises the open dialog.
void LiveSession::ShowAlarmSettings() {
    if (dialog_ != nullptr) {
        dialog_->raise();
        return;
    }
    const AlarmLimits meter = monitor_.MeterLimits().value_or(AlarmLimits{});
    dialog_ = new AlarmSettingsDialog(settings_, meter, monitor_.Unit(), window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::accepted, this, [this] {
        // Without values nothing is applied or stored.
        if (const auto values = dialog_->Values()) {
            Apply(*values);
            if (const auto stored = OpenAppSettings())
                Save(*stored);
        }
    });
    // The dialog deletes itself on closing; without this reset the next call would raise a deleted
    // object.
    connect(dialog_, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
    dialog_->open();
}

// The recording is stopped through SetRecording() so that the number of readings is reported.
// Dropping the outputs makes the next reading build them with the identity of the meter then
// connected.
void LiveSession::MeterClosed() {
    if (recorder_ != nullptr && recorder_->Active())
        SetRecording(false);
    outputs_.reset();
    outputsFor_.clear();
}

void LiveSession::StartOutputs(const Meter& meter, const std::string& unit) {
    const std::string key = meter.param.SerialNumber() + "|" + unit;
    if (outputs_ && key == outputsFor_)
        return;
    outputs_.reset();
    outputsFor_ = key;
    if (settings_.program.isEmpty() && settings_.mqtt.isEmpty())
        return;
    LiveOutputs::Settings s;
    s.program = settings_.program.toStdString();
    if (!settings_.mqtt.isEmpty()) {
        MqttUrlResult parsed = ParseMqttUrl(settings_.mqtt.toStdString());
        s.mqtt = parsed.url;
        // The password comes from the environment and is looked up only when an MQTT address is
        // set.
        if (const char* password = std::getenv("TESSARO_MQTT_PASSWORD"))
            s.mqttPassword = password;
    }
    s.identity.serial = meter.param.SerialNumber();
    s.identity.model = meter.model;
    s.identity.unit = unit;
    // For dB the lowest bit of NoiseLevel() chooses the weighting: 3 & 1 is 1 and gives C, 2 & 1
    // is 0 and gives A. Other units have none.
    s.identity.weighting = unit == "dB" ? ((meter.param.NoiseLevel() & 1) != 0 ? "C" : "A") : "";
    outputs_ = std::make_unique<LiveOutputs>(std::move(s));
}

// The outputs' messages are fetched, not signalled, so one that arises between readings is shown
// with the next reading or alarm.
void LiveSession::Tell() {
    if (!outputs_)
        return;
    for (const std::string& message : outputs_->TakeMessages())
        Q_EMIT StatusText(QString::fromStdString(message));
}

void LiveSession::TakeReading(std::time_t time, std::uint32_t tickMs, const LiveReading& reading) {
    // Kept for TakeAlarm(): alarm events carry no time of their own in the signal, and those of
    // this reading follow it.
    lastReading_ = time;
    unit_ = reading.unit;
    recorder_->TakeReading(time, tickMs, reading.value);
    if (recorder_->Active())
        ShowPane();
    if (!settings_.program.isEmpty() || !settings_.mqtt.isEmpty()) {
        // Created here and not on connecting, because the unit that goes into the identity is
        // known from a reading.
        if (!outputs_ && meterOf_) {
            if (const auto meter = meterOf_())
                StartOutputs(*meter, reading.unit);
        }
        if (outputs_)
            outputs_->Reading(time, reading.value);
    }
    Tell();
}

void LiveSession::ShowPane() {
    pane_->setVisible(recorder_->Active());
    if (recorder_->Active())
        pane_->setText(tr("On PC: %1").arg(recorder_->Readings()));
}

// lastReading_ stays as it is, since a gap is no reading.
void LiveSession::TakeGap(std::time_t time) {
    recorder_->TakeGap(time, tr("the meter did not answer"));
}

// The mark gets the time of the reading that raised the event, so it falls on that sample in the
// recording.
void LiveSession::TakeAlarm(const AlarmEvent& event, const QString& text) {
    recorder_->TakeMark(lastReading_, text);
    if (outputs_)
        outputs_->Alarm(lastReading_, event);
    Tell();
}

}  // namespace tessaro
