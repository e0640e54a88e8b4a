/*
 * Carries out HID library calls by sending them to a peer over a Unix socket, one request and one
 * reply at a time. Here only HidDevice_GetNumHidDevices connects, so it has to come first, and
 * again after a lost connection; the other calls that need the peer fail without one. Each
 * exchange goes through Call, which drops the connection when the two sides could be out of step.
 * Opened devices are kept in open_ with the number of their connection, and Live uses that number
 * to refuse handles from an earlier one.
 */
#include "link/socket_hid_library.h"

#include <algorithm>

namespace tessaro {

using hidsocket::Op;
using hidsocket::Reply;
using hidsocket::Request;

SocketHidLibrary::SocketHidLibrary(std::string socketPath, int replyTimeoutMs)
    : socketPath_(std::move(socketPath)), replyTimeoutMs_(replyTimeoutMs) {}

// Keeps a connection that is still valid. A new one starts with an empty assembler, so no bytes of
// the old stream are read as its replies, and raises connection_, which makes Live refuse the
// handles opened before.
bool SocketHidLibrary::Connect() {
    if (socket_.Valid())
        return true;
    std::string error;
    // A peer busy with another client leaves us in its backlog; do not wait there forever.
    socket_ = ConnectUnixSocket(socketPath_, &error, replyTimeoutMs_);
    if (!socket_.Valid()) {
        lastError_ = error;
        return false;
    }
    assembler_ = hidsocket::FrameAssembler();
    ++connection_;
    return true;
}

// Leaves the entries in open_ alone. Live refuses them while there is no socket, and after a
// reconnect because their connection number no longer matches.
void SocketHidLibrary::Drop(const std::string& why) {
    lastError_ = why;
    socket_.Reset();
    assembler_ = hidsocket::FrameAssembler();
}

// Sends one request and waits for its reply. An empty result means that the exchange failed; a
// reply with a nonzero status is still returned and keeps the connection, so callers must check
// both.
std::optional<Reply> SocketHidLibrary::Call(const Request& request, std::uint16_t expectedLength) {
    if (!socket_.Valid())
        return std::nullopt;
    const std::vector<std::uint8_t> frame = hidsocket::Frame(hidsocket::EncodeRequest(request));
    if (frame.empty())
        return std::nullopt;  // too long to send; the connection itself is fine
    // Nothing may arrive between a reply and the next request: whatever is waiting now is
    // either a reply nobody asked for or the peer hanging up.
    if (Readable(socket_.Get())) {
        Drop("peer sent a frame nobody asked for, or closed the connection");
        return std::nullopt;
    }
    // One deadline covers the whole exchange, however the peer spreads its bytes.
    const Deadline deadline = DeadlineIn(replyTimeoutMs_);
    if (!SendAll(socket_.Get(), frame, deadline)) {
        Drop("connection lost while sending");
        return std::nullopt;
    }
    std::vector<std::uint8_t> payload;
    // Every outcome but a payload drops the connection. After a timeout, for instance, a late
    // reply could otherwise be taken for the answer to the next request.
    switch (ReadPayload(socket_.Get(), assembler_, payload, deadline)) {
        case FrameReadResult::Payload:
            break;
        case FrameReadResult::Closed:
            Drop("connection closed by the peer");
            return std::nullopt;
        case FrameReadResult::Broken:
            Drop("peer sent an oversized frame");
            return std::nullopt;
        case FrameReadResult::Timeout:
            Drop("peer did not answer in time");
            return std::nullopt;
    }
    // Bytes behind the reply would be read as the start of the next one.
    if (assembler_.Buffered() != 0) {
        Drop("peer sent more than one reply");
        return std::nullopt;
    }
    auto reply = hidsocket::ParseReply(request.op, payload, expectedLength);
    if (!reply) {
        Drop("peer sent a malformed reply");
        return std::nullopt;
    }
    return reply;
}

// The entry for a handle that can still be used with the peer, else null. A remote handle is valid
// only on the connection that issued it, so the numbers must match.
SocketHidLibrary::OpenDevice* SocketHidLibrary::Live(HidHandle device) {
    auto it = open_.find(device);
    if (it == open_.end() || !socket_.Valid() || it->second.connection != connection_)
        return nullptr;
    return &it->second;
}

// A result of 0 can mean no devices, no connection or a failed exchange; the return value does not
// tell them apart.
std::uint32_t SocketHidLibrary::HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                           std::uint16_t productId) {
    if (!Connect())
        return 0;
    Request request;
    request.op = Op::Count;
    request.vendorId = vendorId;
    request.productId = productId;
    const auto reply = Call(request);
    return reply && reply->status == 0 ? reply->count : 0;
}

HidStatus SocketHidLibrary::HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint8_t stringType,
                                                   std::span<char> buffer) {
    if (stringType != kHidStringProduct && stringType != kHidStringPath)
        return kHidBadArgument;
    Request request;
    request.op = Op::Device;
    request.index = deviceIndex;
    request.vendorId = vendorId;
    request.productId = productId;
    const auto reply = Call(request);
    if (!reply || reply->status != 0)
        return kHidFailure;
    // The peer's reply holds both strings, whichever was asked for.
    return CopyHidString(stringType == kHidStringProduct ? reply->product : reply->path, buffer);
}

