/*
 * Carries the live alarm's limits, hold time, program and broker address between a settings group,
 * a LiveAlarmSettings value and a dialog's text fields. LiveAlarmSettingsProblem is the one rule
 * for both sources: loading drops a stored set that fails it, and the dialog's Parse gives no
 * value. Check runs Parse whenever a checked field changes, to show the reason and switch OK, and
 * pressing OK runs it once more before the dialog closes.
 */
#include "app/alarm_settings_dlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "monitor/mqtt_url.h"

namespace tessaro {

namespace {

constexpr const char* kGroup = "MONITOR";

// Ten significant digits without trailing zeros, so 85.5 gives "85.5" and not "85.50000000". No
// value gives an empty text, which is how an unset limit is shown and stored.
QString NumberText(std::optional<double> v) {
    return v ? QString::number(*v, 'g', 10) : QString();
}

// Lux is shown in whole numbers and other units with one decimal: 85 in dB gives "the meter's:
// 85.0 dB". Both texts go into one arg() call, so a percent sign in the unit is not taken for a
// placeholder.
QString LimitHint(std::optional<double> meter, const QString& unit) {
    if (!meter)
        return QObject::tr("the meter's own");
    const int decimals = unit == QStringLiteral("Lux") ? 0 : 1;
    return QObject::tr("the meter's: %1 %2").arg(QString::number(*meter, 'f', decimals), unit);
}

}  // namespace

// The alarm rule comes first and ends the check, so with a bad limit and a bad broker address only
// the limit is reported.
QString LiveAlarmSettingsProblem(const LiveAlarmSettings& settings,
                                 const AlarmLimits& meterLimits) {
    const std::string rule = AlarmSettingsProblem(settings.alarm, meterLimits);
    if (!rule.empty())
        return QString::fromStdString(rule);
    // A blank address means no broker and is valid; spaces around an address do not count against
    // it.
    if (!settings.mqtt.trimmed().isEmpty()) {
        const MqttUrlResult parsed = ParseMqttUrl(settings.mqtt.trimmed().toStdString());
        if (!parsed.url)
            return QObject::tr("MQTT broker: %1").arg(QString::fromStdString(parsed.error));
    }
    return {};
}

// Takes all or nothing: a broker address that no longer parses also discards stored limits that
// are fine by themselves. The rule runs here without meter limits, so a set that loads can still
// fail in the dialog once a meter's limits are known.
LiveAlarmSettings LoadLiveAlarmSettings(QSettings& settings) {
    settings.beginGroup(QLatin1String(kGroup));
    LiveAlarmSettings values;
    const auto number = [&](const char* key) {
        return ParseTypedNumber(settings.value(QLatin1String(key)).toString().toStdString());
    };
    const TypedNumber high = number("High");
    const TypedNumber low = number("Low");
    const TypedNumber hold = number("Hold");
    values.alarm.high = high.value;
    values.alarm.low = low.value;
    // holdSeconds cannot be empty, so without a stored number it keeps the default it was
    // constructed with.
    if (hold.value)
        values.alarm.holdSeconds = *hold.value;
    values.program = settings.value(QStringLiteral("Program")).toString();
    values.mqtt = settings.value(QStringLiteral("Mqtt")).toString();
    settings.endGroup();
    if (!LiveAlarmSettingsProblem(values).isEmpty())
        return {};
    return values;
}

// Writes without checking the rule; a set that breaks it would be dropped whole by the next load.
// An unset limit is written as an empty text, which replaces an older number under that key.
void SaveLiveAlarmSettings(QSettings& settings, const LiveAlarmSettings& values) {
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QStringLiteral("High"), NumberText(values.alarm.high));
    settings.setValue(QStringLiteral("Low"), NumberText(values.alarm.low));
    settings.setValue(QStringLiteral("Hold"), NumberText(values.alarm.holdSeconds));
    settings.setValue(QStringLiteral("Program"), values.program);
    settings.setValue(QStringLiteral("Mqtt"), values.mqtt);
    settings.endGroup();
}

