#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/meter_profile.h"

namespace tessaro {

// The geometry of the meter panel: the pictures' sizes, the display area inside the faces and
// the arc bar's segments and dots, in display-area coordinates. The panel draws with it and the
// picture generator prints the scale around it, so both agree on every pixel.

struct ArcPoint {
    int x;
    int y;
};

// One bar segment: from the outer end to the inner end.
struct ArcSegment {
    ArcPoint outer;
    ArcPoint inner;
};

inline constexpr int kTileWidth = 30;  // picture 153
inline constexpr int kTileHeight = 38;
inline constexpr int kFaceWidth = 416;  // pictures 328 and 329
inline constexpr int kFaceHeight = 397;
inline constexpr int kDisplayLeft = 24;  // the display area inside a face
inline constexpr int kDisplayTop = 31;
inline constexpr int kDisplayWidth = 364;
inline constexpr int kDisplayHeight = 335;

// Small digit strip (picture 335): digit d at 19·d, the colon after the ten digits.
inline constexpr int kSmallStripWidth = 209;
inline constexpr int kSmallDigitWidth = 19;
inline constexpr int kSmallDigitHeight = 37;
inline constexpr int kSmallColonLeft = 190;
inline constexpr int kSmallColonWidth = 13;

// Large digit strip (picture 336): digit d at 58·d, the decimal point after the ten digits.
inline constexpr int kLargeStripWidth = 610;
inline constexpr int kLargeDigitWidth = 58;
inline constexpr int kLargeDigitHeight = 120;
inline constexpr int kLargePointLeft = 580;
inline constexpr int kLargePointWidth = 20;

// The LCD's background colour: cells and the unit area are blanked with it.
inline constexpr int kLcdRed = 175;
inline constexpr int kLcdGreen = 208;
inline constexpr int kLcdBlue = 191;

// The clock: cells from x = 113 on one row.
inline constexpr int kClockLeft = 113;
inline constexpr int kClockTop = 117;
// The reading: cells 69 apart from x = 27; the point glyph goes 22 left of the next cell, 2 lower.
inline constexpr int kReadingLeft = 27;
inline constexpr int kReadingTop = 168;
inline constexpr int kReadingStep = 69;
inline constexpr int kPointBack = 22;
inline constexpr int kPointTop = 170;
// The light meter's unit column, blanked before its captions are drawn.
inline constexpr int kUnitLeft = 297;
inline constexpr int kUnitRight = 355;
inline constexpr int kUnitBottom = 288;

// Where the reading's decimal point sits on the light meter's glass; blanked when the reading
// has none. The point glyph lands here for a reading like " 12.3".
inline constexpr int kLightPointLeft = 223;
inline constexpr int kLightPointTop = 276;
inline constexpr int kLightPointRight = 232;
inline constexpr int kLightPointBottom = 288;

inline constexpr std::array<ArcSegment, 51> kSoundSegments{{
    {{48, 97}, {56, 115}},   {{55, 98}, {60, 112}},   {{60, 96}, {65, 110}},
    {{65, 94}, {70, 108}},   {{70, 92}, {75, 105}},   {{73, 85}, {79, 103}},
    {{80, 87}, {84, 101}},   {{85, 85}, {89, 100}},   {{90, 83}, {94, 98}},
    {{95, 82}, {99, 96}},    {{99, 76}, {104, 94}},   {{105, 78}, {108, 93}},
    {{110, 77}, {113, 92}},  {{116, 76}, {118, 90}},  {{121, 75}, {123, 89}},
    {{126, 70}, {128, 88}},  {{132, 73}, {134, 87}},  {{137, 72}, {139, 86}},
    {{142, 71}, {144, 85}},  {{148, 70}, {149, 84}},  {{153, 65}, {154, 84}},
    {{158, 69}, {159, 84}},  {{164, 68}, {164, 83}},  {{169, 69}, {169, 83}},
    {{174, 68}, {174, 83}},  {{179, 65}, {179, 83}},  {{185, 68}, {185, 83}},
    {{190, 69}, {190, 83}},  {{195, 69}, {195, 83}},  {{201, 69}, {200, 84}},
    {{206, 66}, {205, 84}},  {{211, 70}, {210, 85}},  {{217, 71}, {215, 85}},
    {{222, 72}, {220, 87}},  {{227, 73}, {225, 87}},  {{233, 70}, {230, 88}},
    {{238, 75}, {235, 89}},  {{243, 76}, {240, 91}},  {{248, 77}, {245, 92}},
    {{253, 79}, {250, 94}},  {{260, 76}, {255, 94}},  {{264, 82}, {260, 96}},
    {{269, 84}, {265, 98}},  {{274, 86}, {270, 100}}, {{279, 88}, {275, 101}},
    {{285, 86}, {279, 103}}, {{289, 92}, {284, 105}}, {{294, 94}, {289, 108}},
    {{299, 97}, {294, 110}}, {{304, 99}, {298, 112}}, {{310, 98}, {303, 115}},
}};

inline constexpr std::array<ArcPoint, 6> kSoundDots{{
    {45, 89},
    {97, 67},
    {152, 56},
    {207, 56},
    {263, 67},
    {314, 89},
}};

inline constexpr std::array<ArcSegment, 41> kLightSegments{{
    {{23, 106}, {36, 128}},   {{35, 112}, {43, 124}},   {{42, 107}, {50, 121}},
    {{49, 104}, {56, 117}},   {{56, 101}, {63, 114}},   {{60, 88}, {70, 111}},
    {{71, 94}, {77, 108}},    {{78, 92}, {84, 105}},    {{86, 89}, {91, 103}},
    {{94, 87}, {99, 101}},    {{99, 75}, {105, 99}},    {{109, 83}, {113, 97}},
    {{117, 81}, {121, 95}},   {{125, 79}, {128, 94}},   {{133, 78}, {135, 93}},
    {{139, 67}, {143, 92}},   {{148, 75}, {151, 91}},   {{156, 75}, {158, 90}},
    {{164, 74}, {165, 90}},   {{173, 73}, {173, 89}},   {{180, 64}, {180, 89}},
    {{188, 75}, {188, 89}},   {{196, 74}, {195, 89}},   {{204, 75}, {203, 90}},
    {{212, 75}, {210, 91}},   {{222, 66}, {218, 92}},   {{228, 79}, {226, 93}},
    {{236, 79}, {233, 94}},   {{244, 81}, {240, 96}},   {{251, 83}, {248, 97}},
    {{262, 75}, {255, 99}},   {{267, 87}, {263, 101}},  {{275, 89}, {269, 103}},
    {{282, 92}, {277, 106}},  {{289, 94}, {284, 108}},  {{301, 88}, {291, 111}},
    {{305, 100}, {298, 114}}, {{311, 104}, {305, 117}}, {{319, 108}, {311, 121}},
    {{325, 111}, {318, 124}}, {{337, 107}, {325, 128}},
}};

inline constexpr std::array<ArcPoint, 5> kLightDots{{
    {20, 102},
    {97, 69},
    {180, 59},
    {263, 70},
    {339, 102},
}};

// A dot marks every tenth segment.
inline constexpr int kSegmentsPerDot = 10;

// The arcs by the quantity their panel shows (MeterQuantity's order).
inline constexpr std::array<std::span<const ArcSegment>, 2> kArcSegments{kSoundSegments,
                                                                         kLightSegments};
inline constexpr std::array<std::span<const ArcPoint>, 2> kArcDots{kSoundDots, kLightDots};

// The arc of `deviceType`'s panel; any other type has the light meter's.
[[nodiscard]] inline std::span<const ArcSegment> ArcSegments(std::int32_t deviceType) {
    return kArcSegments[static_cast<std::size_t>(MeterProfileOr(deviceType, kLightMeter).quantity)];
}

[[nodiscard]] inline std::span<const ArcPoint> ArcDots(std::int32_t deviceType) {
    return kArcDots[static_cast<std::size_t>(MeterProfileOr(deviceType, kLightMeter).quantity)];
}

}  // namespace tessaro
