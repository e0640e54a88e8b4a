/*
 * Opens the per-user settings in Qt's native format; the slash in the organization name puts the
 * file one folder deeper.
 */
#include <QSettings>

#include "app/app_settings.h"

namespace tessaro {

// ~/.config/Calbrin/RXB_ENU/Tessaro Communication Tool.conf
std::unique_ptr<QSettings> OpenPlatformSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Calbrin/RXB_ENU"),
                                       QStringLiteral("Tessaro Communication Tool"));
}

}  // namespace tessaro
