/*
 * Connects and listens on Unix stream sockets and moves framed bytes over them without waiting
 * past a deadline. A connection is made on a non-blocking socket and handed out blocking; after
 * that, sending and reading poll first and then ask for a transfer that does not block. Received
 * bytes pass through the caller's FrameAssembler, which keeps what is left over between calls. A
 * failure to open gives an empty UniqueFd, with the reason in `error` unless that is null.
 */
#include "link/unix_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tessaro {
namespace {

bool FillAddress(const std::string& path, sockaddr_un& address, std::string* error) {
    // The zeroing also supplies the terminator: the copy below leaves it out, so the path must be
    // shorter than sun_path. With the 108 bytes Linux has there, 107 characters fit.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        if (error != nullptr)
            *error = "socket path is empty or too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

void SetError(std::string* error, const std::string& what) {
    if (error != nullptr)
        *error = what + ": " + std::strerror(errno);
}

// Waits for `events` until `deadline`; once it has passed, only what is ready already counts.
bool WaitFor(int fd, short events, Deadline deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        // The time left is worked out anew on each pass, so signals that interrupt poll do not
        // stretch the wait. A positive result can also mean an error or a hang-up; the caller's
        // next socket call finds out which.
        const int ready = ::poll(&entry, 1, MsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

void SleepMs(int ms) {
    (void)::poll(nullptr, 0, ms);
}

}  // namespace

void UniqueFd::Reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

UniqueFd ConnectUnixSocket(const std::string& path, std::string* error, int timeoutMs) {
    sockaddr_un address;
    if (!FillAddress(path, address, error))
        return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    const Deadline deadline = timeoutMs < 0 ? Deadline::max() : DeadlineIn(timeoutMs);
    for (;;) {
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
            errno == EISCONN)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS || errno == EALREADY) {
            if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
                errno = ETIMEDOUT;
                SetError(error, "connect " + path);
                return {};
            }
            // Poll reports a failed connection as ready too, so SO_ERROR holds the verdict. It is
            // copied to errno because SetError takes its words from there.
            int failure = 0;
            socklen_t size = sizeof failure;
            if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &failure, &size) != 0 ||
                failure != 0) {
                errno = failure != 0 ? failure : errno;
                SetError(error, "connect " + path);
                return {};
            }
            break;
        }
        if (errno != EAGAIN) {
            SetError(error, "connect " + path);
            return {};
        }
        // The listener's backlog is full. A Unix socket does not report when room frees up (it
        // polls writable at once), so try again in small steps until the deadline.
        const int left = MsUntil(deadline);
        if (left == 0) {
            errno = ETIMEDOUT;
            SetError(error, "connect " + path);
            return {};
        }
        // With 250 ms left this sleeps 10, with 4 left it sleeps 4.
        SleepMs(std::min(left, 10));
    }
    // Every later wait goes through poll; the descriptor itself goes back to blocking.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetError(error, "fcntl");
        return {};
    }
    return fd;
}

UniqueFd ListenUnixSocket(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!FillAddress(path, address, error))
        return {};
    // lstat does not follow links, so only a socket file itself is probed and removed. Anything
    // else at the path stays, and bind then fails.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        // A socket that still answers belongs to a server that runs: never take it over. One
        // that refuses is left over from a server that ended, and is replaced.
        std::string ignored;
        // A timeout counts as a running server too: a full backlog keeps the probe waiting, while
        // a leftover file refuses at once.
        if (ConnectUnixSocket(path, &ignored, 1000).Valid() || errno == ETIMEDOUT) {
            if (error != nullptr)
                *error = "another server is already listening on " + path;
            return {};
        }
        ::unlink(path.c_str());
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetError(error, "bind " + path);
        return {};
    }
    if (::listen(fd.Get(), SOMAXCONN) != 0) {
        SetError(error, "listen " + path);
        return {};
    }
    return fd;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, Deadline deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
        // MSG_DONTWAIT keeps a blocking descriptor from holding the call past the deadline, and
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. If 4096 of 10000
        // bytes are taken, the next pass starts at offset 4096.
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                            std::vector<std::uint8_t>& payload, Deadline deadline) {
    for (;;) {
        // Asked before the socket, as one chunk may have carried several frames; the later ones
        // are returned by later calls without a read.
        if (auto next = assembler.Next()) {
            payload = std::move(*next);
            return FrameReadResult::Payload;
        }
        if (assembler.Broken())
            return FrameReadResult::Broken;
        if (!WaitFor(fd, POLLIN, deadline))
            return FrameReadResult::Timeout;
        std::uint8_t chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return FrameReadResult::Closed;
        }
        if (n == 0)
            return FrameReadResult::Closed;
        assembler.Feed(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
    }
}

// A hang-up counts as readable because recv would return at once. POLLNVAL does not, so a closed
// descriptor gives false.
bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace tessaro
