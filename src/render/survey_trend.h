#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "chart/gdi_canvas.h"
#include "chart/trend_marks.h"
#include "render/trend_picture.h"

namespace tessaro {

struct Campaign;
struct SurveyMark;

// How marks look on a trend: the shade of excluded time, the colour of event flags, and
// whether a mark's text is its number in the list (a printed trend beside the marks table) or
// its kind and note (the screen, where the readout shows it).
struct MarkLook {
    ColorRef shade = Rgb(222, 222, 222);
    ColorRef flag = Rgb(230, 120, 0);
    enum class Text { Number, KindAndNote } text = Text::Number;
};
// The printed report's look: light grey shading and orange flags on white.
inline constexpr MarkLook kPrintMarkLook{};

// The marks over the points of `times` (non-decreasing; a point without a value may sit in a
// gap): exclusions shaded, events flagged. A mark over no point is left out (a list of the
// marks still shows it).
[[nodiscard]] std::vector<TrendMark> TrendMarksOf(std::span<const SurveyMark> marks,
                                                  std::span<const std::int64_t> times,
                                                  const MarkLook& look);

// A campaign's trend for the survey report: at most a few thousand points (each bucket's least
// and greatest reading, so no peak is lost), broken between its recordings' stretches, with
// its marks shaded and flagged and numbered as the report's marks table numbers them.
[[nodiscard]] TrendContent SurveyTrendOf(const Campaign& campaign,
                                         const std::vector<SurveyMark>& marks);

}  // namespace tessaro
