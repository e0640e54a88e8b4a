/*
 * Supplies the form fonts and measures a font to get the two base values by which dialog units are
 * scaled to pixels.
 */
#include "widgets/form_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace tessaro {

QFont FormUnits::DefaultFormFont() {
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont FormUnits::SansSerifFormFont(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    return font;
}

FormUnits::FormUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width as Windows measures it: the 52 letters, rounded.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 gives twice the average width; adding 1 before halving rounds it. An advance
    // of 338 gives 13, then 14 / 2 = 7.
    baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseY_ = metrics.height();
    // Without usable metrics, fixed values keep controls from shrinking to nothing.
    if (baseX_ <= 0)
        baseX_ = 6;
    if (baseY_ <= 0)
        baseY_ = 13;
}

}  // namespace tessaro
