/*
 * Shows an alarm through the D-Bus notification service when one is registered on the session bus,
 * else through a tray icon made on first need. The choice is made afresh on every call, so a
 * service that starts later is picked up.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include "app/desktop_notifier.h"

namespace tessaro {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

class DbusNotifier final : public DesktopNotifier {
public:
    explicit DbusNotifier(QObject* parent) : parent_(parent) {}
    // The icon is also a child of parent_, so the notifier must be destroyed before that parent;
    // deleting the icon here takes it off the parent's list.
    ~DbusNotifier() override { delete tray_; }

    bool Notify(const QString& summary, const QString& body) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface() != nullptr &&
            bus.interface()->isServiceRegistered(kService)) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
            // The argument types form the D-Bus signature susssasa{sv}i, so 0u must stay unsigned
            // and the urgency a byte.
            call << QStringLiteral("Tessaro Communication Tool") << 0u << QStringLiteral("tessaro")
                 << summary << body << QStringList{}
                 << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue<uchar>(2)}} << -1;
            // Asynchronous: a slow notification service never holds the window up.
            return bus.send(call);
        }
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            if (tray_ == nullptr) {
                tray_ = new QSystemTrayIcon(QApplication::windowIcon(), parent_);
                tray_->show();
            }
            tray_->showMessage(summary, body, QSystemTrayIcon::Warning);
            return true;
        }
        return false;
    }

private:
    QObject* parent_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Make(QObject* parent) {
    return std::make_unique<DbusNotifier>(parent);
}

}  // namespace tessaro