// Parse reads the number and broker fields through their pointers, so Check is called last, when
// they and the buttons exist.
AlarmSettingsDialog::AlarmSettingsDialog(const LiveAlarmSettings& values,
                                         const AlarmLimits& meterLimits, const QString& unit,
                                         QWidget* parent)
    : QDialog(parent), meterLimits_(meterLimits) {
    setWindowTitle(tr("Alarm Settings"));
    auto* form = new QFormLayout;
    // Builds one labelled row and stores the new edit in the member passed by reference. The
    // ampersand in the label makes a shortcut that moves the focus to its buddy; it and the colon
    // are removed for the accessible name, so "&High limit (dB):" is announced as "High limit
    // (dB)".
    const auto field = [&](QLineEdit*& edit, const QString& label, const QString& text,
                           const QString& hint, const char* name) {
        edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setPlaceholderText(hint);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        edit->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        edit->setAccessibleDescription(hint);
        form->addRow(caption, edit);
        // Connected after the edit has its text, so filling in the starting values does not call
        // Check while later fields are still null.
        connect(edit, &QLineEdit::textChanged, this, &AlarmSettingsDialog::Check);
        return caption;
    };
    const QString unitText = unit.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(unit);
    field(high_, tr("&High limit%1:").arg(unitText), NumberText(values.alarm.high),
          LimitHint(meterLimits.high, unit), "high");
    field(low_, tr("&Low limit%1:").arg(unitText), NumberText(values.alarm.low),
          LimitHint(meterLimits.low, unit), "low");
    field(hold_, tr("Hold &time (s):"), NumberText(values.alarm.holdSeconds), tr("10"), "hold");

    program_ = new QLineEdit(values.program, this);
    program_->setObjectName(QStringLiteral("program"));
    program_->setPlaceholderText(tr("none"));
    program_->setAccessibleName(tr("Program on alarm"));
    program_->setAccessibleDescription(
        tr("Runs with what, side, time, reading, limit, unit and serial number as its arguments"));
    browse_ = new QPushButton(tr("&Browse..."), this);
    browse_->setAccessibleName(tr("Browse"));
    // A cancelled file dialog returns an empty name, and the program typed before then stays. This
    // field is not connected to Check because the rule does not look at the program.
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, tr("Program on alarm"));
        if (!chosen.isEmpty())
            program_->setText(chosen);
    });
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(program_, 1);
    programRow->addWidget(browse_);
    auto* programLabel = new QLabel(tr("&Program on alarm:"), this);
    programLabel->setBuddy(program_);
    form->addRow(programLabel, programRow);

    field(mqtt_, tr("&MQTT broker:"), values.mqtt, tr("mqtt://host[:port][/prefix]"), "mqtt");

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() runs only if the fields still parse, so a caller that sees the dialog accepted can
    // rely on Values() holding a value.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (Values())
            accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* note = new QLabel(tr("An empty limit is the meter's own. The MQTT password comes from "
                               "TESSARO_MQTT_PASSWORD, never from here."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(problem_);
    layout->addStretch(1);
    layout->addWidget(buttons_);
    // Sets the message and OK for the starting values, which may already fail against this meter's
    // limits.
    Check();
}

QPushButton* AlarmSettingsDialog::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

// Stops at the first failure, in the order high, low, hold, then the shared rule. With "abc" as
// the high limit, `problem` becomes "High limit: please enter a number." and the low limit is not
// read. On success `problem` is left empty.
std::optional<LiveAlarmSettings> AlarmSettingsDialog::Parse(QString& problem) const {
    LiveAlarmSettings values;
    // No result means the text is not a number; a result without a value means the field holds
    // none, which is allowed.
    const auto number = [&](QLineEdit* edit, const QString& what) -> std::optional<TypedNumber> {
        const TypedNumber typed = ParseTypedNumber(edit->text().toStdString());
        if (typed.bad) {
            problem = tr("%1: please enter a number.").arg(what);
            return std::nullopt;
        }
        return typed;
    };
    const auto high = number(high_, tr("High limit"));
    if (!high)
        return std::nullopt;
    const auto low = number(low_, tr("Low limit"));
    if (!low)
        return std::nullopt;
    const auto hold = number(hold_, tr("Hold time"));
    if (!hold)
        return std::nullopt;
    values.alarm.high = high->value;
    values.alarm.low = low->value;
    // An empty hold field counts as 10 seconds, the number its placeholder shows.
    values.alarm.holdSeconds = hold->value.value_or(10);
    values.program = program_->text().trimmed();
    values.mqtt = mqtt_->text().trimmed();
    problem = LiveAlarmSettingsProblem(values, meterLimits_);
    if (!problem.isEmpty())
        return std::nullopt;
    return values;
}

std::optional<LiveAlarmSettings> AlarmSettingsDialog::Values() const {
    QString problem;
    return Parse(problem);
}

// The reason is also set as the label's accessible name, so assistive tools get the same text. The
// label is hidden while the values hold.
void AlarmSettingsDialog::Check() {
    QString problem;
    const bool ok = Parse(problem).has_value();
    problem_->setText(problem);
    problem_->setAccessibleName(problem);
    problem_->setVisible(!ok);
    if (buttons_ != nullptr)
        OkButton()->setEnabled(ok);
}

}  // namespace tessaro
