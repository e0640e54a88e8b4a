// TCP for the HID socket transport on Windows, through Winsock.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "link/socket_address.h"
#include "link/winsock_win.h"

namespace tessaro {

namespace {

// Stores a finished text, unlike a helper that looks up the last error itself, so it also serves
// failures that have no system code. A null `error` drops the text.
void Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
}

bool FillAddress(const std::string& host, std::uint16_t port, sockaddr_in& address,
                 std::string* error) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        Fail(error, "not an IPv4 address: " + host);
        return false;
    }
    return true;
}

std::string Named(const std::string& host, std::uint16_t port) {
    return host + ":" + std::to_string(port);
}

// Requests and replies are small and strictly alternate: send each at once.
void NoDelay(SOCKET s) {
    const BOOL on = TRUE;
    (void)::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

}  // namespace

// Connects in non-blocking mode, waits for the outcome with WSAPoll and returns the socket in
// blocking mode. The address is checked before Winsock is started, and Winsock has to be started
// before the first socket call.
UniqueFd ConnectTcpSocket(const std::string& host, std::uint16_t port, std::string* error,
                          int timeoutMs) {
    sockaddr_in address;
    if (!FillAddress(host, port, address, error) || !winsock::Start(error))
        return {};
    UniqueFd fd(winsock::ToFd(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!fd.Valid()) {
        Fail(error, winsock::Error("socket"));
        return {};
    }
    // The same socket in the type Winsock calls take. `fd` remains the owner, so `s` must not be
    // closed separately or used after `fd` is gone.
    const SOCKET s = winsock::FromFd(fd.Get());
    NoDelay(s);
    if (!winsock::SetBlocking(s, false)) {
        Fail(error, winsock::Error("ioctlsocket"));
        return {};
    }
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // WSAEWOULDBLOCK means the connect is under way, the usual answer for a non-blocking
        // socket. Other codes are final and end the attempt here.
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            Fail(error, winsock::Error("connect " + Named(host, port)));
            return {};
        }
        // A refused connection shows as an error event, not as writable.
        WSAPOLLFD entry{};
        entry.fd = s;
        entry.events = POLLOUT;
        // One wait covers the whole connect, so `timeoutMs` is passed on as it is; every negative
        // value becomes -1, which waits without limit.
        const int ready = ::WSAPoll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready <= 0) {
            Fail(error, "connect " + Named(host, port) + ": timed out");
            return {};
        }
        int failure = 0;
        int size = sizeof failure;
        // An error or hang-up event settles the failure by itself. SO_ERROR is asked only when
        // neither is set, to catch a failed connect that was reported as writable.
        if ((entry.revents & (POLLERR | POLLHUP)) != 0 ||
            (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size) == 0 &&
             failure != 0)) {
            ::WSASetLastError(failure != 0 ? failure : WSAECONNREFUSED);
            Fail(error, winsock::Error("connect " + Named(host, port)));
            return {};
        }
    }
    // Undoes the switch made before the connect, so a caller's plain reads and writes wait for
    // data again. A socket that cannot be switched back is closed and not returned.
    if (!winsock::SetBlocking(s, true)) {
        Fail(error, winsock::Error("ioctlsocket"));
        return {};
    }
    return fd;
}

// Binds and listens on one IPv4 address, leaving the accepting to the caller. Each failure returns
// an invalid UniqueFd, and a socket already opened is closed on the way out.
UniqueFd ListenTcpSocket(const std::string& host, std::uint16_t port, std::string* error,
                         std::uint16_t* boundPort) {
    sockaddr_in address;
    if (!FillAddress(host, port, address, error) || !winsock::Start(error))
        return {};
    UniqueFd fd(winsock::ToFd(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!fd.Valid()) {
        Fail(error, winsock::Error("socket"));
        return {};
    }
    const SOCKET s = winsock::FromFd(fd.Get());
    // Windows lets a second program bind the same port unless it is exclusive.
    const BOOL on = TRUE;
    (void)::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                       sizeof on);
    NoDelay(s);
    // The exclusive option above counts only if it is set before this call.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Fail(error, winsock::Error("bind " + Named(host, port)));
        return {};
    }
    if (::listen(s, 8) != 0) {
        Fail(error, winsock::Error("listen " + Named(host, port)));
        return {};
    }
    // With port 0 the system chooses the port in bind, so the number is read back from the socket.
    // The result is in network byte order and is converted before it is stored.
    if (boundPort != nullptr) {
        sockaddr_in bound{};
        int size = sizeof bound;
        if (::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
            Fail(error, winsock::Error("getsockname"));
            return {};
        }
        *boundPort = ntohs(bound.sin_port);
    }
    return fd;
}

}  // namespace tessaro
