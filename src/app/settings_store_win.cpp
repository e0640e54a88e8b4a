#include <QSettings>

#include "app/app_settings.h"

namespace tessaro {

// The registry key by its path: as an organisation name "Calbrin/RXB_ENU" would become one key
// with a slash in its name, not RXB_ENU under Calbrin.
std::unique_ptr<QSettings> OpenPlatformSettings() {
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Calbrin\\RXB_ENU\\Tessaro Communication Tool"),
        QSettings::NativeFormat);
}

}  // namespace tessaro
