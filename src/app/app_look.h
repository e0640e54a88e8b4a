#pragma once

#include <QColor>
#include <QString>

class QPalette;

namespace tessaro {

// The nine application looks (commands 210..218) as a Qt style and a palette: the nearest this
// platform has to the visual managers they name.
struct AppLook {
    int id = 215;
    QString style;  // QStyleFactory key; the first of a '|' list that exists is used
    QColor window;  // frame, bars, forms
    QColor button;
    QColor highlight;
    QColor highlightedText;
};

inline constexpr int kFirstLook = 210;
inline constexpr int kLastLook = 218;
inline constexpr int kLookAtStart = 215;

// The look of `id`. Ids outside 210..218 get Office 2007 in the colour `office2007` (215..218)
// that was last applied.
[[nodiscard]] AppLook LookOf(int id, int office2007 = kLookAtStart);
[[nodiscard]] QPalette PaletteOf(const AppLook& look);
// Sets the application's style and palette; returns the look's style key that was used.
QString ApplyLook(const AppLook& look);

}  // namespace tessaro
