/*
 * Does the socket steps of a server loop through Winsock, turning int descriptors into sockets at
 * each call. Readiness from WSAPoll is translated into the portable event bits, and failures of
 * send and recv become either a retry later or a lost connection. No state is kept between calls,
 * so the caller tracks what is still to be sent.
 */
#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <vector>

#include "link/socket_poll.h"
#include "link/winsock_win.h"

namespace tessaro {

bool WaitForSockets(std::span<SocketWait> waits, int timeoutMs) {
    std::vector<WSAPOLLFD> entries;
    entries.reserve(waits.size());
    for (const SocketWait& wait : waits) {
        WSAPOLLFD entry{};
        entry.fd = winsock::FromFd(wait.fd);
        entry.events = static_cast<short>(((wait.events & kSocketReadable) ? POLLRDNORM : 0) |
                                          ((wait.events & kSocketWritable) ? POLLWRNORM : 0));
        entries.push_back(entry);
    }
    // WSAPoll with nothing to wait for (or only sockets waited for with no events) fails at
    // once instead of sleeping; sleep here so a loop does not spin.
    const bool any = std::any_of(entries.begin(), entries.end(),
                                 [](const WSAPOLLFD& e) { return e.events != 0; });
    // Here no socket is looked at, so hangups go unreported and ready is cleared. A negative
    // timeout becomes 0, since as a DWORD it would be a huge sleep.
    if (!any) {
        ::Sleep(static_cast<DWORD>(std::max(timeoutMs, 0)));
        for (SocketWait& wait : waits)
            wait.ready = 0;
        return true;
    }
    const int ready = ::WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), timeoutMs);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        // The returned events count only when WSAPoll found something; on a timeout or failure
        // each entry gets 0.
        const short got = ready > 0 ? entries[i].revents : 0;
        waits[i].ready = static_cast<short>(((got & POLLRDNORM) ? kSocketReadable : 0) |
                                            ((got & POLLWRNORM) ? kSocketWritable : 0) |
                                            ((got & POLLHUP) ? kSocketHungUp : 0) |
                                            ((got & (POLLERR | POLLNVAL)) ? kSocketFailed : 0));
    }
    return ready != SOCKET_ERROR;
}

bool SetNonBlocking(int fd, std::string* error) {
    if (winsock::SetBlocking(winsock::FromFd(fd), false))
        return true;
    if (error != nullptr)
        *error = winsock::Error("ioctlsocket");
    return false;
}

UniqueFd AcceptWaiting(int listener) {
    UniqueFd client(winsock::ToFd(::accept(winsock::FromFd(listener), nullptr, nullptr)));
    // A client that cannot be made non-blocking could stall the whole loop, so it is given up and
    // the caller sees the same invalid result as when none waits.
    if (client.Valid() && !winsock::SetBlocking(winsock::FromFd(client.Get()), false))
        client.Reset();
    return client;
}

long SendNow(int fd, std::span<const std::uint8_t> bytes) {
    // Winsock takes an int length, so one call offers at most 1 << 20 = 1048576 bytes. Of a 3 MiB
    // span at least 2 MiB are left, and the caller goes on from the returned count.
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int n =
        ::send(winsock::FromFd(fd), reinterpret_cast<const char*>(bytes.data()), chunk, 0);
    if (n != SOCKET_ERROR)
        return n;
    // No flag here asks for a non-blocking call, so this result depends on the socket having been
    // made non-blocking beforehand.
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kSocketWouldBlock : kSocketBroken;
}

long ReceiveNow(int fd, std::span<std::uint8_t> buffer) {
    const int chunk = static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 20));
    const int n = ::recv(winsock::FromFd(fd), reinterpret_cast<char*>(buffer.data()), chunk, 0);
    if (n != SOCKET_ERROR)
        return n;
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kSocketWouldBlock : kSocketBroken;
}

void RemoveSocketFile(const std::string& path) {
    (void)::DeleteFileA(path.c_str());
}

}  // namespace tessaro
