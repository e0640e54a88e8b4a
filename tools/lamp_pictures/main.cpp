// Draws the ten lamp pictures of the status bar's link pane, 16 x 16 on white (white is the
// transparent colour where they are shown): lamp_316.png .. lamp_325.png.
//
//   lamp_pictures res/lamps
//
// Picture 316 + p for lamp p: 0 clear (off), 1 green lit, 2 yellow lit, 3 red lit, 4 blue lit,
// 5 yellow dark, 6 red dark, 7 green dark, 8 grey (no meter), 9 blue dark. The link pane shows
// 1 and 7 while it blinks and 8 when no meter is connected.

#include <cstdio>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kSize = 16;

struct Lamp {
    QColor body;  // the lamp's colour at its middle
    bool lit;     // lit lamps glow brighter towards their centre and have a halo
};

// Never pure white inside a lamp: white is keyed out where the pictures are shown.
const QColor kHighlight(250, 250, 236);

const Lamp kLamps[10] = {
    {QColor(226, 226, 222), false},  // 0 clear, off
    {QColor(40, 230, 60), true},     // 1 green
    {QColor(250, 214, 30), true},    // 2 yellow
    {QColor(240, 44, 36), true},     // 3 red
    {QColor(50, 120, 250), true},    // 4 blue
    {QColor(120, 100, 20), false},   // 5 yellow, dark
    {QColor(110, 28, 24), false},    // 6 red, dark
    {QColor(24, 92, 32), false},     // 7 green, dark
    {QColor(150, 150, 150), false},  // 8 grey, no meter
    {QColor(26, 50, 110), false},    // 9 blue, dark
};

QImage Draw(const Lamp& lamp) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body(2.5, 2.5, 11, 11);
    if (lamp.lit) {
        // A faint glow around a lit lamp.
        QColor glow = lamp.body;
        glow.setAlpha(70);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(body.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
    QRadialGradient fill(body.center() - QPointF(1.5, 1.5), body.width() * 0.75);
    if (lamp.lit) {
        fill.setColorAt(0.0, kHighlight);
        fill.setColorAt(0.35, lamp.body.lighter(115));
        fill.setColorAt(1.0, lamp.body.darker(135));
    } else {
        fill.setColorAt(0.0, lamp.body.lighter(140));
        fill.setColorAt(1.0, lamp.body.darker(140));
    }
    painter.setBrush(fill);
    painter.setPen(QPen(lamp.body.darker(220), 1.0));
    painter.drawEllipse(body);
    // The reflection of a glass lamp, dimmer on a dark one.
    QColor shine = kHighlight;
    shine.setAlpha(lamp.lit ? 220 : 120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(QRectF(5, 4.5, 3.5, 2.5));
    painter.end();
    // Antialiasing may leave a pixel of pure white on the edge of the glow; nudge it so only
    // the background is keyed out.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb p = image.pixel(x, y);
            const bool inside = QLineF(QPointF(x + 0.5, y + 0.5), body.center()).length() < 5.5;
            if (inside && p == qRgb(255, 255, 255))
                image.setPixel(x, y, qRgb(254, 254, 254));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lamp_pictures <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "lamp_pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    for (int p = 0; p < 10; ++p) {
        const QString path = folder.filePath(QStringLiteral("lamp_%1.png").arg(316 + p));
        if (!Draw(kLamps[p]).save(path, "PNG")) {
            std::fprintf(stderr, "lamp_pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