// Takes two exchanges, first describing the device and then opening it. *device is written only
// when both succeed.
HidStatus SocketHidLibrary::HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                           std::uint16_t vendorId, std::uint16_t productId,
                                           std::uint32_t /*numInputBuffers*/) {
    if (device == nullptr)
        return kHidBadArgument;
    Request request;
    request.op = Op::Device;
    request.index = deviceIndex;
    request.vendorId = vendorId;
    request.productId = productId;
    // The path names the device for the handle's lifetime; it is asked for before opening.
    const auto described = Call(request);
    if (!described || described->status != 0)
        return kHidFailure;
    // Both operations take the same index and ids, so only the operation changes.
    request.op = Op::Open;
    const auto opened = Call(request);
    if (!opened || opened->status != 0)
        return kHidFailure;
    OpenDevice entry;
    entry.remoteHandle = opened->handle;
    // Call never reconnects, so both exchanges ran on this connection.
    entry.connection = connection_;
    entry.product = described->product;
    entry.path = described->path;
    entry.inputLength = opened->inputLength;
    entry.outputLength = opened->outputLength;
    *device = nextHandle_++;
    // The caller's handle is counted on this side and is independent of the remote one, so equal
    // remote handles from two connections do not collide here.
    open_.emplace(*device, std::move(entry));
    return kHidSuccess;
}

// Answered from the strings saved at opening, without the peer, so it still works after the
// connection is lost.
HidStatus SocketHidLibrary::HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                std::span<char> buffer) {
    auto it = open_.find(device);
    if (it == open_.end())
        return kHidNotOpened;
    if (stringType == kHidStringPath)
        return CopyHidString(it->second.path, buffer);
    if (stringType == kHidStringProduct)
        return CopyHidString(it->second.product, buffer);
    return kHidBadArgument;
}

void SocketHidLibrary::HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                                             std::uint32_t setReportTimeoutMs) {
    auto it = open_.find(device);
    if (it == open_.end())
        return;
    it->second.getTimeoutMs = getReportTimeoutMs;
    it->second.setTimeoutMs = setReportTimeoutMs;
}

// Stays true after a lost connection, until HidDevice_Close removes the entry; it does not promise
// that a transfer will work.
bool SocketHidLibrary::HidDevice_IsOpened(HidHandle device) {
    return open_.contains(device);
}

std::uint16_t SocketHidLibrary::HidDevice_GetInputReportBufferLength(HidHandle device) {
    auto it = open_.find(device);
    return it == open_.end() ? 0 : it->second.inputLength;
}

std::uint16_t SocketHidLibrary::HidDevice_GetOutputReportBufferLength(HidHandle device) {
    auto it = open_.find(device);
    return it == open_.end() ? 0 : it->second.outputLength;
}

// On entry the first byte of the buffer names the wanted report; on success the whole buffer is
// overwritten with the report, id first. On failure it is left unchanged.
HidStatus SocketHidLibrary::HidDevice_GetInputReport_Control(HidHandle device,
                                                             std::span<std::uint8_t> buffer) {
    OpenDevice* open = Live(device);
    if (open == nullptr)
        return kHidNotOpened;
    // The 1 is the status byte in front of the report, so at most 4095 bytes can be asked for.
    // This also keeps the 16-bit length below exact.
    if (buffer.empty() || buffer.size() + 1 > hidsocket::kMaxFrameBytes)
        return kHidBadArgument;
    Request request;
    request.op = Op::GetInput;
    request.handle = open->remoteHandle;
    request.length = static_cast<std::uint16_t>(buffer.size());
    request.reportId = buffer[0];
    const auto reply = Call(request, request.length);
    if (!reply || reply->status != 0)
        return kHidFailure;
    // Index 0 exists because ParseReply accepted exactly request.length bytes and that is not
    // zero. For the same reason the copy below fits the buffer.
    if (reply->report[0] != request.reportId) {
        Drop("peer answered with a different report");
        return kHidFailure;
    }
    std::copy(reply->report.begin(), reply->report.end(), buffer.begin());
    return kHidSuccess;
}

HidStatus SocketHidLibrary::HidDevice_SetOutputReport_Interrupt(
    HidHandle device, std::span<const std::uint8_t> buffer) {
    OpenDevice* open = Live(device);
    if (open == nullptr)
        return kHidNotOpened;
    // The 7 is the operation byte, four bytes of handle and two of length, which leaves at most
    // 4089 bytes for the report.
    if (buffer.empty() || buffer.size() + 7 > hidsocket::kMaxFrameBytes)
        return kHidBadArgument;
    Request request;
    request.op = Op::SetOutput;
    request.handle = open->remoteHandle;
    request.data.assign(buffer.begin(), buffer.end());
    const auto reply = Call(request);
    return reply && reply->status == 0 ? kHidSuccess : kHidFailure;
}

// Tells the peer only when the handle belongs to the current connection, and ignores its answer.
// The local entry goes either way, so closing succeeds after a lost connection, and a second close
// gives kHidNotOpened.
HidStatus SocketHidLibrary::HidDevice_Close(HidHandle device) {
    auto it = open_.find(device);
    if (it == open_.end())
        return kHidNotOpened;
    if (OpenDevice* open = Live(device)) {
        Request request;
        request.op = Op::Close;
        request.handle = open->remoteHandle;
        (void)Call(request);
    }
    open_.erase(device);
    return kHidSuccess;
}

void SocketHidLibrary::HidDevice_GetHidGuid(HidGuid* guid) {
    if (guid != nullptr)
        *guid = kHidInterfaceGuid;
}

}  // namespace tessaro
