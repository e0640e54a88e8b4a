// TCP for the HID socket transport on POSIX systems. After the connect the socket is used like
// a Unix one: unix_socket_posix.cpp's SendAll, ReadPayload and Readable take either.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/socket_address.h"

namespace tessaro {

namespace {

// Takes the reason from errno, so it has to follow the failing call before anything else can
// overwrite that value. A null `error` drops the text.
void SetError(std::string* error, const std::string& what) {
    if (error != nullptr)
        *error = what + ": " + std::strerror(errno);
}

bool FillAddress(const std::string& host, std::uint16_t port, sockaddr_in& address,
                 std::string* error) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton reads dotted-quad numbers only, so a name such as "localhost" is refused here.
    // Malformed text does not set errno, which is why the message is built without SetError.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        if (error != nullptr)
            *error = "not an IPv4 address: " + host;
        return false;
    }
    return true;
}

std::string Named(const std::string& host, std::uint16_t port) {
    return host + ":" + std::to_string(port);
}

// Requests and replies are small and strictly alternate: send each at once.
void NoDelay(int fd) {
    const int on = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Connects in non-blocking mode so that poll can enforce the timeout, then hands the socket back
// in blocking mode. A negative timeout waits without limit. On the early returns `fd` closes the
// descriptor as it goes out of scope.
UniqueFd ConnectTcpSocket(const std::string& host, std::uint16_t port, std::string* error,
                          int timeoutMs) {
    sockaddr_in address;
    if (!FillAddress(host, port, address, error))
        return {};
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    NoDelay(fd.Get());
    // Fixed once, before the connect, so a poll restarted after a signal waits only for what is
    // left: with 1000 ms and a signal after 300, the next poll gets about 700.
    const Deadline deadline = timeoutMs < 0 ? Deadline::max() : DeadlineIn(timeoutMs);
    int result;
    do {
        result = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect. A connect that succeeds at
        // once skips the wait altogether.
        if (errno != EINPROGRESS) {
            SetError(error, "connect " + Named(host, port));
            return {};
        }
        pollfd entry{fd.Get(), POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, timeoutMs < 0 ? -1 : MsUntil(deadline));
        } while (ready < 0 && errno == EINTR);
        int failure = 0;
        socklen_t size = sizeof failure;
        if (ready <= 0) {
            // A poll that times out returns 0 without setting errno, so ETIMEDOUT is put there for
            // SetError to print; a failed poll keeps its own code.
            errno = ready == 0 ? ETIMEDOUT : errno;
            SetError(error, "connect " + Named(host, port));
            return {};
        }
        // The end of the wait says only that the connect is decided, not that it succeeded.
        // SO_ERROR holds the outcome, and a non-zero one goes into errno for the message.
        if (::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
            errno = failure != 0 ? failure : errno;
            SetError(error, "connect " + Named(host, port));
            return {};
        }
    }
    // Read first and written back with one bit cleared, so the other status flags survive.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetError(error, "fcntl");
        return {};
    }
    return fd;
}

// Binds before listening and returns a blocking socket; accepting connections is left to the
// caller.
UniqueFd ListenTcpSocket(const std::string& host, std::uint16_t port, std::string* error,
                         std::uint16_t* boundPort) {
    sockaddr_in address;
    if (!FillAddress(host, port, address, error))
        return {};
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        SetError(error, "socket");
        return {};
    }
    // A simulator restarted on its port must not wait for the old connections' TIME_WAIT.
    const int on = 1;
    (void)::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    NoDelay(fd.Get());
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        SetError(error, "bind " + Named(host, port));
        return {};
    }
    if (::listen(fd.Get(), 8) != 0) {
        SetError(error, "listen " + Named(host, port));
        return {};
    }
    // Asked of the socket rather than copied from `port`: with port 0 the system picks a free one
    // during bind, and only getsockname can tell which.
    if (boundPort != nullptr) {
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
            SetError(error, "getsockname");
            return {};
        }
        *boundPort = ntohs(bound.sin_port);
    }
    return fd;
}

}  // namespace tessaro
