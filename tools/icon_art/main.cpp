// Draws the pictures the windows ship: the tool bar's 16 x 16 buttons and the application icon
// in its PNG sizes (from res/icons/tessaro.svg). Run it after changing a picture:
//   icon_art <source folder>/res
#include <cstdio>
#include <functional>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <QSvgRenderer>

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(0x20, 0x28, 0x34);

// A new QImage has undefined pixels, so the fill is needed for whatever the drawing leaves
// uncovered to be transparent.
QImage Canvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// QImage picks the format from the path's suffix and does not create folders, so the target folder
// must exist. A failure is returned rather than ending the program.
bool Save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "icon_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Gives the draw function an antialiased 16 x 16 canvas, so its coordinates are pixels. Many of
// them end in .5 because a line one pixel wide is sharp only when centred on a pixel.
QImage Tool(const Draw& draw) {
    QImage image = Canvas(16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return image;
}

// A plug on the left and a socket on the right; `shift` pixels pull the plug out.
void PlugAndSocket(QPainter& p, double shift) {
    p.setPen(QPen(QColor(0x55, 0x5d, 0x68), 1.6));
    // With a shift of 3 only half a pixel of cable would remain, so it is left out.
    if (shift < 3)
        p.drawLine(QPointF(0, 8), QPointF(3.5 - shift, 8));  // cable
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x8c, 0x98, 0xa6));
    p.drawRoundedRect(QRectF(3.5 - shift, 5.5, 4, 5), 1, 1);  // plug body
    p.setPen(QPen(kInk, 0.6));
    p.setBrush(QColor(0xf0, 0xf2, 0xf4));
    // Unshifted, the prongs run from x 7.5 to 10.5 and just touch the socket. A shift of 3 ends
    // them at 7.5 and opens a gap of 3 pixels.
    p.drawRect(QRectF(7.5 - shift, 6, 3, 1.4));  // prongs
    p.drawRect(QRectF(7.5 - shift, 8.6, 3, 1.4));
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x35, 0x3d, 0x48));
    p.drawRoundedRect(QRectF(10.5, 3.5, 5, 9), 1.5, 1.5);  // socket
}

void Connect(QPainter& p) {
    PlugAndSocket(p, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0xb8, 0x3c));
    p.drawEllipse(QRectF(11, 0, 4.5, 4.5));  // green: linked
}

void Disconnect(QPainter& p) {
    PlugAndSocket(p, 3);
    // The red cross sits above the gap, its strokes ending at y 5 while the prongs start at 6.
    p.setPen(QPen(QColor(0xd0, 0x22, 0x22), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 1), QPointF(10, 5));
    p.drawLine(QPointF(10, 1), QPointF(6, 5));
}

void Open(QPainter& p) {
    p.setPen(QPen(QColor(0x8a, 0x62, 0x10), 1));
    p.setBrush(QColor(0xe8, 0xb8, 0x3a));
    p.drawPolygon(
        QPolygonF({{0.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {0.5, 13.5}}));
    p.setBrush(QColor(0xfb, 0xdb, 0x6e));
    // The front of the folder is painted over the back, its top edge moved to the right so that it
    // looks tipped open.
    p.drawPolygon(QPolygonF({{3, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}}));
    p.setPen(QPen(QColor(0x1d, 0x5f, 0xc8), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{9, 4}, {11.5, 1.5}, {14, 4}}));  // arrow out of the folder
    p.drawLine(QPointF(11.5, 1.5), QPointF(11.5, 6));
}

void Export(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 1.5, 10, 13));
    p.setPen(QPen(QColor(0x21, 0x8a, 0x3e), 1));
    for (double y : {4.5, 7.5, 10.5})
        p.drawLine(QPointF(1.5, y), QPointF(9.5, y));
    p.drawLine(QPointF(4.5, 2), QPointF(4.5, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x8c, 0x3c));
    // The arrow starts on the sheet and its tip at x 15.8 lies beyond the sheet's right edge at
    // 10.5.
    p.drawPolygon(QPolygonF({{7, 8}, {11, 8}, {11, 5}, {15.8, 10}, {11, 15}, {11, 12}, {7, 12}}));
}

void Meter(QPainter& p, const QRectF& body) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x2f, 0x4b, 0x70));
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(QColor(0xd8, 0xec, 0xc0));
    // The screen fills the upper part of the body: for the 8 x 13 body in Download it is 5 wide
    // and 5.5 high.
    p.drawRect(
        QRectF(body.left() + 1.5, body.top() + 1.5, body.width() - 3, body.height() / 2 - 1));
}

void Download(QPainter& p) {
    Meter(p, QRectF(0.5, 0.5, 8, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x5f, 0xc8));
    p.drawPolygon(
        QPolygonF({{10.5, 2}, {13.5, 2}, {13.5, 8}, {15.8, 8}, {12, 14.8}, {8.2, 8}, {10.5, 8}}));
}

