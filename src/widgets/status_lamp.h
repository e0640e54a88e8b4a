#pragma once

#include <QPixmap>

namespace tessaro {

// The ten link lamp pictures of the status bar, by resource id 316..325 (white is transparent).
// Each is 16 x 16 pixels: 316 + p for lamp p, 0 clear (off), 1 green lit, 2 yellow lit, 3 red lit,
// 4 blue lit, 5 yellow dark, 6 red dark, 7 green dark, 8 grey (no meter), 9 blue dark. The link
// pane blinks between 1 and 7 while Auto Refresh polls, shows 7 when connected without a good
// status and 8 when no meter is connected. A null pixmap for any other id.
inline constexpr int kFirstLampPicture = 316;
inline constexpr int kLastLampPicture = 325;
inline constexpr int kLampPictureSize = 16;

[[nodiscard]] QPixmap LampPicture(int resourceId);

}  // namespace tessaro
