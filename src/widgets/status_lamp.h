#pragma once

#include <QPixmap>

namespace tessaro {

// The ten link lamp pictures of the status bar, by resource id 316..325 (white is transparent).
// (Being drawn; the main frame uses this interface.) A null pixmap for any other id.
[[nodiscard]] QPixmap LampPicture(int resourceId);

}  // namespace tessaro
