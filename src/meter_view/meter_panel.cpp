/*
 * Shows a meter's display as a picture: DrawMeterPanel renders into an off-screen buffer, and
 * paintEvent copies that onto the tiled background and meter face. PrepareDisplayBuffer must come
 * first, and a newly drawn buffer reaches the screen through CopyToWindow. Painting the background
 * also records where the buffer goes and which device type was painted, which BufferRect and
 * FollowDeviceType rely on. The reading is kept as text as well, for the accessible description.
 */
#include "meter_view/meter_panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QStringList>

#include "chart/gdi_canvas.h"
#include "meter_view/panel_drawing.h"
#include "meter_view/panel_geometry.h"
#include "model/meter_profile.h"
#include "model/meter_texts.h"
#include "model/test_ctrl.h"
#include "render/qt_text.h"

namespace tessaro {

namespace {

// The display shows the time of day only: "%d/%m/%Y " comes first in the status's time text.
constexpr int kTimeOfDayFrom = 11;

}  // namespace

// A sound meter gives for example "65.3 dB, A, FAST, REC:12, 14:05:09". Of weighting, response and
// light unit only the lowest bit counts, so 2 reads like 0 and 3 like 1.
QString ReadingDescription(const MeterDisplay& display, std::int32_t deviceType) {
    QStringList parts;
    bool under = false;
    bool over = false;
    if (Measures(deviceType, MeterQuantity::SoundLevel)) {
        parts << ToQString(display.soundValue.View()).trimmed() + QStringLiteral(" dB");
        parts << ((display.weighting & 1) != 0 ? QStringLiteral("C") : QStringLiteral("A"));
        parts << ((display.response & 1) != 0 ? QStringLiteral("SLOW") : QStringLiteral("FAST"));
        under = display.soundUnder != 0;
        over = display.soundOver != 0;
    } else {
        QString reading = ToQString(display.lightValue.View()).trimmed();
        reading += (display.lightUnit & 1) != 0 ? QStringLiteral(" FC") : QStringLiteral(" Lux");
        parts << reading;
        if (display.lightRange == 1)
            parts << QStringLiteral("X10");
        else if (display.lightRange == 2)
            parts << QStringLiteral("X100");
        under = display.lightUnder != 0;
        over = display.lightOver != 0;
    }
    if (under)
        parts << QStringLiteral("UNDER");
    if (over)
        parts << QStringLiteral("OVER");
    parts << QStringLiteral("REC:") + ToQString(display.recordCount.View());
    const QString time = ToQString(display.dateTime.View());
    // A text of 19 characters adds its last 8; one of 11 or fewer has no time and adds nothing.
    if (time.size() > kTimeOfDayFrom)
        parts << time.mid(kTimeOfDayFrom);
    return parts.join(QStringLiteral(", "));
}

const QString CMeterPanel::kStalePrefix = QStringLiteral("Not live, last reading: ");

// Holds on to the reference, not the value: a change of type is seen at the next call, and the
// variable must outlive the panel.
CMeterPanel::CMeterPanel(const std::int32_t& deviceType, const FontDesc& captionFont,
                         QWidget* parent)
    : CMeterPanel([&deviceType] { return deviceType; }, captionFont, parent) {}

CMeterPanel::CMeterPanel(DeviceTypeFn deviceType, const FontDesc& captionFont, QWidget* parent)
    : QWidget(parent),
      deviceTypeOf_(std::move(deviceType)),
      captionFont_(std::make_unique<GdiFont>(QString::fromStdString(captionFont.face),
                                             captionFont.width, captionFont.height,
                                             captionFont.weight, 0)) {
    setAccessibleName(QStringLiteral("Meter display"));
    // Every pixel is painted here: the tiles, the face and the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CMeterPanel::~CMeterPanel() = default;

// True means the buffer is new and blank, so it has to be drawn again. With one fixed height,
// later calls keep the picture and return false.
bool CMeterPanel::PrepareDisplayBuffer(std::int32_t /*deviceType*/) {
    // Both meters use the same display height.
    const int height = kDisplayHeight;
    if (height == bufferHeight_)
        return false;
    bufferHeight_ = height;
    buffer_ = QImage(kDisplayWidth, height, QImage::Format_RGB32);
    buffer_.fill(QColor(kLcdRed, kLcdGreen, kLcdBlue));
    return true;
}

void CMeterPanel::PaintPanelBackground(QPainter& target, int x, int y) {
    const QImage& tile = pictures_.Tile();
    for (int column = x; column < width(); column += kTileWidth) {
        for (int row = y; row < height(); row += kTileHeight)
            target.drawImage(column, row, tile);
    }
    const QImage& face = pictures_.Face(deviceTypeOf_());
    paintedType_ = deviceTypeOf_();
    // A panel of 500 pixels and a face of 300 give 100 on each side. The division rounds toward
    // zero, so a panel one pixel too narrow still gives 0 and shows the face.
    const int offset = (width() - face.width()) / 2;
    if (offset < 0)
        return;  // too narrow: the tiles only, and the buffer stays where it was
    displayOffset_ = offset + kDisplayLeft;
    target.drawImage(x + offset, y - 1, face);
}

void CMeterPanel::DrawMeterPanel(const MeterDisplay& display) {
    // Qualified, because the plain name would find this member function instead of the free one.
    tessaro::DrawMeterPanel(buffer_, display, deviceTypeOf_(), pictures_, *captionFont_);
    drawn_ = true;
    // The picture's reading, for screen readers and automation. Setting the description
    // announces the change (a DescriptionChanged event), so it is set only when it changes.
    reading_ = ReadingDescription(display, deviceTypeOf_());
    const QString description = stale_ ? kStalePrefix + reading_ : reading_;
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

void CMeterPanel::SetStale(bool stale) {
    if (stale == stale_)
        return;
    stale_ = stale;
    // Before the first drawing there is no reading to mark; DrawMeterPanel adds the prefix later
    // if the flag is still set.
    if (drawn_) {
        setAccessibleDescription(stale_ ? kStalePrefix + reading_ : reading_);
        update(BufferRect());
    }
}

QImage CMeterPanel::ShownDisplay() const {
    if (!stale_ || buffer_.isNull())
        return buffer_;
    // Greyed: the colours go, and the picture fades toward the glass, as an LCD without power.
    QImage grey =
        buffer_.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    QPainter fade(&grey);
    // An alpha of 0xA0 covers about 63 percent: black rises to about 125, white sinks to about
    // 220. Only the copy changes, so buffer_ keeps its colours for when the reading is live again.
    fade.fillRect(grey.rect(), QColor(0xC8, 0xC8, 0xC8, 0xA0));
    return grey;
}

QRect CMeterPanel::BufferRect() const {
    return {displayOffset_, kBufferTop, buffer_.width(), buffer_.height()};
}

void CMeterPanel::CopyToWindow() {
    if (buffer_.isNull() || !isVisible())
        return;
    // repaint draws before it returns, where update would wait for the event loop.
    repaint(BufferRect());
}

void CMeterPanel::FollowDeviceType() {
    if (paintedType_ != deviceTypeOf_())
        update();
}

void CMeterPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A buffer that was prepared but not drawn holds only the background colour and is not shown.
    const bool showBuffer = !buffer_.isNull() && drawn_;
    // A copy of the buffer alone repaints only what the buffer covers.
    if (!showBuffer || paintedType_ != deviceTypeOf_() || !BufferRect().contains(event->rect()))
        PaintPanelBackground(painter, 0, 0);
    // Must follow the background, which may have just moved displayOffset_.
    if (showBuffer)
        painter.drawImage(displayOffset_, kBufferTop, stale_ ? ShownDisplay() : buffer_);
}

}  // namespace tessaro
