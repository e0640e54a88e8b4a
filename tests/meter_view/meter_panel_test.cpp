/*
 * Checks how a meter's record becomes pixels and spoken text. The drawing tests fill a
 * MeterDisplay, let DrawMeterPanel paint it into an off-screen image, and then read that image
 * back: digits are compared with the picture strips pixel by pixel, captions by the bounding box
 * of their dark pixels, arc segments by their middle point. Coordinates are those of the display
 * buffer, whose origin is the top left of the glass and not of the whole face picture. The
 * remaining tests cover the pictures, the parsing of readings and the description a screen reader
 * gets, the last through a real panel widget.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <QAccessible>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "chart/gdi_canvas.h"
#include "meter_view/meter_panel.h"
#include "meter_view/meter_pictures.h"
#include "meter_view/panel_drawing.h"
#include "meter_view/panel_geometry.h"
#include "model/device_type.h"
#include "model/meter_texts.h"
#include "model/test_ctrl.h"

namespace tessaro {
namespace {

// Colours here carry a full alpha byte, as the values returned by At() do, so the two can be
// compared with ==.
constexpr QRgb kLcdPixel = 0xff000000u | (kLcdRed << 16) | (kLcdGreen << 8) | kLcdBlue;
constexpr QRgb kBlackPixel = 0xff000000u;
constexpr QRgb kWhitePixel = 0xffffffffu;

// Dark means a channel sum below 150: (49, 50, 50) counts, (50, 50, 50) does not. The lighter edge
// pixels of smoothed text are left out, so a measured box can be slightly smaller than the
// caption.
bool IsInk(QRgb p) {
    return qRed(p) + qGreen(p) + qBlue(p) < 150;
}

// Holds the buffer that Draw() fills and the probes that read it. A new QImage has undefined
// content, so a test has to call Draw() before it uses a probe.
class PanelDrawing : public ::testing::Test {
protected:
    // The font is built from ctrl_, which works because ctrl_ is declared before font_: members
    // are initialised in declaration order, whatever the order of this list.
    PanelDrawing()
        : font_(QString::fromStdString(ctrl_.Fonts[4].face), ctrl_.Fonts[4].width,
                ctrl_.Fonts[4].height, ctrl_.Fonts[4].weight, 0),
          buffer_(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32) {}

    void Draw(const MeterDisplay& display, std::int32_t deviceType) {
        DrawMeterPanel(buffer_, display, deviceType, pictures_, font_);
    }
    // The bare glass of a face, as the buffer holds it before anything is drawn.
    QImage Glass(std::int32_t deviceType) const {
        // The cut-out starts again at (0, 0), so a pixel of the result has the same coordinates as
        // the one in buffer_ it is compared with.
        return pictures_.Face(deviceType)
            .copy(kDisplayLeft, kDisplayTop, kDisplayWidth, kDisplayHeight);
    }
    QRgb At(int x, int y) const { return buffer_.pixel(x, y) | 0xff000000u; }

    // Bounding box of the ink inside `region`; empty when there is none.
    QRect Ink(const QRect& region) const {
        // Starts as a null rectangle, which united() ignores, so the first dark pixel becomes the
        // box by itself. QRect's right() and bottom() are the last column and row inside it, hence
        // the <= in the loops.
        QRect box;
        for (int y = region.top(); y <= region.bottom(); ++y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                if (IsInk(At(x, y)))
                    box = box.united(QRect(x, y, 1, 1));
            }
        }
        return box;
    }

    // Whether the cell at (x, y) shows `glyph` of `strip`: opaque glyphs exactly, keyed glyphs
    // in black with the LCD colour where the glyph is white.
    ::testing::AssertionResult Shows(int x, int y, const QImage& strip, const QRect& glyph,
                                     bool keyed) const {
        for (int gy = 0; gy < glyph.height(); ++gy) {
            for (int gx = 0; gx < glyph.width(); ++gx) {
                const QRgb g = strip.pixel(glyph.left() + gx, glyph.top() + gy) | 0xff000000u;
                const QRgb want = keyed && g == kWhitePixel ? kLcdPixel : g;
                // Stops at the first difference and names its place in the buffer, which tells a
                // shifted cell from a wrong digit sooner than a plain false would.
                if (At(x + gx, y + gy) != want) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x + gx << ", " << y + gy << ") differs";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ShowsReadingDigit(int x, int digit) const {
        // The strip holds the digits side by side from 0 upwards, so digit 3 begins three digit
        // widths from its left edge. Reading digits are keyed: their white shows as LCD colour.
        return Shows(x, kReadingTop, pictures_.ReadingDigits(),
                     QRect(kLargeDigitWidth * digit, 0, kLargeDigitWidth, kLargeDigitHeight), true);
    }
    ::testing::AssertionResult ShowsClockDigit(int x, int digit) const {
        return Shows(x, kClockTop, pictures_.ClockDigits(),
                     QRect(kSmallDigitWidth * digit, 0, kSmallDigitWidth, kSmallDigitHeight),
                     false);
    }
    // Asks for the exact colour at each pixel, so a single smoothed edge pixel fails it. A
    // rectangle without any area passes.
    bool Filled(const QRect& r, QRgb colour) const {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (At(x, y) != colour)
                    return false;
            }
        }
        return true;
    }

    // Must stay ahead of font_, whose initialiser reads it.
    CTestCtrl ctrl_;
    MeterPictures pictures_;
    GdiFont font_;
    QImage buffer_;
};

// Leaves the other fields at their defaults, which the panel shows as FAST and A with neither
// UNDER nor OVER.
MeterDisplay Sound(std::u16string_view reading) {
    MeterDisplay d;
    d.soundValue.Assign(reading);
    return d;
}

// Range 0 shows no multiplier, 1 shows X10 and 2 shows X100; the unit stays Lux until a test sets
// lightUnit to 1.
MeterDisplay Light(std::u16string_view reading, std::uint8_t range = 0) {
    MeterDisplay d;
    d.lightValue.Assign(reading);
    d.lightRange = range;
    return d;
}

TEST(MeterPictures, ShipAtTheirDocumentedSizes) {
    const struct {
        int id;
        int width;
        int height;
    } cases[] = {{153, 30, 38}, {328, 416, 397}, {329, 416, 397}, {335, 209, 37}, {336, 610, 120}};
    for (const auto& c : cases) {
        const QImage image = MeterPictures::Load(c.id);
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.id;
    }
    // An id without a picture gives a null image and no failure of its own.
    EXPECT_TRUE(MeterPictures::Load(154).isNull());
    // The clock digits are copied opaque: their background must be the glass itself.
    EXPECT_EQ(MeterPictures::Load(335).pixel(0, 0) | 0xff000000u, kLcdPixel);
    // Both faces have the same size, so the size checks above would not notice one being loaded in
    // place of the other.
    EXPECT_NE(MeterPictures::Load(328), MeterPictures::Load(329));
}

// Leading blanks are skipped, while an empty, blank or non-numeric text counts as 0.0, so an unset
// reading can still be drawn.
TEST(ReadingText, ParsesLikeTheMeterShowsIt) {
    const struct {
        std::u16string text;
        double value;
    } cases[] = {{u" 45.0", 45.0}, {u"130.0", 130.0}, {u"   0", 0.0},  {u"1999", 1999.0},
                 {u"", 0.0},       {u"  ", 0.0},      {u"-3.5", -3.5}, {u"x12", 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseReading(c.text), c.value);
}

// The arc bar: segment i is lit when its middle is inked; dot k when its centre is.
TEST_F(PanelDrawing, ArcBarLightsSegmentsUpToTheReading) {
    // The counts fit one segment plus one per 2 dB above 30 dB, or per 50 lux, rounded to the
    // nearest: 45.0 dB gives 1 + 7.5, so 9; 123 lux gives 1 + 2.46, so 3. Below the scale one
    // segment stays lit, and 150.0 dB lights no more than 130.0 does. The range does not scale the
    // arc: 200 at X10 gives 1 + 4 = 5.
    const struct {
        std::int32_t type;
        std::u16string reading;
        std::uint8_t range;
        int lit;
    } cases[] = {
        {kDeviceTypeSound, u" 29.4", 0, 1},  {kDeviceTypeSound, u" 30.0", 0, 1},
        {kDeviceTypeSound, u" 27.0", 0, 1},  {kDeviceTypeSound, u" 31.0", 0, 2},
        {kDeviceTypeSound, u" 45.0", 0, 9},  {kDeviceTypeSound, u"130.0", 0, 51},
        {kDeviceTypeSound, u"150.0", 0, 51}, {kDeviceTypeSound, u"", 0, 1},
        {kDeviceTypeLight, u"   0", 0, 1},   {kDeviceTypeLight, u" 123", 0, 3},
        {kDeviceTypeLight, u"1999", 0, 41},  {kDeviceTypeLight, u" 200", 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.reading).toStdString());
        Draw(c.type == kDeviceTypeSound ? Sound(c.reading) : Light(c.reading, c.range), c.type);
        const auto segments = ArcSegments(c.type);
        for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
            const ArcSegment& s = segments[static_cast<std::size_t>(i)];
            const int mx = (s.outer.x + s.inner.x) / 2;
            const int my = (s.outer.y + s.inner.y) / 2;
            // Comparing two truth values checks both sides: segments below the count must be black
            // and those from the count onwards must not be.
            EXPECT_EQ(At(mx, my) == kBlackPixel, i < c.lit) << "segment " << i;
        }
        const auto dots = ArcDots(c.type);
        for (int k = 0; k < static_cast<int>(dots.size()); ++k) {
            const ArcPoint& p = dots[static_cast<std::size_t>(k)];
            // Dot k goes with segment k * kSegmentsPerDot and lights together with it, so dot 0 is
            // on even for an empty reading.
            EXPECT_EQ(At(p.x, p.y) == kBlackPixel, k * kSegmentsPerDot < c.lit) << "dot " << k;
        }
    }
}

// In foot-candles the arc keeps to the unit shown: 46 FC is about 495 lux and lights what 495 lux
// lights, not a single segment.
TEST_F(PanelDrawing, FootCandleReadingsLightTheArcInFootCandles) {
    // 93 FC is about 1001 lux, which at 50 lux a segment gives 1 + 20 = 21. 185 FC already reaches
    // the 41 segments at which 1999 FC stops.
    const struct {
        std::u16string reading;
        int lit;
    } cases[] = {{u"   0", 1}, {u"  46", 11}, {u"  93", 21}, {u" 185", 41}, {u"1999", 41}};
    const auto segments = ArcSegments(kDeviceTypeLight);
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.reading).toStdString());
        MeterDisplay display = Light(c.reading);
        display.lightUnit = 1;
        Draw(display, kDeviceTypeLight);
        int lit = 0;
        for (const ArcSegment& s : segments)
            lit += At((s.outer.x + s.inner.x) / 2, (s.outer.y + s.inner.y) / 2) == kBlackPixel;
        EXPECT_EQ(lit, c.lit);
        // Asks the calculation directly as well, so a failure shows whether the count or the
        // drawing of it is wrong.
        EXPECT_EQ(LitSegments(kDeviceTypeLight, ParseReading(c.reading), true), c.lit);
    }
    // The sound meter has no second unit.
    EXPECT_EQ(LitSegments(kDeviceTypeSound, 45.0, true), LitSegments(kDeviceTypeSound, 45.0));
}

// The point takes no digit cell: the blank goes to 27, 1 to 96, 2 to 165 and 3 to 234, with the
// point at 212. The 2 is not compared as a whole, since the point covers part of its cell.
TEST_F(PanelDrawing, FiveCharacterLightReadingPutsThePointBetweenCells) {
    Draw(Light(u" 12.3"), kDeviceTypeLight);
    EXPECT_TRUE(Filled(QRect(27, kReadingTop, kLargeDigitWidth, kLargeDigitHeight), kLcdPixel));
    EXPECT_TRUE(ShowsReadingDigit(96, 1));
    EXPECT_TRUE(ShowsReadingDigit(234, 3));
    // The point glyph at 212 lies over the right part of the cell at 165.
    const QImage& strip = pictures_.ReadingDigits();
    for (int gy = 0; gy < kLargeDigitHeight; ++gy) {
        for (int gx = 0; gx < kLargePointWidth; ++gx) {
            // White pixels of the point glyph are transparent and show whatever the digit beneath
            // has there, so they are skipped.
            if ((strip.pixel(kLargePointLeft + gx, gy) | 0xff000000u) != kWhitePixel) {
                ASSERT_EQ(At(212 + gx, 170 + gy), kBlackPixel) << gx << "," << gy;
            }
        }
    }
    // Not blanked: the point is there.
    EXPECT_TRUE(Filled(QRect(kLightPointLeft, kLightPointTop, kLightPointRight - kLightPointLeft,
                             kLightPointBottom - kLightPointTop),
                       kBlackPixel));
}

TEST_F(PanelDrawing, FourCharacterLightReadingBlanksThePointMark) {
    // The right and bottom constants lie one past the mark, so the plain differences are its width
    // and height.
    const QRect mark(kLightPointLeft, kLightPointTop, kLightPointRight - kLightPointLeft,
                     kLightPointBottom - kLightPointTop);
    // The glass has a point mark there to blank.
    ASSERT_NE(Glass(kDeviceTypeLight).pixel(mark.center()) | 0xff000000u, kLcdPixel);
    Draw(Light(u" 123"), kDeviceTypeLight);
    EXPECT_TRUE(Filled(QRect(27, kReadingTop, kLargeDigitWidth, kLargeDigitHeight), kLcdPixel));
    EXPECT_TRUE(ShowsReadingDigit(96, 1));
    EXPECT_TRUE(ShowsReadingDigit(165, 2));
    EXPECT_TRUE(ShowsReadingDigit(234, 3));
    EXPECT_TRUE(Filled(mark, kLcdPixel));
}

// Five characters fill four cells here too: 1, 3, 0 and 0 are drawn at 27, 96, 165 and 234, and
// the point is probed at one pixel inside the mark.
TEST_F(PanelDrawing, SoundReadingKeepsItsPoint) {
    Draw(Sound(u"130.0"), kDeviceTypeSound);
    EXPECT_TRUE(ShowsReadingDigit(27, 1));
    EXPECT_TRUE(ShowsReadingDigit(96, 3));
    EXPECT_TRUE(ShowsReadingDigit(165, 0));
    EXPECT_TRUE(ShowsReadingDigit(234, 0));
    EXPECT_EQ(At(kLightPointLeft + 4, kLightPointTop + 5), kBlackPixel);
}

TEST_F(PanelDrawing, ClockShowsTheTimeOfDayInCellsAndColons) {
    MeterDisplay d = Light(u"   0");
    d.dateTime.Assign(u"15/03/2024 09:05:07");
    Draw(d, kDeviceTypeLight);
    // A digit advances by 19 pixels and a colon by 13: the hours at 113 and 132 are followed by a
    // colon at 151, then the minutes begin at 164. The date part of the text is not drawn.
    const int cells[] = {113, 132, 164, 183, 215, 234};
    const int digits[] = {0, 9, 0, 5, 0, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ShowsClockDigit(cells[i], digits[i])) << cells[i];
    const QRect colon(kSmallColonLeft, 0, kSmallColonWidth, kSmallDigitHeight);
    EXPECT_TRUE(Shows(151, kClockTop, pictures_.ClockDigits(), colon, false));
    EXPECT_TRUE(Shows(202, kClockTop, pictures_.ClockDigits(), colon, false));
    // Nothing beyond the last cell.
    EXPECT_EQ(At(253, kClockTop + 18), Glass(kDeviceTypeLight).pixel(253, kClockTop + 18));
}

TEST_F(PanelDrawing, SoundCaptionsSitAtTheirPlaces) {
    MeterDisplay d = Sound(u" 65.5");
    Draw(d, kDeviceTypeSound);
    // The region takes in the places of FAST, SLOW and OVER together. A right edge short of 242,
    // where SLOW would begin, therefore shows that FAST stands there alone.
    const QRect fast = Ink(QRect(150, 0, 214, 30));
    EXPECT_GE(fast.left(), 182);
    // Positions are checked with a few pixels of play, because the ink of a letter starts a little
    // to the right of where its text is placed.
    EXPECT_LE(fast.left(), 186);
    EXPECT_LT(fast.right(), 242);
    EXPECT_GE(fast.top(), 4);
    const QRect a = Ink(QRect(300, 236, 64, 30));
    EXPECT_GE(a.left(), 308);
    EXPECT_LE(a.left(), 311);
    EXPECT_TRUE(Ink(QRect(0, 0, 150, 30)).isEmpty()) << "no UNDER";

    d.response = 1;
    d.weighting = 1;
    d.soundUnder = 1;
    d.soundOver = 1;
    Draw(d, kDeviceTypeSound);
    // One box now spans two captions: its left edge comes from SLOW and its right edge from OVER.
    const QRect top = Ink(QRect(150, 0, 214, 30));
    EXPECT_GE(top.left(), 242) << "SLOW moved right, nothing left at FAST's place";
    EXPECT_LE(top.left(), 246);
    EXPECT_GE(top.right(), 358) << "OVER ends at the right edge";
    const QRect c = Ink(QRect(300, 236, 64, 30));
    EXPECT_GE(c.left(), 320);
    EXPECT_LE(c.left(), 323);
    const QRect under = Ink(QRect(0, 0, 150, 30));
    EXPECT_GE(under.left(), 2);
    EXPECT_LE(under.left(), 5);
    EXPECT_GE(under.top(), 4);
}

TEST_F(PanelDrawing, LightCaptionsStepDownTheUnitColumn) {
    // Rows of 32 pixels from y = 168: FC in the first, Lux in the second, X10 and X100 below.
    const struct {
        std::uint8_t unit;
        std::uint8_t range;
        int unitRow;
        int rangeRow;  // -1: none
    } cases[] = {{0, 0, 1, -1}, {1, 1, 0, 2}, {0, 2, 1, 3}};
    for (const auto& c : cases) {
        MeterDisplay d = Light(u" 123", c.range);
        d.lightUnit = c.unit;
        Draw(d, kDeviceTypeLight);
        auto rowInk = [&](int row) { return Ink(QRect(kUnitLeft, 168 + 32 * row, 67, 32)); };
        // Looks at all four rows in each case, so a caption in the wrong row, or one left from the
        // previous case, fails as surely as a missing one. With unit 1 and range 1, for instance,
        // rows 0 and 2 must have ink and rows 1 and 3 none.
        for (int row = 0; row < 4; ++row) {
            const QRect ink = rowInk(row);
            const bool expected = row == c.unitRow || row == c.rangeRow;
            EXPECT_EQ(!ink.isEmpty(), expected) << "row " << row;
            if (expected) {
                EXPECT_GE(ink.left(), kUnitLeft);
                EXPECT_LE(ink.left(), kUnitLeft + 4);
            }
        }
    }
}

TEST_F(PanelDrawing, RecordCountSitsInTheBottomRightCorner) {
    // Begins at the display's width, so the first count passes the comparison; after that each
    // longer count must start further left than the one before.
    int lastLeft = kDisplayWidth;
    for (const std::u16string count : {u"7", u"1234", u"32000"}) {
        MeterDisplay d = Light(u" 123");
        d.recordCount.Assign(count);
        Draw(d, kDeviceTypeLight);
        const QRect ink = Ink(QRect(0, 300, kDisplayWidth, 35));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), 305);
        EXPECT_GE(ink.right(), kDisplayWidth - 6);
        EXPECT_GE(ink.bottom(), kDisplayHeight - 12);
        EXPECT_LT(ink.left(), lastLeft) << "longer counts grow to the left";
        // Even the five-digit count has to keep to the right of x = 182.
        EXPECT_GE(ink.left(), 182);
        lastLeft = ink.left();
    }
}

TEST_F(PanelDrawing, DrawingStartsFromTheBareGlassEachTime) {
    MeterDisplay busy = Sound(u"130.0");
    busy.dateTime.Assign(u"15/03/2024 23:59:59");
    busy.soundOver = 1;
    const QRect clock(kClockLeft, kClockTop, 140, kSmallDigitHeight);
    const QRect reading(kReadingLeft, kReadingTop, 3 * kReadingStep + kLargeDigitWidth,
                        kLargeDigitHeight);
    // A point inside segment 25: 130.0 dB lights 51 segments and so blackens it, whereas an empty
    // reading lights just segment 0.
    const QPoint segment25(179, 74);
    Draw(busy, kDeviceTypeSound);
    ASSERT_FALSE(Ink(clock).isEmpty());
    ASSERT_FALSE(Ink(reading).isEmpty());
    ASSERT_EQ(At(segment25.x(), segment25.y()), kBlackPixel);

    // An empty record leaves segment 0, its dot, "FAST", "A" and "REC:" on the glass only.
    Draw(MeterDisplay{}, kDeviceTypeSound);
    EXPECT_TRUE(Ink(clock).isEmpty());
    EXPECT_TRUE(Ink(reading).isEmpty());
    EXPECT_NE(At(segment25.x(), segment25.y()), kBlackPixel);
    EXPECT_TRUE(Ink(QRect(300, 0, 64, 30)).isEmpty()) << "OVER cleared";

    // A type without a panel leaves the bare glass.
    Draw(busy, 0);
    // Although the record is still the busy one, type 0 must draw none of it; the whole image is
    // compared, not single probes.
    EXPECT_EQ(buffer_, Glass(0));
}

}  // namespace
}  // namespace tessaro

namespace tessaro {
namespace {

// Parts come in a fixed order: reading with unit, then weighting and response or the light range,
// then UNDER or OVER, the count and the time. A part with nothing to show is left out along with
// its comma, as the time is for the light record without a date. The leading blank of " 72.4" is
// dropped and the date is not spoken.
TEST(ReadingDescription, SaysWhatTheDisplayShows) {
    struct Case {
        std::int32_t type;
        MeterDisplay display;
        const char* expected;
    };
    MeterDisplay sound = Sound(u" 72.4");
    sound.recordCount.Assign(u"12");
    sound.dateTime.Assign(u"01/06/2024 12:11:05");
    // Copied before the flags are set, so both sound cases share reading, count and time and
    // differ just in the captions.
    MeterDisplay soundOver = sound;
    soundOver.response = 1;
    soundOver.weighting = 1;
    soundOver.soundOver = 1;
    MeterDisplay light = Light(u"456", 1);
    light.recordCount.Assign(u"0");
    light.lightUnder = 1;
    MeterDisplay footCandles = Light(u"12.5", 2);
    footCandles.lightUnit = 1;
    footCandles.lightOver = 1;
    footCandles.recordCount.Assign(u"21000");
    footCandles.dateTime.Assign(u"31/12/2024 23:59:59");
    const Case cases[] = {
        {kDeviceTypeSound, sound, "72.4 dB, A, FAST, REC:12, 12:11:05"},
        {kDeviceTypeSound, soundOver, "72.4 dB, C, SLOW, OVER, REC:12, 12:11:05"},
        {kDeviceTypeLight, light, "456 Lux, X10, UNDER, REC:0"},
        {kDeviceTypeLight, footCandles, "12.5 FC, X100, OVER, REC:21000, 23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadingDescription(c.display, c.type).toStdString(), c.expected);
}

// The panel is a picture: a screen reader hears its reading through the description. (The
// change event that goes with it reaches only a running accessibility bridge, which the offscreen
// platform has none of.)
TEST(MeterPanelAccess, DescriptionFollowsTheReading) {
    CTestCtrl ctrl;
    // The panel follows later changes of this variable, as the end of the test relies on, so it is
    // declared before the panel and outlives it.
    std::int32_t deviceType = kDeviceTypeSound;
    CMeterPanel panel(deviceType, ctrl.Fonts[4]);
    panel.resize(400, 500);
    panel.PrepareDisplayBuffer(deviceType);
    // Qt keeps ownership of the interface, so it is not deleted here. Its text is asked for anew
    // after each drawing.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), "Meter display");

    MeterDisplay display = Sound(u" 65.5");
    display.recordCount.Assign(u"3");
    panel.DrawMeterPanel(display);
    EXPECT_EQ(access->text(QAccessible::Description), "65.5 dB, A, FAST, REC:3");
    display.soundValue.Assign(u" 66.0");
    display.soundOver = 1;
    panel.DrawMeterPanel(display);
    EXPECT_EQ(access->text(QAccessible::Description), "66.0 dB, A, FAST, OVER, REC:3");
    // The light meter connected instead: the same panel speaks its reading.
    deviceType = kDeviceTypeLight;
    // Range 0 and an empty date leave just the reading and the count to speak; nothing of the
    // sound record, such as OVER, may remain.
    MeterDisplay light = Light(u"456");
    light.recordCount.Assign(u"0");
    panel.DrawMeterPanel(light);
    EXPECT_EQ(access->text(QAccessible::Description), "456 Lux, REC:0");
}

}  // namespace
}  // namespace tessaro
