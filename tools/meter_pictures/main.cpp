// meter_pictures: draws the Meter view's pictures into PNG files, 24 bits per pixel.
//
//   meter_pictures <output folder>     (the committed copies live in res/meter_view)
//
// panel_tile_153.png        30 x 38   the tile behind the meter
// meter_face_sound_328.png  416 x 397 the sound level meter, dB scale 30..130
// meter_face_light_329.png  416 x 397 the illuminance meter, lux scale 0..2000
// clock_digits_335.png      209 x 37  clock digits 0..9 and the colon, on the LCD colour
// reading_digits_336.png    610 x 120 reading digits 0..9 and the point, black on white
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include "meter_view/panel_geometry.h"

namespace {

using namespace tessaro;

const QColor kLcd(kLcdRed, kLcdGreen, kLcdBlue);
const QColor kTileBase(84, 94, 106);
const QColor kInk(0, 0, 0);
// Legends printed on the glass: darker than the LCD, lighter than lit segments.
const QColor kPrinted(70, 96, 84);

// Seven segments in the usual order a..g; bit s set lights segment s.
constexpr int kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

struct DigitBox {
    double left;
    double top;
    double width;
    double height;
    double thickness;
    double gap;    // between neighbouring segments
    double slant;  // x shift per pixel of height, leaning right towards the top
};

QPointF Slanted(const DigitBox& box, double x, double y) {
    return {x + box.slant * (box.top + box.height - y), y};
}

QPolygonF Horizontal(const DigitBox& box, double yc) {
    const double t = box.thickness;
    const double h = t / 2;
    const double x1 = box.left + box.gap;
    const double x2 = box.left + box.width - box.gap;
    return QPolygonF({Slanted(box, x1 + h, yc), Slanted(box, x1 + t, yc - h),
                      Slanted(box, x2 - t, yc - h), Slanted(box, x2 - h, yc),
                      Slanted(box, x2 - t, yc + h), Slanted(box, x1 + t, yc + h)});
}

QPolygonF Vertical(const DigitBox& box, double xc, double y1, double y2) {
    const double t = box.thickness;
    const double h = t / 2;
    y1 += box.gap;
    y2 -= box.gap;
    return QPolygonF({Slanted(box, xc, y1 + h), Slanted(box, xc + h, y1 + t),
                      Slanted(box, xc + h, y2 - t), Slanted(box, xc, y2 - h),
                      Slanted(box, xc - h, y2 - t), Slanted(box, xc - h, y1 + t)});
}

void DrawDigit(QPainter& p, const DigitBox& box, int digit, const QColor& color) {
    const double h = box.thickness / 2;
    const double top = box.top + h;
    const double mid = box.top + box.height / 2;
    const double bottom = box.top + box.height - h;
    const double left = box.left + h;
    const double right = box.left + box.width - h;
    const QPolygonF segments[7] = {
        Horizontal(box, top),
        Vertical(box, right, top, mid),
        Vertical(box, right, mid, bottom),
        Horizontal(box, bottom),
        Vertical(box, left, mid, bottom),
        Vertical(box, left, top, mid),
        Horizontal(box, mid),
    };
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int s = 0; s < 7; ++s) {
        if (kDigitSegments[digit] & (1 << s))
            p.drawPolygon(segments[s]);
    }
}

QImage NewPicture(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool Save(const QImage& image, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
        std::fprintf(stderr, "meter_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

// A slate surface with a small raised stud, so the tiling reads as a workbench mat.
QImage Tile() {
    QImage image = NewPicture(kTileWidth, kTileHeight, kTileBase);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto stud = [&](double x, double y) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(66, 74, 84));
        p.drawEllipse(QPointF(x + 0.6, y + 0.6), 2.2, 2.2);
        p.setBrush(QColor(112, 122, 134));
        p.drawEllipse(QPointF(x, y), 2.0, 2.0);
    };
    stud(7.5, 9.5);
    stud(22.5, 28.5);
    return image;
}

QImage Strip(int width, int height, const QColor& background) {
    return NewPicture(width, height, background);
}

// Square-cut segments for the small clock digits: pointed ends turn to noise at this size.
// Each vertical stops a pixel short of the bars above and below it.
void DrawBlockDigit(QPainter& p, int x0, int y0, int w, int h, int t, int digit) {
    const int gTop = y0 + (h - t) / 2;
    const QRect segments[7] = {
        QRect(x0 + 1, y0, w - 2, t),                                    // a
        QRect(x0 + w - t, y0 + t + 1, t, gTop - y0 - t - 2),            // b
        QRect(x0 + w - t, gTop + t + 1, t, y0 + h - gTop - 2 * t - 2),  // c
        QRect(x0 + 1, y0 + h - t, w - 2, t),                            // d
        QRect(x0, gTop + t + 1, t, y0 + h - gTop - 2 * t - 2),          // e
        QRect(x0, y0 + t + 1, t, gTop - y0 - t - 2),                    // f
        QRect(x0 + 1, gTop, w - 2, t),                                  // g
    };
    for (int s = 0; s < 7; ++s) {
        if (kDigitSegments[digit] & (1 << s))
            p.fillRect(segments[s], kInk);
    }
}

// Clock digits: opaque on the LCD colour, so a copied cell blends with the glass.
QImage ClockDigits() {
    QImage image = Strip(kSmallStripWidth, kSmallDigitHeight, kLcd);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int d = 0; d < 10; ++d)
        DrawBlockDigit(p, kSmallDigitWidth * d + 3, 3, 13, 31, 3, d);
    p.fillRect(QRect(kSmallColonLeft + 5, 11, 3, 3), kInk);
    p.fillRect(QRect(kSmallColonLeft + 5, 23, 3, 3), kInk);
    return image;
}

