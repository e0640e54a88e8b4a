// Alarms reach the desktop's notification service: a session bus of the test's own (started by
// run_with_bus.sh) with a stand-in for the notification daemon registered on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "app/desktop_notifier.h"

namespace tessaro {
namespace {

// What a notification daemon receives.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList bodies;
    QStringList apps;

public Q_SLOTS:
    uint Notify(const QString& app, uint /*replaces*/, const QString& /*icon*/,
                const QString& summary, const QString& body, const QStringList& /*actions*/,
                const QVariantMap& /*hints*/, int /*timeout*/) {
        apps << app;
        summaries << summary;
        bodies << body;
        return static_cast<uint>(summaries.size());
    }
};

TEST(DesktopNotifier, AnAlarmReachesTheNotificationService) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run through run_with_bus.sh";
    FakeNotifications daemon;
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &daemon,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
    auto notifier = DesktopNotifier::Make(nullptr);
    ASSERT_TRUE(notifier->Notify("High alarm: 92.3 dB", "Above 85.0 dB for more than 10 s"));
    QElapsedTimer timer;
    timer.start();
    while (daemon.summaries.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(daemon.summaries.size(), 1);
    EXPECT_EQ(daemon.summaries[0], "High alarm: 92.3 dB");
    EXPECT_EQ(daemon.bodies[0], "Above 85.0 dB for more than 10 s");
    EXPECT_EQ(daemon.apps[0], "Tessaro Communication Tool");
    bus.unregisterService("org.freedesktop.Notifications");
}

TEST(DesktopNotifier, WithoutAServiceOrATrayItSaysNothingCouldShowIt) {
    // The offscreen platform has no tray, and the service is gone.
    auto notifier = DesktopNotifier::Make(nullptr);
    EXPECT_FALSE(notifier->Notify("Low alarm", "Below 30 dB"));
}

}  // namespace
}  // namespace tessaro

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "desktop_notifier_test.moc"
