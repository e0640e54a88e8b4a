#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "link/hid_library.h"
#include "link/unix_socket.h"

namespace tessaro::sim {

// Serves any HidLibrary over the HID socket transport, one connection at a time; further
// connections wait in the backlog. A request that does not parse drops its connection, and so
// does a request that has not arrived whole `frameTimeoutMs` after its first bytes, so a client
// that stalls in the middle of a frame cannot hold the server. Handles a connection opened are
// closed when it ends.
class HidSocketServer {
public:
    static constexpr int kDefaultFrameTimeoutMs = 5000;

    HidSocketServer(HidLibrary& library, std::string socketPath,
                    int frameTimeoutMs = kDefaultFrameTimeoutMs);
    ~HidSocketServer();
    HidSocketServer(const HidSocketServer&) = delete;
    HidSocketServer& operator=(const HidSocketServer&) = delete;

    // Binds and listens; false with `error` filled when the socket cannot be set up.
    [[nodiscard]] bool Listen(std::string* error = nullptr);
    // Serves until `stop` turns true (checked at least every `pollMs`).
    void Run(const std::atomic<bool>& stop, int pollMs = 100);

    // The reply payload to one request payload; empty when the request does not parse and the
    // connection must be dropped.
    [[nodiscard]] std::vector<std::uint8_t> Handle(std::span<const std::uint8_t> request);
    // Closes every handle opened through Handle.
    void CloseAll();

    [[nodiscard]] const std::string& SocketPath() const { return socketPath_; }

private:
    void Serve(UniqueFd client, const std::atomic<bool>& stop, int pollMs);

    HidLibrary& library_;
    std::string socketPath_;
    int frameTimeoutMs_;
    UniqueFd listener_;
    std::map<std::uint32_t, HidHandle> handles_;  // handles as the peer knows them
    std::uint32_t nextHandle_ = 1;
};

}  // namespace tessaro::sim
