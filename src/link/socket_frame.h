#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The frames of the HID socket transport: a 32-bit little-endian payload length, then the
// payload. Requests are an operation byte and its fields; replies a status byte and, on success
// only, their fields. Everything here is pure so that both ends and the fuzzer share it.
namespace tessaro::hidsocket {

inline constexpr std::size_t kMaxFrameBytes = 4096;  // payload limit, both directions
inline constexpr std::size_t kFrameHeaderBytes = 4;

enum class Op : std::uint8_t {
    Count = 1,
    Device = 2,
    Open = 3,
    GetInput = 4,
    SetOutput = 5,
    Close = 6,
    Lock = 7,
};

// Reply status of a peer that keeps the meter for another connection (Lock, GetInput,
// SetOutput).
inline constexpr std::uint8_t kStatusBusy = 2;

struct Request {
    Op op = Op::Count;
    std::uint16_t vendorId = 0;      // Count, Device, Open
    std::uint16_t productId = 0;     // Count, Device, Open
    std::uint32_t index = 0;         // Device, Open
    std::uint32_t handle = 0;        // GetInput, SetOutput, Close, Lock
    std::uint16_t length = 0;        // GetInput
    std::uint8_t reportId = 0;       // GetInput
    std::uint8_t mode = 0;           // Lock: 1 take, 0 give back
    std::vector<std::uint8_t> data;  // SetOutput: the report, id first
    friend bool operator==(const Request&, const Request&) = default;
};

// Reply fields of every operation; which ones are present depends on the operation.
struct Reply {
    std::uint8_t status = 0;
    std::uint32_t count = 0;           // Count
    std::string product;               // Device
    std::string path;                  // Device
    std::uint32_t handle = 0;          // Open
    std::uint16_t inputLength = 0;     // Open
    std::uint16_t outputLength = 0;    // Open
    std::vector<std::uint8_t> report;  // GetInput
    friend bool operator==(const Reply&, const Reply&) = default;
};

// A payload with its frame header in front. Empty when the payload is longer than the limit.
[[nodiscard]] std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> payload);

[[nodiscard]] std::vector<std::uint8_t> EncodeRequest(const Request& request);
// Empty unless the payload is exactly one well-formed request.
[[nodiscard]] std::optional<Request> ParseRequest(std::span<const std::uint8_t> payload);

// Strings longer than 255 bytes are cut.
[[nodiscard]] std::vector<std::uint8_t> EncodeReply(Op op, const Reply& reply);
// Parses the reply to a request of `op`; a GetInput reply must carry exactly `expectedLength`
// report bytes. A failure status has nothing after it. Empty for anything malformed.
[[nodiscard]] std::optional<Reply> ParseReply(Op op, std::span<const std::uint8_t> payload,
                                              std::uint16_t expectedLength = 0);

// Cuts a byte stream into payloads. Once a frame header announces more than the limit the
// stream is broken for good: the connection has to be dropped.
class FrameAssembler {
public:
    void Feed(std::span<const std::uint8_t> bytes);
    // The next complete payload, if any.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> Next();
    [[nodiscard]] bool Broken() const { return broken_; }
    [[nodiscard]] std::size_t Buffered() const { return buffer_.size() - start_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

}  // namespace tessaro::hidsocket
