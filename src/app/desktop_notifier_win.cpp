/*
 * Shows an alarm as a tray balloon, and reports false when the desktop has no tray. The icon is
 * made by the first alarm that finds a tray and is reused by later ones.
 */
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include "app/desktop_notifier.h"

namespace tessaro {

namespace {

// Windows shows an alarm as a balloon of the program's icon in the notification area.
class TrayNotifier final : public DesktopNotifier {
public:
    explicit TrayNotifier(QObject* parent) : parent_(parent) {}
    // The icon is also a child of parent_, so this notifier must be destroyed before that parent.
    ~TrayNotifier() override { delete tray_; }

    bool Notify(const QString& summary, const QString& body) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return false;
        if (tray_ == nullptr) {
            tray_ = new QSystemTrayIcon(QApplication::windowIcon(), parent_);
            tray_->show();
        }
        tray_->showMessage(summary, body, QSystemTrayIcon::Warning);
        return true;
    }

private:
    QObject* parent_;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::Make(QObject* parent) {
    return std::make_unique<TrayNotifier>(parent);
}

}  // namespace tessaro
