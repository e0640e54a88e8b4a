// The window's live monitoring beyond the trend: Record On PC into the archive with the alarm's
// event marks, the alarm program with its values as separate arguments, and MQTT into a real
// mosquitto broker the test starts on a loopback port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

#include "app/desktop_notifier.h"
#include "app/live_monitor.h"
#include "app/live_session.h"
#include "app/pc_recorder.h"
#include "archive/archive_store.h"
#include "model/device_type.h"
#include "support/mqtt_broker.h"
#include "support/test_platform.h"

namespace tessaro {
namespace {

using ::testing::HasSubstr;

LiveReading Reading(double value) {
    LiveReading r;
    r.value = value;
    r.unit = "dB";
    r.meterLimits.low = 30;
    r.meterLimits.high = 85;
    return r;
}

// Sets up a LiveSession on a monitor the tests feed by hand. The session asks for its meter and
// its archive through the two callbacks, so a test changes what it sees by changing connected_,
// meter_ or url_ afterwards. All files go below the temporary folder, and each status text is kept
// in said_ for the checks and the failure messages.
class LiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::SetEnvironment("XDG_DATA_HOME",
                             dir_.filePath(QStringLiteral("data")).toUtf8().constData());
        url_ = *archive::ParseArchiveUrl("sqlite:" +
                                         dir_.filePath(QStringLiteral("a.sqlite")).toStdString())
                    .url;
        meter_.deviceType = kDeviceTypeSound;
        meter_.param.SetSerialNumber("SES1");
        meter_.model = "Sound Level Meter";
        session_ = std::make_unique<LiveSession>(
            monitor_,
            [this]() -> std::optional<LiveSession::Meter> {
                // An empty result is how the session learns that no meter is connected.
                if (!connected_)
                    return std::nullopt;
                return meter_;
            },
            [this] {
                return archive::ArchiveUrlParse{url_, {}};
            },
            &window_);
        QObject::connect(session_.get(), &LiveSession::StatusText,
                         [this](const QString& text) { said_ << text; });
    }
    void TearDown() override {
        // The session goes first, while everything it refers to still exists: said_ is declared
        // after session_ and would otherwise be destroyed before it, although the StatusText
        // connection appends to it.
        session_.reset();
        test::UnsetEnvironment("XDG_DATA_HOME");
    }

    QTemporaryDir dir_;
    archive::ArchiveUrl url_;
    QWidget window_;
    // Without a notifier, as these tests follow the alarm through the session and not through
    // desktop messages.
    LiveMonitor monitor_{nullptr};
    LiveSession::Meter meter_;
    bool connected_ = true;
    std::unique_ptr<LiveSession> session_;
    QStringList said_;
};

TEST_F(LiveSessionTest, RecordOnPcLogsTheReadingsWithTheAlarmMarksAndStopsWithTheMeter) {
    QMenu menu;
    session_->AddMenuItems(menu);
    ASSERT_TRUE(menu.actions().contains(session_->RecordOnPc()));
    // A high limit of 85 with a hold of 3 s; the low side stays empty, and no program or broker is
    // set.
    session_->Apply({{85.0, std::nullopt, 3}, {}, {}});
    session_->RecordOnPc()->setChecked(true);
    ASSERT_TRUE(session_->Recorder().Active()) << said_.join('\n').toStdString();
    EXPECT_THAT(said_.join('\n').toStdString(), HasSubstr("Record On PC started"));
    // The level is 95 from t = 5 to t = 11, longer than the hold, so the recording gets one raised
    // and one cleared mark among its 20 readings.
    for (int t = 0; t < 20; ++t)
        monitor_.TakeReading(1767441600 + t, 1000u * t, Reading(t >= 5 && t < 12 ? 95 : 60));
    // One second after the last reading, at t = 20. It adds a mark but no sample, which is why the
    // count below stays at 20 while there are three notes.
    monitor_.TakeGap(1767441620);
    session_->MeterClosed();
    EXPECT_FALSE(session_->RecordOnPc()->isChecked());
    EXPECT_FALSE(session_->Recorder().Active());

    // Opened afresh from the same URL, so the checks see what was stored and not what the session
    // holds in memory.
    auto store = archive::OpenArchive(url_, archive::OpenMode::Existing);
    const auto list = store->List({});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sampleCount, 20);
    EXPECT_EQ(list[0].serial, "SES1");
    const auto recording = store->Get(list[0].id);
    std::vector<std::string> notes;
    for (const auto& m : recording->marks)
        notes.push_back(m.note);
    EXPECT_THAT(notes, ::testing::ElementsAre("High alarm: 95.0 dB above 85.0 dB",
                                              "High alarm cleared: 60.0 dB",
                                              "No reading: the meter did not answer"));
}

TEST_F(LiveSessionTest, WithoutAMeterRecordOnPcSaysSoAndStaysOff) {
    connected_ = false;
    // Checking the item starts the recording; the refusal shows in the item being unchecked again
    // by the time setChecked returns.
    session_->RecordOnPc()->setChecked(true);
    EXPECT_FALSE(session_->RecordOnPc()->isChecked());
    EXPECT_FALSE(session_->Recorder().Active());
    EXPECT_EQ(said_.back(), QStringLiteral("Record On PC needs a connected meter."));
}

TEST_F(LiveSessionTest, AlarmsRunTheProgramWithSeparateArgumentsAndGoToMqtt) {
    if (!std::filesystem::exists(test::kBroker))
        GTEST_SKIP() << "mosquitto is not installed";
    const std::filesystem::path folder = dir_.path().toStdString();
    const int port = test::FreePort();
    test::Broker broker(folder, port, false);
    ASSERT_TRUE(broker.Up());
    test::Subscriber sub(port);
    // The user's program: writes each argument it gets on a line of its own.
    const auto program = folder / "on alarm.sh";
    const auto args = folder / "args.txt";
    // "$@" in quotes keeps each argument whole, so an argument with a space would still make one
    // line. The space in the script's own name checks that the program's path is not split either.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << args.string()
                           << "'; done\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    session_->Apply({{85.0, std::nullopt, 2},
                     QString::fromStdString(program.string()),
                     QStringLiteral("mqtt://127.0.0.1:%1/site").arg(port)});
    auto published = [&](const char* topic, const char* what) {
        return sub.WaitFor(
            topic, [what](const std::string& p) { return p.find(what) != std::string::npos; }, 100);
    };
    bool alarm = false;
    // The level is high from t = 3 on. Each pass also waits for the subscriber, which gives the
    // broker connection time to come up, and the loop ends at the first alarm message seen.
    for (int t = 0; t < 200 && !alarm; ++t) {
        monitor_.TakeReading(1767441600 + t, 1000u * t, Reading(t >= 3 ? 95 : 60));
        alarm =
            published("site/SES1/alarm", "\"raised\"") || published("site/SES1/alarm", "raised");
    }
    EXPECT_TRUE(alarm) << said_.join('\n').toStdString();
    EXPECT_TRUE(published("site/SES1/level", "\"unit\":\"dB\""));
    std::string lines;
    // The program runs as a process of its own, so its file is polled, up to 100 times 20 ms. The
    // serial number ends the wait because it comes after the other lines checked here.
    for (int wait = 0; wait < 100 && lines.find("SES1") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(args);
        lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two pieces are compared, so whatever arguments stand between "high" and the level are left
    // open.
    EXPECT_THAT(lines, HasSubstr("raised\nhigh\n"));
    EXPECT_THAT(lines, HasSubstr("\n95.0\n85.0\ndB\nSES1\n"));
}

}  // namespace
}  // namespace tessaro
