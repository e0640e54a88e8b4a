#pragma once

// What the Windows socket files share: Winsock started once per process, and its errors in
// words. A SOCKET is kept in UniqueFd's int: Windows hands out small handle values, and
// ToFd refuses one that does not fit.
#include <winsock2.h>

#include <string>

namespace tessaro::winsock {

// Starts Winsock 2.2 for the process (once); false with `error` filled when it cannot.
[[nodiscard]] bool Start(std::string* error);
// `what` with the text of WSAGetLastError().
[[nodiscard]] std::string Error(const std::string& what);
// The socket as UniqueFd holds it; -1 (after closing it) when the handle does not fit an int.
[[nodiscard]] int ToFd(SOCKET socket);
[[nodiscard]] inline SOCKET FromFd(int fd) {
    return static_cast<SOCKET>(fd);
}
// Switches blocking mode; false when Winsock refuses.
[[nodiscard]] bool SetBlocking(SOCKET socket, bool blocking);
// Waits for `events` (POLLIN, POLLOUT) until `deadline`.
[[nodiscard]] bool WaitFor(SOCKET socket, short events, int timeoutMs);

}  // namespace tessaro::winsock
