#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/hid_library.h"
#include "link/socket_address.h"
#include "link/socket_frame.h"
#include "link/unix_socket.h"

namespace tessaro::sim {

// Serves any HidLibrary over the HID socket transport to every connected client at once, as a
// HID device can be opened by several programs: one poll loop over the listener and all
// connections, each request handled whole against the shared library before the next. A client
// only loses its own connection: when a request does not parse, when a request has not arrived
// whole `frameTimeoutMs` after its first bytes, or when it leaves a reply untaken for as long.
// The handles a connection opened are its own, and are closed when it ends.
class HidSocketServer {
public:
    static constexpr int kDefaultFrameTimeoutMs = 5000;
    // Clients served at once; more wait in the listener's backlog.
    static constexpr std::size_t kMostConnections = 64;
    // The connection Handle(request) answers for when called directly.
    static constexpr std::uint64_t kDirectConnection = 0;

    HidSocketServer(HidLibrary& library, SocketAddress address,
                    int frameTimeoutMs = kDefaultFrameTimeoutMs);
    // On the Unix socket at `socketPath`.
    HidSocketServer(HidLibrary& library, std::string socketPath,
                    int frameTimeoutMs = kDefaultFrameTimeoutMs);
    ~HidSocketServer();
    HidSocketServer(const HidSocketServer&) = delete;
    HidSocketServer& operator=(const HidSocketServer&) = delete;

    // Binds and listens; false with `error` filled when the socket cannot be set up.
    [[nodiscard]] bool Listen(std::string* error = nullptr);
    // Serves until `stop` turns true (checked at least every `pollMs`).
    void Run(const std::atomic<bool>& stop, int pollMs = 100);

    // The reply payload to one request payload of `connection`; empty when the request does
    // not parse and the connection must be dropped. A handle works only for the connection that
    // opened it.
    [[nodiscard]] std::vector<std::uint8_t> Handle(std::span<const std::uint8_t> request,
                                                   std::uint64_t connection = kDirectConnection);
    // Closes the handles `connection` opened.
    void CloseHandlesOf(std::uint64_t connection);
    // Closes every handle opened through Handle.
    void CloseAll();

    [[nodiscard]] const std::string& SocketPath() const { return address_.path; }
    // Where it listens; after Listen, a TCP port 0 is replaced by the port the system chose.
    [[nodiscard]] const SocketAddress& Address() const { return address_; }
    // Connections being served now.
    [[nodiscard]] std::size_t ConnectionCount() const { return connections_.size(); }

private:
    struct Connection {
        UniqueFd fd;
        std::uint64_t id = kDirectConnection;
        hidsocket::FrameAssembler assembler;
        std::optional<Deadline> frameDeadline;  // while part of a request is buffered
        std::vector<std::uint8_t> reply;        // the part of the last reply not yet sent
        std::optional<Deadline> replyDeadline;  // while a reply waits
    };
    struct OpenHandle {
        HidHandle handle = kNoHidHandle;
        std::uint64_t connection = kDirectConnection;
    };

    void Accept();
    // The socket file of a Unix listener, once it is closed.
    void RemoveSocketFile() const;
    // Reads what the client sent; false when the connection must end.
    [[nodiscard]] bool Receive(Connection& connection);
    // Answers the requests received whole while no reply waits; false when it must end.
    [[nodiscard]] bool Answer(Connection& connection);
    // Sends what the client can take now of the waiting reply; false when it must end.
    [[nodiscard]] bool Flush(Connection& connection);
    // Whether a deadline of the connection has passed.
    [[nodiscard]] bool Overdue(Connection& connection);

    HidLibrary& library_;
    SocketAddress address_;
    int frameTimeoutMs_;
    UniqueFd listener_;
    std::vector<Connection> connections_;
    std::uint64_t nextConnection_ = kDirectConnection + 1;
    std::map<std::uint32_t, OpenHandle> handles_;  // by the handle number the peer knows
    std::uint32_t nextHandle_ = 1;
};

}  // namespace tessaro::sim
