/*
 * Opens Unix stream sockets, as a client or a listener, and moves bytes over connected ones.
 * SendAll and ReadPayload work on a plain descriptor and poll before each transfer, so they serve
 * blocking sockets without getting stuck in a send or recv. ReadPayload feeds what arrives to the
 * caller's assembler, so one connection needs the same assembler from call to call. UniqueFd
 * closes a socket on the failure paths.
 */
#include "link/unix_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaro {
namespace {

bool FillAddress(const std::string& path, sockaddr_un& address, std::string* error) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, hence >= and not >: an array of 108 bytes takes
    // a path of at most 107. The memset above supplies that zero.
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

// True also when poll reports an error or a hang-up, which leaves it to the following send or recv
// to find out what happened.
bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

void UniqueFd::Reset() {
    if (fd_ >= 0)
        ::close(fd_);
    // Marks the descriptor as given up, so a second Reset or the destructor cannot close a number
    // the system has since handed to another file.
    fd_ = -1;
}

UniqueFd ConnectUnixSocket(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!FillAddress(path, address, error))
        return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetError(error, "connect " + path);
        return {};
    }
    return fd;
}

UniqueFd ListenUnixSocket(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!FillAddress(path, address, error))
        return {};
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        ::unlink(path.c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetError(error, "bind " + path);
        return {};
    }
    if (::listen(fd.Get(), 8) != 0) {
        SetError(error, "listen " + path);
        return {};
    }
    return fd;
}

bool SendAll(int fd, std::span<const std::uint8_t> bytes, int timeoutMs) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the process. MSG_DONTWAIT keeps a full buffer from blocking past the poll.
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        // The socket may take only part: of 10000 bytes with 4096 accepted, the next round sends
        // the 5904 from offset 4096.
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

FrameReadResult ReadPayload(int fd, hidsocket::FrameAssembler& assembler,
                            std::vector<std::uint8_t>& payload, int timeoutMs) {
    for (;;) {
        // Asked before the socket is read, since one recv may bring several payloads; a second one
        // already buffered would otherwise wait for bytes that may not come.
        if (auto next = assembler.Next()) {
            payload = std::move(*next);
            return FrameReadResult::Payload;
        }
        if (assembler.Broken())
            return FrameReadResult::Broken;
        if (!WaitFor(fd, POLLIN, timeoutMs))
            return FrameReadResult::Timeout;
        std::uint8_t chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return FrameReadResult::Closed;
        }
        // Zero bytes is the peer's orderly close. A payload still incomplete at that point is not
        // delivered.
        if (n == 0)
            return FrameReadResult::Closed;
        assembler.Feed(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
    }
}

}  // namespace tessaro
