#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/unix_socket.h"

namespace tessaro {

// Where the HID socket transport connects or listens: a Unix socket ("unix:PATH") or a TCP
// port ("tcp:HOST:PORT", HOST a dotted IPv4 address or "localhost"). The frames are the same on
// both. TCP is for systems without Unix sockets (Windows under Wine); it is meant for one
// machine, so an address off the loopback network is refused unless the caller allows it.
struct SocketAddress {
    enum class Kind { Unix, Tcp };
    Kind kind = Kind::Unix;
    std::string path;        // Kind::Unix
    std::string host;        // Kind::Tcp: dotted IPv4
    std::uint16_t port = 0;  // Kind::Tcp; 0 when listening lets the system choose

    // The address as it is written: "unix:PATH" or "tcp:HOST:PORT".
    [[nodiscard]] std::string Text() const;
    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

// Whether any address off 127.0.0.0/8 is taken (a listener open to the network, or a peer
// elsewhere): meters served that way answer anyone who can reach the port.
enum class RemoteAddresses { Refuse, Allow };

// The address `text` names; nothing, with the reason in `error`, when it names none or names a
// host off the loopback network that `remote` refuses.
[[nodiscard]] std::optional<SocketAddress> ParseSocketAddress(
    std::string_view text, std::string* error = nullptr,
    RemoteAddresses remote = RemoteAddresses::Refuse);

// A Unix socket's address.
[[nodiscard]] SocketAddress UnixSocketAddress(std::string path);

// A dotted IPv4 address in 127.0.0.0/8.
[[nodiscard]] bool IsLoopbackHost(std::string_view host);

// A connected stream socket to `address`; invalid with `error` filled on failure. Waits at most
// `timeoutMs` for the listener to take it (negative: as long as it takes).
[[nodiscard]] UniqueFd ConnectSocket(const SocketAddress& address, std::string* error = nullptr,
                                     int timeoutMs = -1);
// A listening stream socket at `address`. For TCP port 0, `boundPort` receives the port the
// system chose.
[[nodiscard]] UniqueFd ListenSocket(const SocketAddress& address, std::string* error = nullptr,
                                    std::uint16_t* boundPort = nullptr);

// The TCP halves, one implementation per system (tcp_socket_posix.cpp, tcp_socket_win.cpp).
[[nodiscard]] UniqueFd ConnectTcpSocket(const std::string& host, std::uint16_t port,
                                        std::string* error, int timeoutMs);
[[nodiscard]] UniqueFd ListenTcpSocket(const std::string& host, std::uint16_t port,
                                       std::string* error, std::uint16_t* boundPort);

}  // namespace tessaro
