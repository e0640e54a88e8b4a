/*
 * Builds a font from an ordered list of families, with a sans-serif hint to guide any further
 * substitution.
 */
#include "dialogs/dialog_font.h"

#include <QStringList>

namespace tessaro {

QFont SansSerifFormFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(9);
    return font;
}

}  // namespace tessaro
