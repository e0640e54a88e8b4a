/*
 * Draws what the meter's glass shows into a 32-bit image. Each frame starts with the glass copied
 * from the face picture, so nothing of the last reading is left, and the profile's quantity then
 * chooses the sound or the light layout. Digits are copied pixel by pixel from strips with Blit,
 * while lines, fills and captions go through a GdiCanvas opened on the same image; later steps
 * therefore draw over earlier ones. The reading's text is used twice: parsed to a number it sets
 * the length of the arc bar, and character by character it picks the large digits.
 */
#include "meter_view/panel_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include <QRect>
#include <QString>

#include "chart/gdi_canvas.h"
#include "meter_view/meter_pictures.h"
#include "meter_view/panel_geometry.h"
#include "model/meter_profile.h"
#include "model/meter_texts.h"
#include "render/qt_text.h"

namespace tessaro {

namespace {

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kLcd = Rgb(kLcdRed, kLcdGreen, kLcdBlue);
constexpr std::uint32_t kWhitePixel = 0xffffffffu;

// The bar's pen and the dots' box around their centre.
constexpr int kBarPenWidth = 3;
// The dot centred on (45, 89) is drawn in the box from (43, 87) to (47, 91).
constexpr int kDotReach = 2;

// Caption places.
constexpr int kCaptionTop = 4;
constexpr int kUnderLeft = 2;
constexpr int kRightHalfLeft = 182;
constexpr int kOverBottom = 28;
constexpr int kRecTop = 305;
constexpr int kResponseStep = 60;  // "SLOW" sits this far right of "FAST"
constexpr int kWeightingLeft = 308;
constexpr int kWeightingTop = 238;
constexpr int kWeightingStep = 12;  // "C" sits this far right of "A"
// Ten date characters and a blank come first, so index 11 is the first digit of the hour.
constexpr int kClockFrom = 11;      // the time of day in "%d/%m/%Y %H:%M:%S"

// Copies `from` of `src` to (x, y) of `dst`, clipped to both images. With `keyWhite`, white
// source pixels are left out (the reading digits' transparent colour).
void Blit(QImage& dst, int x, int y, const QImage& src, QRect from, bool keyWhite) {
    // The source is cut to its image first, so the target rectangle has the size of the pixels
    // that exist.
    from = from.intersected(src.rect());
    QRect to(x, y, from.width(), from.height());
    const QRect clipped = to.intersected(dst.rect());
    if (clipped.isEmpty())
        return;
    // What was cut off the target's left and top is skipped in the source too: a target at x = -5
    // starts with the source's sixth column.
    from.translate(clipped.left() - to.left(), clipped.top() - to.top());
    for (int row = 0; row < clipped.height(); ++row) {
        // Rows are addressed as 32-bit pixels, so both images must have a 32-bit format; in any
        // other the column offsets would be wrong.
        const auto* s =
            reinterpret_cast<const std::uint32_t*>(src.constScanLine(from.top() + row)) +
            from.left();
        auto* d =
            reinterpret_cast<std::uint32_t*>(dst.scanLine(clipped.top() + row)) + clipped.left();
        if (!keyWhite) {
            std::memcpy(d, s, static_cast<std::size_t>(clipped.width()) * sizeof(std::uint32_t));
            continue;
        }
        for (int i = 0; i < clipped.width(); ++i) {
            // Alpha is forced to opaque for the comparison only, so white is skipped whatever its
            // alpha byte. Near-white pixels are still copied.
            if ((s[i] | 0xff000000u) != kWhitePixel)
                d[i] = s[i];
        }
    }
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

void DrawArcBar(GdiCanvas& canvas, std::int32_t deviceType, double reading,
                bool footCandles = false) {
    const std::span<const ArcSegment> segments = ArcSegments(deviceType);
    const std::span<const ArcPoint> dots = ArcDots(deviceType);
    const GdiPen pen{kBlack, kBarPenWidth, kPenSolid};
    // Between 1 and the size of the same segment table, so segment 0 and its dot are drawn for any
    // reading and the index below stays in range.
    const int lit = LitSegments(deviceType, reading, footCandles);
    for (int i = 0; i < lit; ++i) {
        if (i % kSegmentsPerDot == 0) {
            const std::size_t dot = static_cast<std::size_t>(i / kSegmentsPerDot);
            // The 51 sound segments need dots 0 to 5 and the 41 light segments dots 0 to 4, just
            // what the tables hold. The check matters if a table gains segments without dots.
            if (dot < dots.size()) {
                const ArcPoint c = dots[dot];
                canvas.Ellipse({c.x - kDotReach, c.y - kDotReach, c.x + kDotReach, c.y + kDotReach},
                               pen);
            }
        }
        const ArcSegment& s = segments[static_cast<std::size_t>(i)];
        canvas.Line(s.outer.x, s.outer.y, s.inner.x, s.inner.y, pen);
    }
}

// The time of day from the small digits: a cell per digit, a narrower one per colon.
void DrawClock(QImage& buffer, GdiCanvas& canvas, const MeterDisplay& display,
               const MeterPictures& pictures) {
    const std::u16string_view text = display.dateTime.View();
    // A text with no time after the date draws no clock and leaves the bare glass there.
    if (text.size() <= kClockFrom)
        return;
    const QImage& strip = pictures.ClockDigits();
    int x = kClockLeft;
    // For "12:11:05" the digits start at x = 113, 132, 164, 183, 215 and 234, with the colons at
    // 151 and 202.
    for (const char16_t c : text.substr(kClockFrom)) {
        if (c == u':') {
            Blit(buffer, x, kClockTop, strip,
                 QRect(kSmallColonLeft, 0, kSmallColonWidth, kSmallDigitHeight), false);
            x += kSmallColonWidth;
            continue;
        }
        // The cell is blanked before the digit is looked up, so a character that is no digit
        // leaves an empty cell and the ones after it keep their places.
        canvas.FillRect({x, kClockTop, x + kSmallDigitWidth, kClockTop + kSmallDigitHeight}, kLcd);
        if (IsDigit(c)) {
            Blit(buffer, x, kClockTop, strip,
                 QRect(kSmallDigitWidth * (c - u'0'), 0, kSmallDigitWidth, kSmallDigitHeight),
                 false);
        }
        x += kSmallDigitWidth;
    }
}

// The reading from the large digits; a point goes between two cells without taking one.
// Returns whether the reading had a point.
bool DrawReading(QImage& buffer, GdiCanvas& canvas, std::u16string_view text,
                 const MeterPictures& pictures) {
    const QImage& strip = pictures.ReadingDigits();
    bool point = false;
    int x = kReadingLeft;
    for (const char16_t c : text) {
        // x is already at the next cell here. For " 12.3" it is 234, so the point covers 212 to
        // 232: over the edge of the "2" in 165 to 223, which is why white is left out, and clear
        // of the next cell, whose blanking would otherwise erase it.
        if (c == u'.') {
            Blit(buffer, x - kPointBack, kPointTop, strip,
                 QRect(kLargePointLeft, 0, kLargePointWidth, kLargeDigitHeight), true);
            point = true;
            continue;
        }
        canvas.FillRect({x, kReadingTop, x + kLargeDigitWidth, kReadingTop + kLargeDigitHeight},
                        kLcd);
        if (IsDigit(c)) {
            Blit(buffer, x, kReadingTop, strip,
                 QRect(kLargeDigitWidth * (c - u'0'), 0, kLargeDigitWidth, kLargeDigitHeight),
                 true);
        }
        x += kReadingStep;
    }
    return point;
}

// Called last by both layouts with their own alarm flags. The two flags are independent, so both
// captions can show, and the count is written in either case.
void DrawAlarmAndCount(GdiCanvas& canvas, const MeterDisplay& display, bool under, bool over,
                       const GdiFont& font) {
    if (under)
        canvas.TextOut(kUnderLeft, kCaptionTop, QStringLiteral("UNDER"), font, kBlack);
    if (over) {
        canvas.DrawText(QStringLiteral("OVER"),
                        {kRightHalfLeft, kCaptionTop, kDisplayWidth, kOverBottom},
                        Qt::AlignRight | Qt::AlignTop, font, kBlack);
    }
    canvas.DrawText(QStringLiteral("REC:") + ToQString(display.recordCount.View()),
                    {kRightHalfLeft, kRecTop, kDisplayWidth, kDisplayHeight},
                    Qt::AlignRight | Qt::AlignBottom, font, kBlack);
}

void DrawSoundPanel(QImage& buffer, GdiCanvas& canvas, std::int32_t deviceType,
                    const MeterDisplay& display, const MeterPictures& pictures,
                    const GdiFont& font) {
    const std::u16string_view reading = display.soundValue.View();
    DrawArcBar(canvas, deviceType, ParseReading(reading));
    DrawClock(buffer, canvas, display, pictures);
    DrawReading(buffer, canvas, reading, pictures);

    // Only the lowest bit counts here and for the response: 0 writes "A" at x = 308, 1 writes "C"
    // at 320.
    const int weighting = display.weighting & 1;
    canvas.TextOut(kWeightingLeft + kWeightingStep * weighting, kWeightingTop,
                   weighting != 0 ? QStringLiteral("C") : QStringLiteral("A"), font, kBlack);
    const int response = display.response & 1;
    canvas.TextOut(kRightHalfLeft + kResponseStep * response, kCaptionTop,
                   response != 0 ? QStringLiteral("SLOW") : QStringLiteral("FAST"), font, kBlack);
    DrawAlarmAndCount(canvas, display, display.soundUnder != 0, display.soundOver != 0, font);
}

void DrawLightPanel(QImage& buffer, GdiCanvas& canvas, std::int32_t deviceType,
                    const MeterDisplay& display, const MeterPictures& pictures,
                    const GdiFont& font) {
    const std::u16string_view reading = display.lightValue.View();
    DrawArcBar(canvas, deviceType, ParseReading(reading), (display.lightUnit & 1) != 0);
    DrawClock(buffer, canvas, display, pictures);
    // The blanked spot, 223 to 232, lies between the third cell's end at 223 and the fourth cell's
    // start at 234, so no digit is touched.
    if (!DrawReading(buffer, canvas, reading, pictures)) {
        canvas.FillRect({kLightPointLeft, kLightPointTop, kLightPointRight, kLightPointBottom},
                        kLcd);
    }

    // The unit column: one caption row per step, the unit first, the multiplier below.
    canvas.FillRect({kUnitLeft, kReadingTop, kUnitRight, kUnitBottom}, kLcd);
    // The row height shrinks the gap as the font grows: a caption 18 high gives 18 + 48 / 3 = 34,
    // one 30 high gives exactly 30, and four such rows fill the 120 pixels of the column.
    const int cy = font.Metrics().height();
    const int h = cy + (4 * (30 - cy)) / 3;
    const int align = Qt::AlignLeft | Qt::AlignTop;
    auto row = [&](int k) {
        return GdiRect{kUnitLeft, kReadingTop + k * h, kUnitRight, kReadingTop + (k + 1) * h};
    };
    if ((display.lightUnit & 1) != 0) {
        canvas.DrawText(QStringLiteral("FC"), row(0), align, font, kBlack);
    } else {
        canvas.DrawText(QStringLiteral("Lux"), row(1), align, font, kBlack);
    }
    // Any other range writes no multiplier.
    if (display.lightRange == 1)
        canvas.DrawText(QStringLiteral("X10"), row(2), align, font, kBlack);
    else if (display.lightRange == 2)
        canvas.DrawText(QStringLiteral("X100"), row(3), align, font, kBlack);
    DrawAlarmAndCount(canvas, display, display.lightUnder != 0, display.lightOver != 0, font);
}

}  // namespace

double ParseReading(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Readings are ASCII; anything else ends the number.
    std::string ascii;
    for (; i < text.size() && text[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(text[i]));
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so text after the number is ignored,
    // and the decimal point does not depend on the locale. from_chars also accepts "inf" and
    // "nan", which the finiteness check turns into 0.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int LitSegments(std::int32_t deviceType, double reading, bool footCandles) {
    // Any other type is scaled as the light meter, whose arc it is drawn on.
    const MeterProfile& profile = MeterProfileOr(deviceType, kLightMeter);
    // The flag counts only for a light meter; a sound level is never converted.
    const double unit =
        footCandles && profile.quantity == MeterQuantity::Illuminance ? kLuxPerFootCandle : 1.0;
    // The half rounds to the nearest segment: a reading 3.6 steps above the start gives 4.1 and
    // lights segments 0 to 4, one 3.4 steps above gives 3.9 and lights 0 to 3.
    const double raw = (reading * unit - profile.arcFrom) / profile.arcStep + 0.5;
    const int count = static_cast<int>(ArcSegments(deviceType).size());
    // Segment n is the last one lit; a negative n still lights segment 0.
    if (!(raw >= 1.0))
        return 1;
    // Both limits are tested before the cast, because converting a double too large for an int is
    // undefined. The negated test above also catches NaN.
    if (raw >= count)
        return count;
    return static_cast<int>(raw) + 1;
}

void ClearPanelBuffer(QImage& buffer, const MeterPictures& pictures, std::int32_t deviceType) {
    Blit(buffer, 0, 0, pictures.Face(deviceType),
         QRect(kDisplayLeft, kDisplayTop, kDisplayWidth, kDisplayHeight), false);
}

void DrawMeterPanel(QImage& buffer, const MeterDisplay& display, std::int32_t deviceType,
                    const MeterPictures& pictures, const GdiFont& captionFont) {
    if (buffer.isNull())
        return;
    ClearPanelBuffer(buffer, pictures, deviceType);
    const MeterProfile* profile = MeterProfileOf(deviceType);
    if (profile == nullptr)
        return;
    GdiCanvas canvas(buffer);
    // A further quantity needs a case here and an entry in kArcSegments and kArcDots, which are
    // indexed by its value.
    switch (profile->quantity) {
        case MeterQuantity::SoundLevel:
            DrawSoundPanel(buffer, canvas, deviceType, display, pictures, captionFont);
            break;
        case MeterQuantity::Illuminance:
            DrawLightPanel(buffer, canvas, deviceType, display, pictures, captionFont);
            break;
    }
}

}  // namespace tessaro
