/*
 * Builds the icon from seven PNG resources, 16 to 256 pixels wide, on each call.
 */
#include "app/app_icon.h"

namespace tessaro {

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/icons/hicolor/%1x%1/apps/tessaro.png").arg(size),
                     QSize(size, size));
    return icon;
}

}  // namespace tessaro
