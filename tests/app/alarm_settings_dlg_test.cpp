// The window's Alarm Settings as a screen reader or UI automation meets them: fields found by
// their names, the rule's reason heard while typing, OK off until the values hold; and their
// section of the settings.
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "app/alarm_settings_dlg.h"

namespace tessaro {
namespace {

void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (node == nullptr)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), visit);
}

QAccessibleInterface* Find(QWidget& root, QAccessible::Role role, const QString& name) {
    QAccessibleInterface* found = nullptr;
    Walk(QAccessible::queryAccessibleInterface(&root), [&](QAccessibleInterface* node) {
        if (found == nullptr && node->role() == role && node->text(QAccessible::Name) == name)
            found = node;
    });
    return found;
}

void Type(QWidget& root, const QString& field, const QString& text) {
    QAccessibleInterface* edit = Find(root, QAccessible::EditableText, field);
    ASSERT_NE(edit, nullptr) << field.toStdString();
    edit->setText(QAccessible::Value, text);
}

TEST(AlarmSettingsDialogTest, TheFieldsAreFoundByNameAndTheRuleHoldsWhileTyping) {
    const AlarmLimits meter{85.0, 35.0, 0};
    AlarmSettingsDialog dialog({}, meter, QStringLiteral("dB"));
    dialog.show();
    QAccessibleInterface* ok = Find(dialog, QAccessible::Button, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->state().disabled);
    for (const char* name :
         {"High limit (dB)", "Low limit (dB)", "Hold time (s)", "Program on alarm", "MQTT broker"})
        EXPECT_NE(Find(dialog, QAccessible::EditableText, QString::fromLatin1(name)), nullptr)
            << name;
    // Left empty, a limit is the meter's: the field says which.
    EXPECT_EQ(dialog.High()->placeholderText(), QStringLiteral("the meter's: 85.0 dB"));

    struct Case {
        const char* field;
        const char* text;
        const char* heard;  // the reason, empty when the values hold
    };
    const Case cases[] = {
        {"Low limit (dB)", "90", "The low limit must be below the high limit."},
        {"High limit (dB)", "95", ""},
        {"Hold time (s)", "ten", "Hold time: please enter a number."},
        {"Hold time (s)", "-1", "The hold time must be between 0 and 86400 seconds."},
        {"Hold time (s)", "2,5", ""},
        {"MQTT broker", "mqtt://kim:secret@broker", "MQTT broker: "},
        {"MQTT broker", "mqtt://kim@broker:1884/site", ""},
    };
    for (const Case& c : cases) {
        Type(dialog, QString::fromLatin1(c.field), QString::fromLatin1(c.text));
        const QString heard = dialog.Problem()->text();
        if (*c.heard == '\0') {
            EXPECT_TRUE(heard.isEmpty()) << c.text << ": " << heard.toStdString();
            EXPECT_FALSE(ok->state().disabled) << c.text;
        } else {
            EXPECT_TRUE(heard.startsWith(QString::fromUtf8(c.heard))) << heard.toStdString();
            EXPECT_TRUE(ok->state().disabled) << c.text;
            EXPECT_NE(Find(dialog, QAccessible::StaticText, heard), nullptr)
                << "the reason is heard";
        }
    }
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A press is an animated click: it lands once the event loop runs.
    QElapsedTimer waited;
    waited.start();
    while (dialog.isVisible() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto values = dialog.Values();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->alarm.high, 95.0);
    EXPECT_EQ(values->alarm.low, 90.0);
    EXPECT_EQ(values->alarm.holdSeconds, 2.5);
    EXPECT_EQ(values->mqtt, QStringLiteral("mqtt://kim@broker:1884/site"));
}

TEST(AlarmSettingsDialogTest, TheSettingsComeBackAndValuesThatBreakTheRuleAreNotTaken) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    EXPECT_EQ(LoadLiveAlarmSettings(settings), LiveAlarmSettings{});
    LiveAlarmSettings values;
    values.alarm = {88.5, std::nullopt, 3};
    values.program = QStringLiteral("/usr/bin/notify me");
    values.mqtt = QStringLiteral("mqtt://broker/site");
    SaveLiveAlarmSettings(settings, values);
    EXPECT_EQ(LoadLiveAlarmSettings(settings), values);
    settings.setValue(QStringLiteral("MONITOR/Low"), QStringLiteral("99"));
    EXPECT_EQ(LoadLiveAlarmSettings(settings), LiveAlarmSettings{});
}

}  // namespace
}  // namespace tessaro
