#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "chart/gdi_canvas.h"

namespace tessaro {

// Texts of the trend chart's axes and readout band, and the rules that place them.

// Labels and readout texts hold at most this many characters (a 40-character buffer with its
// terminator); a longer formatted text is cut, a longer time text is left out.
inline constexpr int kTrendTextLimit = 39;
// More ticks than this on one axis only happen with a nonsensical step; the walk stops there.
inline constexpr int kTrendMaxTicks = 10000;
// A readout value box is sized for at most this many characters.
inline constexpr int kTrendReadoutMaxChars = 1000;

// Removes trailing '0's and then a trailing '.' from a text that contains a '.'. Returns the
// new length.
int TrimZeros(QString& text);

// Numbers are written as printf writes them in the "C" locale, whatever locale the application
// runs under: the decimal point is always '.'.
// Value axis label: "%g" when decimals < 1, else "%.<decimals>f"; then TrimZeros.
[[nodiscard]] QString FormatAxisValue(float value, int decimals);
// Numeric X label: "%.<decimals>f", then TrimZeros.
[[nodiscard]] QString FormatXTickValue(float value, int decimals);
// Readout text: "%.<decimals>f %s" of the value and the unit.
[[nodiscard]] QString FormatReadoutValue(double value, int decimals, const QString& unit);
// A time stamp in seconds since 1970 (UTC, 64-bit) as local time with strftime rules; empty
// when the time cannot be converted or the text would be longer than kTrendTextLimit.
[[nodiscard]] QString FormatTimeStamp(std::int64_t seconds, const QString& format);

// Tick values ceil(lo / step) * step, + step, ... while <= hi, added in single precision.
// Empty for a step that is not positive or a range that cannot be walked.
[[nodiscard]] std::vector<float> TickValues(float lo, float hi, float step);

// Box of an X label centred on column x: as many character widths as the text has characters,
// or in two-line mode (with a space in the text) as the longer of the parts around the last
// space.
[[nodiscard]] GdiRect XLabelBox(int x, const QString& text, bool twoLines, int charWidth, int top,
                                int bottom);
// Splits a two-line label at its last space: {upper line, lower line}. Upper is the part after
// the space, so "dd/mm/yy HH:MM:SS" puts the time above the date.
struct LabelLines {
    QString upper;
    QString lower;
};
[[nodiscard]] LabelLines SplitLabel(const QString& text);

// Which X labels are drawn: crowded labels (a box starting at or before the previous box's
// right edge) leave only the first and the last; a text equal to the one drawn before is not
// drawn again.
[[nodiscard]] std::vector<bool> XLabelsShown(std::span<const QString> texts,
                                             std::span<const GdiRect> boxes);

// Readout band: boxes placed left to right and then shifted so the row ends at the plot's right
// edge. A value box is sized for 1..kTrendReadoutMaxChars characters.
struct ReadoutCurveWidths {
    int nameExtent = 0;  // pixels of the name text
    int valueChars = 0;  // characters the value box is sized for
};
struct ReadoutBoxes {
    GdiRect caption;
    GdiRect value;
    std::vector<GdiRect> names;
    std::vector<GdiRect> values;
};
[[nodiscard]] ReadoutBoxes LayoutReadoutBoxes(int plotRight, int plotTop, int frameWidth,
                                              int charWidth, int charHeight, int captionExtent,
                                              int xValueChars,
                                              std::span<const ReadoutCurveWidths> curves);

}  // namespace tessaro
