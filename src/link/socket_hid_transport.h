#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/hid_transport.h"
#include "link/socket_address.h"
#include "link/socket_frame.h"
#include "link/unix_socket.h"

namespace tessaro {

// The HID calls forwarded to another process over a stream socket (Unix or loopback TCP), one
// request and one reply at a time. A lost connection, a reply that does not parse, anything the
// peer sends beyond the one reply, or a call (or connect) not done in time drops the connection:
// every open device then fails until it is closed, and the next count connects again. A call is
// given the reply timeout, or the device's own timeout for its kind of report where that is
// shorter.
class SocketHidTransport : public HidTransport {
public:
    static constexpr int kDefaultReplyTimeoutMs = 5000;

    explicit SocketHidTransport(SocketAddress address, int replyTimeoutMs = kDefaultReplyTimeoutMs);
    // Over the Unix socket at `socketPath`.
    explicit SocketHidTransport(std::string socketPath,
                                int replyTimeoutMs = kDefaultReplyTimeoutMs);

    [[nodiscard]] std::uint32_t CountDevices(HidIds ids) override;
    [[nodiscard]] std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index,
                                                                HidIds ids) override;
    [[nodiscard]] std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override;
    // The socket that cannot be reached, with the reason.
    [[nodiscard]] std::string WhyNoMeters(HidIds ids) override;
    // The simulator or script behind the socket: its devices are known by its resolved path.
    [[nodiscard]] std::optional<std::string> SharedScope() const override;

    // The socket as a --hid value names it: "unix:PATH" or "tcp:HOST:PORT".
    [[nodiscard]] std::string Address() const { return address_.Text(); }

    [[nodiscard]] bool IsConnected() const { return socket_.Valid(); }
    [[nodiscard]] const std::string& LastError() const { return lastError_; }

private:
    class RemoteDevice;

    bool Connect();
    void Drop(const std::string& why);
    // Sends one request and waits at most `timeoutMs` (0: the reply timeout) for its reply;
    // empty (and the connection dropped) on any transport or framing fault.
    std::optional<hidsocket::Reply> Call(const hidsocket::Request& request,
                                         std::uint16_t expectedLength = 0,
                                         std::uint32_t timeoutMs = 0);

    SocketAddress address_;
    int replyTimeoutMs_;
    UniqueFd socket_;
    hidsocket::FrameAssembler assembler_;
    std::uint64_t connection_ = 0;  // counts connections; a device belongs to one of them
    std::string lastError_;
};

}  // namespace tessaro