// Reading digits: black on white, white being the colour the panel leaves out. Drawn without
// antialiasing so no grey fringe survives the transparent copy.
QImage ReadingDigits() {
    QImage image = Strip(kLargeStripWidth, kLargeDigitHeight, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int d = 0; d < 10; ++d) {
        const DigitBox box{kLargeDigitWidth * d + 4.0, 2.0, 46.0, 116.0, 12.0, 0.8, 0.05};
        DrawDigit(p, box, d, kInk);
    }
    // The point lands on the glass where the light meter's point mark is printed.
    const int pointGlyphX = kReadingLeft + 3 * kReadingStep - kPointBack;  // of " 12.3"
    p.fillRect(QRect(kLargePointLeft + kLightPointLeft - pointGlyphX, kLightPointTop - kPointTop,
                     kLightPointRight - kLightPointLeft, kLightPointBottom - kLightPointTop),
               kInk);
    return image;
}

struct Face {
    bool sound;
    QColor caseTop;
    QColor caseBottom;
    QColor rim;
    QColor bezel;
    QColor lettering;
    QColor keyTop;
    QColor keyBottom;
    QColor keyText;
    const char* model;
    const char* keys[4];
};

// The arc's centre: where the first and the last segment's lines meet.
QPointF ArcCentre(std::span<const ArcSegment> segments) {
    const ArcSegment& a = segments.front();
    const ArcSegment& b = segments.back();
    const double ax = a.outer.x, ay = a.outer.y;
    const double adx = a.inner.x - ax, ady = a.inner.y - ay;
    const double bx = b.outer.x, by = b.outer.y;
    const double bdx = b.inner.x - bx, bdy = b.inner.y - by;
    const double den = adx * bdy - ady * bdx;
    const double t = ((bx - ax) * bdy - (by - ay) * bdx) / den;
    return {ax + t * adx, ay + t * ady};
}

QPointF Outward(QPointF centre, QPointF p, double distance) {
    const QPointF d = p - centre;
    const double len = std::hypot(d.x(), d.y());
    return p + d * (distance / len);
}

