#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include "meter_view/meter_pictures.h"

class QPainter;

namespace tessaro {

class GdiFont;
struct FontDesc;
struct MeterDisplay;

// What the display shows, as a screen reader reads it: the reading with its unit, the marks
// beside it, the record count and the time of day, for example
// "72.4 dB, A, FAST, OVER, REC:12, 12:11:05".
[[nodiscard]] QString ReadingDescription(const MeterDisplay& display, std::int32_t deviceType);

// The left part of the Meter view: the tiled background, the meter's face centred on it and the
// live display drawn into a back buffer the size of the face's display area. The view places it
// on the panel rectangle and tells it when to draw; the buffer reaches the window in one block.
class CMeterPanel : public QWidget {
    Q_OBJECT

public:
    // The buffer sits this far below the panel's top: the face is drawn one pixel above the
    // top and its display area starts 31 pixels down.
    static constexpr int kBufferTop = 30;
    static constexpr int kFirstDisplayOffset = 20;

    // `deviceType` is the application's, read at every paint; `captionFont` the panel's
    // caption font (font 5 of the test record).
    CMeterPanel(const std::int32_t& deviceType, const FontDesc& captionFont,
                QWidget* parent = nullptr);
    // The same with the device type asked of its owner at every paint.
    using DeviceTypeFn = std::function<std::int32_t()>;
    CMeterPanel(DeviceTypeFn deviceType, const FontDesc& captionFont, QWidget* parent = nullptr);
    ~CMeterPanel() override;

    // Makes sure the buffer exists with the height for `deviceType`; true when it was built now.
    bool PrepareDisplayBuffer(std::int32_t deviceType);
    // Paints the tiles and the centred face with the panel's top-left corner at (x, y).
    void PaintPanelBackground(QPainter& target, int x, int y);
    // Redraws the buffer from `display` and marks the panel drawn; the panel's accessible
    // description follows the reading (and announces its change).
    void DrawMeterPanel(const MeterDisplay& display);
    // Copies the buffer onto the window at once, touching nothing else.
    void CopyToWindow();
    // Repaints the whole panel when the face on the window is not the current DeviceType's.
    void FollowDeviceType();
    // Whether the reading shown is no longer live (the meter stopped answering or went away):
    // the display is then shown greyed, and its description says so. The buffer keeps the last
    // reading as drawn.
    void SetStale(bool stale);
    [[nodiscard]] bool Stale() const { return stale_; }
    // What the window shows of the display: the buffer, greyed while stale.
    [[nodiscard]] QImage ShownDisplay() const;
    // The words put before the description of a reading that is not live.
    static const QString kStalePrefix;

    [[nodiscard]] bool HasBuffer() const { return !buffer_.isNull(); }
    [[nodiscard]] const QImage& Buffer() const { return buffer_; }
    // False until the first status has been drawn; nothing is copied before.
    [[nodiscard]] bool Drawn() const { return drawn_; }
    [[nodiscard]] int DisplayOffset() const { return displayOffset_; }
    // Where the buffer lands on the panel.
    [[nodiscard]] QRect BufferRect() const;
    [[nodiscard]] const MeterPictures& Pictures() const { return pictures_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceTypeFn deviceTypeOf_;
    MeterPictures pictures_;
    std::unique_ptr<GdiFont> captionFont_;
    QImage buffer_;
    int bufferHeight_ = 0;  // 0 until the first preparation builds the buffer
    int displayOffset_ = kFirstDisplayOffset;
    bool drawn_ = false;
    bool stale_ = false;
    QString reading_;               // the description of the reading drawn last
    std::int32_t paintedType_ = 0;  // the face last painted on the window
};

}  // namespace tessaro