void SetParams(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 11, 14));
    p.setPen(QPen(QColor(0x50, 0x5a, 0x66), 1));
    for (double y : {3.5, 6.5, 9.5})
        p.drawLine(QPointF(2.5, y), QPointF(9.5, y));
    // A pencil writing into the sheet.
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(0xf2, 0xb6, 0x32));
    // The barrel and the tip below share the edge from (6.5, 11) to (8.5, 13), so moving one means
    // moving the other.
    p.drawPolygon(QPolygonF({{15.5, 6}, {13.5, 4}, {6.5, 11}, {8.5, 13}}));
    p.setBrush(QColor(0xe8, 0xc8, 0x9a));
    p.drawPolygon(QPolygonF({{6.5, 11}, {8.5, 13}, {5.5, 14}}));
}

void SetTime(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(QColor(0x1d, 0x5f, 0xc8), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(kInk, 1));
    // Steps of 3 hours at 30 degrees each give marks at 0, 90, 180 and 270 degrees. The save and
    // restore keep each turn from adding to the one before.
    for (int i = 0; i < 12; i += 3) {
        p.save();
        p.translate(8, 8);
        p.rotate(i * 30);
        p.drawLine(QPointF(0, -5.8), QPointF(0, -4.6));
        p.restore();
    }
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    // drawPoint paints a dot as wide as the pen; coming last, it covers the joint of the hands.
    p.setPen(QPen(QColor(0xd0, 0x22, 0x22), 1.6));
    p.drawPoint(QPointF(8, 8));
}

void QueryRefresh(QPainter& p) {
    const QColor green(0x1d, 0x8c, 0x3c);
    p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(2.5, 2.5, 11, 11);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arcs cover 100 to 250 and 280 to 430 degrees, which leaves gaps of 30 degrees at the top and
    // the bottom.
    p.drawArc(ring, 100 * 16, 150 * 16);
    p.drawArc(ring, 280 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    // The second head is the first turned half way round the centre (8, 8): (9.5, 0) becomes (6.5,
    // 16). Change both together.
    p.drawPolygon(QPolygonF({{9.5, 0}, {13.5, 3.2}, {9, 5.8}}));    // head of the top arrow
    p.drawPolygon(QPolygonF({{6.5, 16}, {2.5, 12.8}, {7, 10.2}}));  // head of the bottom arrow
}

void About(QPainter& p) {
    p.setPen(QPen(QColor(0x12, 0x3f, 0x8a), 1));
    p.setBrush(QColor(0x2a, 0x6c, 0xd6));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and the bar of the letter i are both centred on x 8, the middle of the disc.
    p.drawEllipse(QRectF(6.6, 3, 2.8, 2.8));
    p.drawRoundedRect(QRectF(6.8, 6.8, 2.4, 6.4), 0.8, 0.8);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object is built, which is when Qt chooses its platform;
    // with it the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_art <res folder>\n");
        return 2;
    }
    const QDir res(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    // Each name becomes the file name under toolbar/, so renaming an entry writes a new picture
    // and leaves the old one in place.
    const std::pair<const char*, Draw> tools[] = {
        {"connect", Connect},  {"disconnect", Disconnect},      {"open", Open},
        {"export", Export},    {"download", Download},          {"set_params", SetParams},
        {"set_time", SetTime}, {"query_refresh", QueryRefresh}, {"about", About},
    };
    res.mkpath(QStringLiteral("toolbar"));
    // Save is called on every pass whatever ok holds, so one failed picture does not stop the
    // others but still makes the exit code 1.
    for (const auto& [name, draw] : tools)
        ok &= Save(Tool(draw),
                   res.filePath(QStringLiteral("toolbar/%1.png").arg(QLatin1String(name))));

    QSvgRenderer svg(res.filePath(QStringLiteral("icons/tessaro.svg")));
    // The tool bar pictures are already written by now; an unreadable SVG stops only the
    // application icons.
    if (!svg.isValid()) {
        std::fprintf(stderr, "icon_art: cannot read icons/tessaro.svg\n");
        return 1;
    }
    // Each size is rendered from the vector drawing and not scaled from a larger picture. Without
    // a target rectangle, render fills the whole canvas.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image = Canvas(size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        svg.render(&p);
        // Painting must be finished before the image is saved.
        p.end();
        // Both %1 marks take the same number, so 48 gives icons/hicolor/48x48/apps, the layout of
        // the hicolor icon theme.
        const QString folder = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        res.mkpath(folder);
        ok &= Save(image, res.filePath(folder + QStringLiteral("/tessaro.png")));
    }
    return ok ? 0 : 1;
}
