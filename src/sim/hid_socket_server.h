#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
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
// The handles a connection opened are its own, and are closed when it ends. A connection that
// sends nothing for kIdleTimeout is closed, so idle clients cannot crowd out the others, and
// each may hold at most kMostHandles handles, so no client can make the server grow.
//
// A connection may take a meter for itself alone (the LOCK operation): until it gives it back,
// closes the handle or goes away, the reports other connections ask of that meter are refused
// with a busy status, and so are their requests to take it.
class HidSocketServer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Now = std::function<TimePoint()>;

    static constexpr int kDefaultFrameTimeoutMs = 5000;
    // Clients served at once; more wait in the listener's backlog.
    static constexpr std::size_t kMostConnections = 512;
    // Handles one connection may hold open at once.
    static constexpr std::size_t kMostHandles = 64;
    static constexpr std::chrono::seconds kIdleTimeout{60};
    // The connection Handle(request) answers for when called directly.
    static constexpr std::uint64_t kDirectConnection = 0;

    // `now` is the server's clock: how long connections have been silent and when a request or
    // a reply is overdue (the steady clock unless given).
    HidSocketServer(HidLibrary& library, SocketAddress address,
                    int frameTimeoutMs = kDefaultFrameTimeoutMs, Now now = {});
    // On the Unix socket at `socketPath`.
    HidSocketServer(HidLibrary& library, std::string socketPath,
                    int frameTimeoutMs = kDefaultFrameTimeoutMs, Now now = {});
    ~HidSocketServer();
    HidSocketServer(const HidSocketServer&) = delete;
    HidSocketServer& operator=(const HidSocketServer&) = delete;

    // Binds and listens; false with `error` filled when the socket cannot be set up.
    [[nodiscard]] bool Listen(std::string* error = nullptr);
    // Serves until `stop` turns true (checked at least every `pollMs`).
    void Run(const std::atomic<bool>& stop, int pollMs = 100);
    // One turn of Run's loop: waits at most `pollMs` (less when a deadline comes sooner) for the
    // listener and the connections, then serves what is ready and drops the connections that
    // must end. False when there is no listener or the wait failed; Run ends then.
    [[nodiscard]] bool ServeOnce(int pollMs);
    // Ends every connection, closing the handles each opened.
    void DropConnections();

    // The reply payload to one request payload of `connection`; empty when the request does
    // not parse and the connection must be dropped. A handle works only for the connection that
    // opened it.
    [[nodiscard]] std::vector<std::uint8_t> Handle(std::span<const std::uint8_t> request,
                                                   std::uint64_t connection = kDirectConnection);
    // Closes the handles `connection` opened.
    void CloseHandlesOf(std::uint64_t connection);
    // Closes every handle opened through Handle.
    void CloseAll();

    // Answers LOCK as a peer that does not know it does (a plain failure), so that clients can
    // be tried against such a peer.
    void ServeWithoutLocking() { locking_ = false; }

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
        std::optional<TimePoint> frameDeadline;  // while part of a request is buffered
        std::vector<std::uint8_t> reply;         // the part of the last reply not yet sent
        std::optional<TimePoint> replyDeadline;  // while a reply waits
        TimePoint lastHeard{};                   // when the client last sent anything
    };
    struct OpenHandle {
        HidHandle handle = kNoHidHandle;
        std::uint64_t connection = kDirectConnection;
        std::string meter;  // the device path: what a lock is taken on
    };
    struct Holder {
        std::uint64_t connection = kDirectConnection;
        std::uint32_t handle = 0;
    };

    void Accept();
    // `ms` from now on the server's clock.
    [[nodiscard]] TimePoint DueIn(int ms) const;
    // The socket file of a Unix listener, once it is closed.
    void RemoveSocketFile() const;
    // Reads what the client sent; false when the connection must end.
    [[nodiscard]] bool Receive(Connection& connection);
    // Answers the requests received whole while no reply waits; false when it must end.
    [[nodiscard]] bool Answer(Connection& connection);
    // Sends what the client can take now of the waiting reply; false when it must end.
    [[nodiscard]] bool Flush(Connection& connection);
    // Whether a deadline of the connection has passed, or it has been silent too long.
    [[nodiscard]] bool Overdue(Connection& connection);
    // Whether another connection than `connection` holds `meter`.
    [[nodiscard]] bool HeldByOther(const std::string& meter, std::uint64_t connection) const;
    [[nodiscard]] std::uint8_t LockMeter(std::uint32_t remote, std::uint8_t mode,
                                         std::uint64_t connection);
    // Closes one handle of the server's, giving back the meter it held.
    void CloseHandle(std::map<std::uint32_t, OpenHandle>::iterator it);

    HidLibrary& library_;
    SocketAddress address_;
    int frameTimeoutMs_;
    Now now_;
    UniqueFd listener_;
    std::vector<Connection> connections_;
    std::uint64_t nextConnection_ = kDirectConnection + 1;
    std::map<std::uint32_t, OpenHandle> handles_;  // by the handle number the peer knows
    std::uint32_t nextHandle_ = 1;
    std::map<std::string, Holder> holders_;  // by meter: who took it alone
    bool locking_ = true;
};

}  // namespace tessaro::sim
