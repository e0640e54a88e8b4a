#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QImage>

namespace tessaro {

// The Meter view's five pictures, by their resource numbers: the background tile (153), the two
// meter faces (328 sound, 329 light), the clock digits (335) and the reading digits (336).
// Loaded once when the view is made, as 32-bit images the panel copies from; a picture that
// cannot be loaded is replaced by a plain one of the same size, so drawing never fails.
class MeterPictures {
public:
    static constexpr int kTile = 153;
    static constexpr int kSoundFace = 328;
    static constexpr int kLightFace = 329;
    static constexpr int kClockDigits = 335;
    static constexpr int kReadingDigits = 336;

    MeterPictures();

    [[nodiscard]] const QImage& Tile() const { return tile_; }
    // The face of `deviceType` (its profile's picture); the light meter's for any other type.
    [[nodiscard]] const QImage& Face(std::int32_t deviceType) const;
    [[nodiscard]] const QImage& ClockDigits() const { return clockDigits_; }
    [[nodiscard]] const QImage& ReadingDigits() const { return readingDigits_; }

    // One picture by resource number, or a null image for a number we do not ship.
    [[nodiscard]] static QImage Load(int resourceId);

private:
    QImage tile_;
    std::vector<std::pair<int, QImage>> faces_;  // by resource number, one per model
    QImage clockDigits_;
    QImage readingDigits_;
};

}  // namespace tessaro
