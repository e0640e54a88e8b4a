#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "link/unix_socket.h"

namespace tessaro {

// What a server loop over many non-blocking sockets needs from the system, one implementation
// each (socket_poll_posix.cpp: poll(2); socket_poll_win.cpp: WSAPoll).
enum SocketEvent : short {
    kSocketReadable = 1,
    kSocketWritable = 2,
    kSocketHungUp = 4,
    kSocketFailed = 8,
};

struct SocketWait {
    int fd = -1;
    short events = 0;  // kSocketReadable and/or kSocketWritable
    short ready = 0;   // filled by WaitForSockets: any SocketEvent
};

// Waits until a socket is ready or `timeoutMs` passes; false on a failure other than an
// interruption.
[[nodiscard]] bool WaitForSockets(std::span<SocketWait> waits, int timeoutMs);

// Makes `fd` non-blocking; false when the system refuses.
[[nodiscard]] bool SetNonBlocking(int fd, std::string* error = nullptr);

// The next connection waiting on a non-blocking listener, itself non-blocking; invalid when
// none waits.
[[nodiscard]] UniqueFd AcceptWaiting(int listener);

// Sends or receives what can be done right now: the byte count; 0 from ReceiveNow when the peer
// closed; kSocketWouldBlock when nothing can be done yet; kSocketBroken when the connection is
// lost.
inline constexpr long kSocketWouldBlock = -1;
inline constexpr long kSocketBroken = -2;
[[nodiscard]] long SendNow(int fd, std::span<const std::uint8_t> bytes);
[[nodiscard]] long ReceiveNow(int fd, std::span<std::uint8_t> buffer);

// Removes a Unix socket's file once its listener is closed.
void RemoveSocketFile(const std::string& path);

}  // namespace tessaro
