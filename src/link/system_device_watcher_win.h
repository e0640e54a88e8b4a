#pragma once

namespace tessaro {

// The window class of the hidden window the Windows watcher's notifications are sent to (a
// message-only window; FindWindowExW(HWND_MESSAGE, ...) finds it).
extern const wchar_t kDeviceWatcherWindowClass[];

}  // namespace tessaro
