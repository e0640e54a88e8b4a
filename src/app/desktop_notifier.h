#pragma once

#include <memory>

#include <QString>

class QObject;

namespace tessaro {

// Tells the user of an alarm outside the window: the desktop's notifications where there are
// any (freedesktop notifications over D-Bus on Linux), else a balloon of the tray icon where
// there is a tray. One implementation per platform, chosen by the build.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // False when nothing could show it (no notification service, no tray): the caller's
    // status-bar line is then all the user sees.
    virtual bool Notify(const QString& summary, const QString& body) = 0;

    [[nodiscard]] static std::unique_ptr<DesktopNotifier> Make(QObject* parent);
};

}  // namespace tessaro
