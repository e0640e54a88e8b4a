#pragma once

#include <cstdint>
#include <string_view>

#include <QImage>

namespace tessaro {

class GdiFont;
class MeterPictures;
struct MeterDisplay;

// Drawing of the meter panel's display area into its back buffer (364 x 335, 32 bits), kept
// apart from the widget so it can be drawn and checked without a window.

// The reading as a number: leading blanks allowed, an empty or unreadable text gives 0.
[[nodiscard]] double ParseReading(std::u16string_view text);

// How many arc segments a reading lights: segment 0 always, every segment beyond the scale. The
// arc's scale is the meter's own unit (dB, lux); a light reading in foot-candles is scaled in
// foot-candles, so the bar shows the same light whatever the unit.
[[nodiscard]] int LitSegments(std::int32_t deviceType, double reading, bool footCandles = false);

// Fills the buffer from the display area of the face of `deviceType`.
void ClearPanelBuffer(QImage& buffer, const MeterPictures& pictures, std::int32_t deviceType);

// Clears the buffer and draws `display`: the sound meter's reading for DeviceType 6, the light
// meter's for 7; any other type leaves the bare glass. `captionFont` writes the captions.
void DrawMeterPanel(QImage& buffer, const MeterDisplay& display, std::int32_t deviceType,
                    const MeterPictures& pictures, const GdiFont& captionFont);

}  // namespace tessaro
