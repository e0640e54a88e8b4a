#pragma once

#include <QFont>
#include <QRect>

namespace tessaro {

// Forms are described in dialog units. One unit is a quarter of the form font's average character
// width across and an eighth of its height down, so a form keeps its proportions with any font.
class FormUnits {
public:
    // The font every form uses unless its table names another: MS Shell Dlg 8 (Liberation Sans
    // or its metric twin on Linux through fontconfig).
    [[nodiscard]] static QFont DefaultFormFont();
    // "Microsoft Sans Serif" at `points`, the face of the forms that name it. Where it is not
    // installed, Liberation Sans (the Arial metric twin) stands in before fontconfig's general
    // substitute, which is much wider, so the texts stay inside the controls the units size.
    [[nodiscard]] static QFont SansSerifFormFont(int points = 9);

    explicit FormUnits(const QFont& font);
    // Fixed base values, for tests and for forms that must not depend on the installed fonts.
    FormUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    [[nodiscard]] int X(int units) const { return (units * baseX_ + 2) / 4; }
    [[nodiscard]] int Y(int units) const { return (units * baseY_ + 4) / 8; }
    // A control's rectangle from its table row: left, top, width, height in dialog units.
    [[nodiscard]] QRect Rect(int x, int y, int cx, int cy) const {
        return QRect(X(x), Y(y), X(cx), Y(cy));
    }
    [[nodiscard]] int BaseX() const { return baseX_; }
    [[nodiscard]] int BaseY() const { return baseY_; }

private:
    int baseX_ = 6;
    int baseY_ = 13;
};

}  // namespace tessaro
