#pragma once

#include <map>
#include <optional>
#include <string>

#include "link/hid_library.h"
#include "link/socket_frame.h"
#include "link/unix_socket.h"

namespace tessaro {

// The HID library calls forwarded to another process over a Unix stream socket, one request and
// one reply at a time. A lost connection, a reply that does not parse, anything the peer sends
// beyond the one reply, or a call (or connect) not done within the reply timeout drops the
// connection: every open handle then fails until it is closed, and the next count connects again.
class SocketHidLibrary final : public HidLibrary {
public:
    static constexpr int kDefaultReplyTimeoutMs = 5000;

    explicit SocketHidLibrary(std::string socketPath, int replyTimeoutMs = kDefaultReplyTimeoutMs);

    [[nodiscard]] std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                           std::uint16_t productId) override;
    [[nodiscard]] HidStatus HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint8_t stringType,
                                                   std::span<char> buffer) override;
    [[nodiscard]] HidStatus HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                           std::uint16_t vendorId, std::uint16_t productId,
                                           std::uint32_t numInputBuffers) override;
    [[nodiscard]] HidStatus HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                std::span<char> buffer) override;
    void HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                               std::uint32_t setReportTimeoutMs) override;
    [[nodiscard]] bool HidDevice_IsOpened(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle device) override;
    [[nodiscard]] HidStatus HidDevice_GetInputReport_Control(
        HidHandle device, std::span<std::uint8_t> buffer) override;
    [[nodiscard]] HidStatus HidDevice_SetOutputReport_Interrupt(
        HidHandle device, std::span<const std::uint8_t> buffer) override;
    HidStatus HidDevice_Close(HidHandle device) override;
    void HidDevice_GetHidGuid(HidGuid* guid) override;

    [[nodiscard]] bool IsConnected() const { return socket_.Valid(); }
    [[nodiscard]] const std::string& LastError() const { return lastError_; }

private:
    struct OpenDevice {
        std::uint32_t remoteHandle = 0;
        std::uint64_t connection = 0;  // the connection the handle belongs to
        std::string product;
        std::string path;
        std::uint16_t inputLength = 0;
        std::uint16_t outputLength = 0;
        std::uint32_t getTimeoutMs = 0;
        std::uint32_t setTimeoutMs = 0;
    };

    bool Connect();
    void Drop(const std::string& why);
    // Sends one request and waits for its reply; empty (and the connection dropped) on any
    // transport or framing fault.
    std::optional<hidsocket::Reply> Call(const hidsocket::Request& request,
                                         std::uint16_t expectedLength = 0);
    // The open device of a handle that still belongs to the current connection.
    OpenDevice* Live(HidHandle device);

    std::string socketPath_;
    int replyTimeoutMs_;
    UniqueFd socket_;
    hidsocket::FrameAssembler assembler_;
    std::uint64_t connection_ = 0;
    std::map<HidHandle, OpenDevice> open_;
    HidHandle nextHandle_ = 1;
    std::string lastError_;
};

}  // namespace tessaro
