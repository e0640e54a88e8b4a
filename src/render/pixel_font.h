#pragma once

#include <algorithm>
#include <cmath>

#include <QFont>

namespace tessaro {

// Arial (Liberation Sans where fontconfig stands in) at a size in device pixels, unhinted so a
// text keeps its width at every resolution: what pictures and printed reports draw with.
[[nodiscard]] inline QFont PixelFont(double pixels, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace tessaro
