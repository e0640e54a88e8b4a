#include "widgets/status_lamp.h"

#include <QImage>
#include <QString>

namespace tessaro {

QPixmap LampPicture(int resourceId) {
    if (resourceId < kFirstLampPicture || resourceId > kLastLampPicture)
        return {};
    QImage image(QStringLiteral(":/widgets/lamps/lamp_%1.png").arg(resourceId));
    if (image.isNull())
        return {};
    // The pictures are drawn on white, which the pane shows as its own background.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0x00ffffffu) == 0x00ffffffu)
                row[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace tessaro
