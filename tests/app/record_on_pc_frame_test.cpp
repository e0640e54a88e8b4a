// Record On PC and Alarm Settings as the main window runs them against a simulated meter, driven
// through the accessibility tree as a screen reader or UI automation would: the check item logs
// the readings into the archive with the alarms as event marks and Disconnect closes the
// recording; the limits typed in Alarm Settings are the alarm's and are kept in the settings.

#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

#include "app/alarm_settings_dlg.h"
#include "app/app_settings.h"
#include "app/instrument_controller.h"
#include "app/live_monitor.h"
#include "app/live_session.h"
#include "app/pc_recorder.h"
#include "archive/archive_store.h"
#include "frame_fixture.h"
#include "link/meter_link.h"
#include "support/test_platform.h"

namespace tessaro::test {
namespace {

// Visits a node before its children, depth first. The null check covers both a root without an
// accessible interface and a child that cannot be had, so callers need not test for either.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (node == nullptr)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), visit);
}

// Returns the first match in the order of Walk, or null if nothing matches. Role and name must
// both fit exactly. The interface belongs to Qt's accessibility cache, so callers do not delete
// it.
QAccessibleInterface* Find(QObject* root, QAccessible::Role role, const QString& name) {
    QAccessibleInterface* found = nullptr;
    Walk(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* node) {
        if (found == nullptr && node->role() == role && node->text(QAccessible::Name) == name)
            found = node;
    });
    return found;
}

// Builds a connected frame whose archive and data folder lie in the test's own folder. Time moves
// only when Run advances the manual clock, so the number of readings does not depend on the speed
// of the machine.
class RecordOnPcFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        archivePath_ = files.filePath(QStringLiteral("live.sqlite")).toStdString();
        // The environment is set before the frame is made, so nothing the frame does can reach an
        // archive or data folder of the user.
        SetEnvironment("TESSARO_ARCHIVE", ("sqlite:" + archivePath_).c_str());
        SetEnvironment("XDG_DATA_HOME",
                       files.filePath(QStringLiteral("data")).toUtf8().constData());
        app.EnAutoReadParam = 1;
        app.ReadParamInterval = 1;
        auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Sound, {}, &clock);
        // Kept as a plain pointer because the library itself moves into the frame below; it is
        // valid only as long as the frame lives.
        sim = library.get();
        frame = std::make_unique<CMainFrame>(app, recent, prompter, std::move(library), clock,
                                             CMainFrame::Options{});
        frame->resize(1280, 900);
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::Connect);
        ASSERT_EQ(frame->Controller().Link().Connected(), 1);
        // The status bar shows one message at a time, so each is collected here for later checks.
        // Connecting the signal after Connect keeps the messages of the setup out of the list.
        QObject::connect(frame->statusBar(), &QStatusBar::messageChanged, frame.get(),
                         [this](const QString& text) { lines << text; });
    }
    void TearDown() override {
        // The frame goes first, so that it cannot write settings after they are removed or run on
        // without the test's environment.
        frame.reset();
        // The settings file is the test run's: what this test typed must not reach the next one.
        if (const auto stored = OpenAppSettings()) {
            // Removing a group name from QSettings removes every key under it.
            stored->remove(QStringLiteral("MONITOR"));
            stored->remove(QStringLiteral("ARCHIVE"));
        }
        UnsetEnvironment("TESSARO_ARCHIVE");
        UnsetEnvironment("XDG_DATA_HOME");
    }
    // Two ticks of 500 ms for each second, so Run(5) calls the timer 10 times, while the meter is
    // read once a second. Events are processed after each tick so that posted work is done before
    // the next.
    void Run(int seconds) {
        for (int i = 0; i < 2 * seconds; ++i) {
            clock.Advance(500);
            frame->Controller().OnTimer1();
            QCoreApplication::processEvents();
        }
    }
    // The menu is found by its action text, with the ampersand, but the item by its accessible
    // name, which has none.
    QAccessibleInterface* MenuItem(const char* menu, const char* item) {
        QMenu* found = nullptr;
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->text() == QString::fromLatin1(menu))
                found = top->menu();
        }
        if (found == nullptr)
            return nullptr;
        return Find(found, QAccessible::MenuItem, QString::fromLatin1(item));
    }
    // A failed ASSERT here leaves only Press, not the calling test, which goes on with the failure
    // recorded.
    void Press(QAccessibleInterface* node) {
        ASSERT_NE(node, nullptr);
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

    std::string archivePath_;
    QStringList lines;
};

