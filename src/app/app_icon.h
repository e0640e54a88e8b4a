#pragma once

#include <QIcon>

namespace tessaro {

// The program's icon (a hand-held meter with a trend on its display) in all its sizes.
[[nodiscard]] QIcon AppIcon();

}  // namespace tessaro
