// The trend as SVG, through Qt's SVG module.
#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "render/record_pictures.h"
#include "render/trend_picture.h"

namespace tessaro {

QByteArray TrendSvg(const TrendPicture& picture) {
    // Drawn four times finer than the layout, so points keep their place between layout
    // pixels; the view box maps it back onto the picture's size.
    constexpr int kFine = 4;
    const QSize fine = kTrendPictureSize * kFine;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(fine);
    svg.setViewBox(QRect(QPoint(0, 0), fine));
    svg.setResolution(96 * kFine);
    svg.setTitle(picture.Content().title);
    svg.setDescription(picture.Content().subtitle);
    QPainter painter(&svg);
    picture.Paint(painter, QRect(QPoint(0, 0), fine), kFine);
    painter.end();
    return data;
}

}  // namespace tessaro
