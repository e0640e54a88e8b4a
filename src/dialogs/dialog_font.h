#pragma once

#include <QFont>

namespace tessaro {

// The font of the Set Parameters and progress forms: "Microsoft Sans Serif" 9 points. Where it is
// not installed, Liberation Sans (the Arial metric twin) stands in before fontconfig's general
// substitute, so the forms keep the proportions their dialog units were drawn for.
[[nodiscard]] QFont SansSerifFormFont();

}  // namespace tessaro
