/*
 * Gives a server loop its socket steps on poll, accept4, send and recv, blocking nowhere but in
 * the wait. The loop waits, looks at the ready bits, then accepts, sends or receives, and system
 * errors are reduced to a few results. Nothing is kept between calls, so retries and unsent bytes
 * stay with the caller.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "link/socket_poll.h"

namespace tessaro {

bool WaitForSockets(std::span<SocketWait> waits, int timeoutMs) {
    std::vector<pollfd> entries;
    entries.reserve(waits.size());
    for (const SocketWait& wait : waits) {
        const short events = static_cast<short>(((wait.events & kSocketReadable) ? POLLIN : 0) |
                                                ((wait.events & kSocketWritable) ? POLLOUT : 0));
        entries.push_back({wait.fd, events, 0});
    }
    const int ready = ::poll(entries.data(), entries.size(), timeoutMs);
    // Every ready field is rewritten, even after a timeout or failure, so no old bits survive.
    // POLLHUP and the error bits come unasked: POLLIN with POLLHUP gives 1 | 4 = 5.
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const short got = ready > 0 ? entries[i].revents : 0;
        waits[i].ready = static_cast<short>(((got & POLLIN) ? kSocketReadable : 0) |
                                            ((got & POLLOUT) ? kSocketWritable : 0) |
                                            ((got & POLLHUP) ? kSocketHungUp : 0) |
                                            ((got & (POLLERR | POLLNVAL)) ? kSocketFailed : 0));
    }
    return ready >= 0 || errno == EINTR;
}

bool SetNonBlocking(int fd, std::string* error) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        if (error != nullptr)
            *error = std::string("fcntl: ") + std::strerror(errno);
        return false;
    }
    return true;
}

UniqueFd AcceptWaiting(int listener) {
    // accept4 sets both flags as it creates the descriptor, leaving no moment in which an exec
    // could inherit it.
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

long SendNow(int fd, std::span<const std::uint8_t> bytes) {
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default ends
    // the process.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0)
        return static_cast<long>(n);
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? kSocketWouldBlock
                                                                     : kSocketBroken;
}

long ReceiveNow(int fd, std::span<std::uint8_t> buffer) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n >= 0)
        return static_cast<long>(n);
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? kSocketWouldBlock
                                                                     : kSocketBroken;
}

void RemoveSocketFile(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace tessaro