// The graduations and numbers printed on the glass around the arc bar, in display coordinates.
void PrintScale(QPainter& p, bool sound) {
    const std::int32_t type = sound ? kDeviceTypeSound : kDeviceTypeLight;
    const std::span<const ArcSegment> segments = ArcSegments(type);
    const std::span<const ArcPoint> dots = ArcDots(type);
    const QPointF centre = ArcCentre(segments);

    p.setRenderHint(QPainter::Antialiasing, true);
    // A thin base line just inside the bar, on a true circle: the segments' inner ends wander
    // by a pixel or two.
    double radius = 1e9;
    for (const ArcSegment& s : segments) {
        radius = std::min(radius, std::hypot(s.inner.x - centre.x(), s.inner.y - centre.y()));
    }
    radius -= 5.0;
    auto angleOf = [&](ArcPoint q) {
        return std::atan2(centre.y() - q.y, q.x - centre.x()) * 180.0 / 3.14159265358979;
    };
    const double from = angleOf(segments.front().inner);
    const double to = angleOf(segments.back().inner);
    QPainterPath arc;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(circle, from);
    arc.arcTo(circle, from, to - from);
    p.setPen(QPen(kPrinted, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // Half-way marks between the numbered dots.
    for (std::size_t i = 5; i < segments.size(); i += kSegmentsPerDot) {
        const QPointF outer(segments[i].outer.x, segments[i].outer.y);
        p.drawLine(Outward(centre, outer, 5.0), Outward(centre, outer, 9.0));
    }
    // Numbers beyond the dots.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    const int first = sound ? 30 : 0;
    const int step = sound ? 20 : 500;
    for (std::size_t k = 0; k < dots.size(); ++k) {
        const QPointF at = Outward(centre, QPointF(dots[k].x, dots[k].y), 14.0);
        const QRectF box(at.x() - 20, at.y() - 8, 40, 16);
        p.drawText(box, Qt::AlignCenter, QString::number(first + step * static_cast<int>(k)));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    if (sound) {
        // The unit annunciator beside the reading; the weighting letter shows below it.
        QFont unit(QStringLiteral("Liberation Sans"));
        unit.setPixelSize(30);
        unit.setBold(true);
        p.setFont(unit);
        p.setPen(QColor(20, 28, 24));
        p.drawText(QRect(300, 188, 60, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dB"));
    } else {
        // The point mark, faint while unlit.
        p.fillRect(QRect(kLightPointLeft, kLightPointTop, kLightPointRight - kLightPointLeft,
                         kLightPointBottom - kLightPointTop),
                   QColor(161, 193, 177));
    }
}

QImage MeterFace(const Face& face) {
    QImage image = NewPicture(kFaceWidth, kFaceHeight, kTileBase);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    // The case, lit from above.
    const QRectF caseRect(1.5, 1.5, kFaceWidth - 3.0, kFaceHeight - 3.0);
    QLinearGradient body(0, 0, 0, kFaceHeight);
    body.setColorAt(0.0, face.caseTop);
    body.setColorAt(1.0, face.caseBottom);
    p.setPen(QPen(face.rim, 2.0));
    p.setBrush(body);
    p.drawRoundedRect(caseRect, 26, 26);
    p.setPen(QPen(face.caseTop.lighter(125), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(caseRect.adjusted(2.5, 2.5, -2.5, -2.5), 24, 24);

    // Grip ribs along both sides.
    p.setPen(QPen(face.caseBottom.darker(125), 1.0));
    for (int y = 140; y <= 260; y += 8) {
        p.drawLine(QPointF(6, y), QPointF(13, y));
        p.drawLine(QPointF(kFaceWidth - 14, y), QPointF(kFaceWidth - 7, y));
    }

    // Maker and model across the top.
    QFont maker(QStringLiteral("Liberation Sans"));
    maker.setPixelSize(13);
    maker.setBold(true);
    maker.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(maker);
    p.setPen(face.lettering);
    p.drawText(QRectF(34, 3, 160, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TESSARO"));
    QFont model(QStringLiteral("Liberation Sans"));
    model.setPixelSize(11);
    model.setBold(true);
    p.setFont(model);
    p.drawText(QRectF(180, 3, 202, 18), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromLatin1(face.model));

    // The bezel around the glass.
    const QRectF bezel(kDisplayLeft - 7.5, kDisplayTop - 7.5, kDisplayWidth + 15.0,
                       kDisplayHeight + 15.0);
    p.setPen(QPen(face.bezel.lighter(160), 1.0));
    p.setBrush(face.bezel);
    p.drawRoundedRect(bezel, 10, 10);

    // Four keys below the glass.
    QFont keyFont(QStringLiteral("Liberation Sans"));
    keyFont.setPixelSize(9);
    keyFont.setBold(true);
    p.setFont(keyFont);
    for (int k = 0; k < 4; ++k) {
        const QRectF key(44 + k * 84, 377.5, 72, 15);
        QLinearGradient shade(0, key.top(), 0, key.bottom());
        shade.setColorAt(0.0, face.keyTop);
        shade.setColorAt(1.0, face.keyBottom);
        p.setPen(QPen(face.keyBottom.darker(150), 1.0));
        p.setBrush(shade);
        p.drawRoundedRect(key, 7, 7);
        p.setPen(face.keyText);
        p.drawText(key, Qt::AlignCenter, QString::fromLatin1(face.keys[k]));
    }

    // The glass: a slight shadow along its top and left edge, then the printed scale.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(kDisplayLeft, kDisplayTop, kDisplayWidth, kDisplayHeight), kLcd);
    p.fillRect(QRect(kDisplayLeft, kDisplayTop, kDisplayWidth, 2), QColor(150, 180, 165));
    p.fillRect(QRect(kDisplayLeft, kDisplayTop + 2, 2, kDisplayHeight - 2), QColor(160, 192, 176));
    p.translate(kDisplayLeft, kDisplayTop);
    PrintScale(p, face.sound);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: meter_pictures <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "meter_pictures: cannot create %s\n", argv[1]);
        return 1;
    }

    const Face sound{true,
                     QColor(82, 86, 94),
                     QColor(42, 45, 51),
                     QColor(24, 26, 30),
                     QColor(22, 24, 27),
                     QColor(226, 228, 232),
                     QColor(236, 120, 40),
                     QColor(190, 84, 20),
                     QColor(255, 255, 255),
                     "RXA  SOUND LEVEL METER",
                     {"POWER", "A / C", "F / S", "REC"}};
    const Face light{false,
                     QColor(255, 214, 80),
                     QColor(224, 166, 24),
                     QColor(150, 104, 10),
                     QColor(36, 38, 42),
                     QColor(40, 36, 30),
                     QColor(92, 96, 104),
                     QColor(52, 55, 61),
                     QColor(250, 250, 250),
                     "RXB  LIGHT METER",
                     {"POWER", "LUX / FC", "RANGE", "REC"}};

    bool ok = Save(Tile(), folder, "panel_tile_153.png");
    ok = Save(MeterFace(sound), folder, "meter_face_sound_328.png") && ok;
    ok = Save(MeterFace(light), folder, "meter_face_light_329.png") && ok;
    ok = Save(ClockDigits(), folder, "clock_digits_335.png") && ok;
    ok = Save(ReadingDigits(), folder, "reading_digits_336.png") && ok;
    return ok ? 0 : 1;
}
