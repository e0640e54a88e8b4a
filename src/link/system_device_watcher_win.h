#pragma once

#include <string>

namespace tessaro {

// The window class and title of the hidden window the Windows watcher's notifications are sent
// to: a message-only window, which FindWindowExW(HWND_MESSAGE, ...) finds by both. The title
// names this process, as message-only windows of every process share one parent.
extern const wchar_t kDeviceWatcherWindowClass[];
[[nodiscard]] std::wstring DeviceWatcherWindowTitle();

}  // namespace tessaro