TEST_F(RecordOnPcFrameTest, TheCheckItemLogsReadingsWithAlarmMarksAndDisconnectClosesIt) {
    QAccessibleInterface* item = MenuItem("&Communication", "Record On PC");
    ASSERT_NE(item, nullptr) << "the check item is heard by its name";
    EXPECT_TRUE(item->state().checkable);
    EXPECT_FALSE(item->state().checked);
    Press(item);
    EXPECT_TRUE(frame->Live().RecordOnPc()->isChecked());
    EXPECT_TRUE(MenuItem("&Communication", "Record On PC")->state().checked);
    ASSERT_TRUE(frame->Live().Recorder().Active()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Record On PC started")));

    Run(5);
    EXPECT_TRUE(frame->Live().Pane()->isVisible());
    EXPECT_TRUE(frame->Live().Pane()->text().startsWith(QStringLiteral("On PC: ")));
    EXPECT_NE(Find(frame.get(), QAccessible::StaticText, frame->Live().Pane()->text()), nullptr)
        << "the pane is heard by what it shows";
    const std::uint16_t high = sim->Meter(0).SetParam().NoiseAlarmHigh();
    // The reading stays above the high limit for 15 s and then well below it for 5 s, which gives
    // one alarm and one clearing.
    sim->Meter(0).SteerReading(high + 20u);
    Run(15);
    sim->Meter(0).SteerReading(high - 100u);
    Run(5);
    // The recording is ended by Disconnect, not by the check item, so the item has to lose its
    // check mark by itself.
    Press(MenuItem("&Communication", "Disconnect"));
    EXPECT_FALSE(frame->Live().Recorder().Active());
    EXPECT_FALSE(frame->Live().RecordOnPc()->isChecked());
    EXPECT_FALSE(frame->Live().Pane()->isVisible());
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Record On PC stopped:")));

    const auto store = archive::OpenArchive(*archive::ParseArchiveUrl("sqlite:" + archivePath_).url,
                                            archive::OpenMode::Existing);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, archive::RecordingKind::Live);
    EXPECT_FALSE(list[0].liveOpen);
    EXPECT_EQ(list[0].serial, sim->Meter(0).SetParam().SerialNumber());
    EXPECT_EQ(list[0].intervalSeconds, 1u);
    // The runs add up to 5 + 15 + 5 = 25 s at one reading a second; the range leaves room for a
    // reading more or fewer at either end.
    EXPECT_GE(list[0].sampleCount, 23);
    EXPECT_LE(list[0].sampleCount, 26);
    const auto recording = store->Get(list[0].id);
    QStringList notes;
    for (const auto& mark : recording->marks)
        notes << QString::fromStdString(mark.note);
    // Exactly two marks: an alarm that lasts is noted when it begins and when it clears, not at
    // every reading.
    ASSERT_EQ(notes.size(), 2) << notes.join('|').toStdString();
    EXPECT_TRUE(notes[0].startsWith(QStringLiteral("High alarm: "))) << notes[0].toStdString();
    EXPECT_TRUE(notes[1].startsWith(QStringLiteral("High alarm cleared: ")));
}

TEST_F(RecordOnPcFrameTest, AlarmSettingsTypedInTheWindowAreTheAlarmsAndAreKept) {
    Run(2);
    Press(MenuItem("&Communication", "Alarm Settings..."));
    AlarmSettingsDialog* dialog = frame->Live().OpenDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    QAccessibleInterface* high = Find(dialog, QAccessible::EditableText, "High limit (dB)");
    QAccessibleInterface* hold = Find(dialog, QAccessible::EditableText, "Hold time (s)");
    ASSERT_NE(high, nullptr);
    ASSERT_NE(hold, nullptr);
    high->setText(QAccessible::Value, QStringLiteral("40"));
    hold->setText(QAccessible::Value, QStringLiteral("3"));
    QAccessibleInterface* ok = Find(dialog, QAccessible::Button, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    // OK is disabled while the dialog finds a problem with the input, so a failure prints the
    // dialog's own explanation.
    ASSERT_FALSE(ok->state().disabled) << dialog->Problem()->text().toStdString();
    Press(ok);
    QElapsedTimer waited;
    waited.start();
    // The dialog may close only after further events, so this waits in real time, up to 2 s; the
    // manual clock has no part in it.
    while (frame->Live().OpenDialog() != nullptr && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(frame->Live().OpenDialog(), nullptr);
    EXPECT_EQ(frame->Monitor().Settings().high, 40.0);
    EXPECT_EQ(frame->Monitor().Settings().holdSeconds, 3.0);
    // The simulated meter reads well above 40 dB: the alarm comes after the 3 s hold.
    Run(6);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("High alarm: ")))
        << lines.join('\n').toStdString();
    // The limits in force are checked after readings have come in, apart from the settings
    // compared above.
    EXPECT_EQ(frame->Monitor().Limits().high, 40.0);
    const auto stored = OpenAppSettings();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(LoadLiveAlarmSettings(*stored).alarm.high, 40.0);
}

TEST_F(RecordOnPcFrameTest, TheArchiveOfTheArchiveSettingsComesFirst) {
    const std::string chosen = files.filePath(QStringLiteral("chosen.sqlite")).toStdString();
    {
        // The block ends the settings object before recording starts, and QSettings writes pending
        // changes when it is destroyed.
        const auto stored = OpenAppSettings();
        ASSERT_NE(stored, nullptr);
        stored->setValue(QStringLiteral("ARCHIVE/Url"), QString::fromStdString("sqlite:" + chosen));
    }
    Press(MenuItem("&Communication", "Record On PC"));
    ASSERT_TRUE(frame->Live().Recorder().Active()) << lines.join('\n').toStdString();
    Run(3);
    // The same item pressed again stops the recording.
    Press(MenuItem("&Communication", "Record On PC"));
    EXPECT_FALSE(frame->Live().Recorder().Active());
    const auto store = archive::OpenArchive(*archive::ParseArchiveUrl("sqlite:" + chosen).url,
                                            archive::OpenMode::Existing);
    EXPECT_EQ(store->List({}).size(), 1u);
    // Both places are set in this test; that the file named by the environment was never created
    // shows that the setting won.
    EXPECT_FALSE(std::filesystem::exists(archivePath_)) << "TESSARO_ARCHIVE only without a setting";
}

}  // namespace
}  // namespace tessaro::test
