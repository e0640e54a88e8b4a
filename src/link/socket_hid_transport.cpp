#include "link/socket_hid_transport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tessaro {

using hidsocket::Op;
using hidsocket::Reply;
using hidsocket::Request;

namespace {

// A request about the device at `index` (COUNT ignores the index).
Request DeviceRequest(Op op, std::uint32_t index, HidIds ids) {
    Request request;
    request.op = op;
    request.index = index;
    request.vendorId = ids.vendorId;
    request.productId = ids.productId;
    return request;
}

// A request on an open remote handle.
Request HandleRequest(Op op, std::uint32_t remoteHandle) {
    Request request;
    request.op = op;
    request.handle = remoteHandle;
    return request;
}

bool Succeeded(const std::optional<Reply>& reply) {
    return reply && reply->status == 0;
}

}  // namespace

SocketHidTransport::SocketHidTransport(SocketAddress address, int replyTimeoutMs)
    : address_(std::move(address)), replyTimeoutMs_(replyTimeoutMs) {}

std::optional<std::string> SocketHidTransport::SharedScope() const {
    // A loopback port names one peer as it is written.
    if (address_.kind != SocketAddress::Kind::Unix)
        return address_.Text();
    // Every spelling of the socket (a relative path, "//", "/./", a link to it) names one peer.
    std::error_code error;
    const auto resolved = std::filesystem::canonical(address_.path, error);
    if (!error)
        return "unix:" + resolved.string();
    const auto absolute = std::filesystem::absolute(address_.path, error);
    return "unix:" + (error ? address_.path : absolute.lexically_normal().string());
}

SocketHidTransport::SocketHidTransport(std::string socketPath, int replyTimeoutMs)
    : SocketHidTransport(UnixSocketAddress(std::move(socketPath)), replyTimeoutMs) {}

bool SocketHidTransport::Connect() {
    if (socket_.Valid())
        return true;
    std::string error;
    // A peer busy with another client leaves us in its backlog; do not wait there forever.
    socket_ = ConnectSocket(address_, &error, replyTimeoutMs_);
    if (!socket_.Valid()) {
        lastError_ = error;
        return false;
    }
    assembler_ = hidsocket::FrameAssembler();
    ++connection_;
    return true;
}

void SocketHidTransport::Drop(const std::string& why) {
    lastError_ = why;
    socket_.Reset();
    assembler_ = hidsocket::FrameAssembler();
}

std::optional<Reply> SocketHidTransport::Call(const Request& request, std::uint16_t expectedLength,
                                              std::uint32_t timeoutMs) {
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
    const int limit = timeoutMs == 0 ? replyTimeoutMs_
                                     : static_cast<int>(std::min<std::uint32_t>(
                                           timeoutMs, static_cast<std::uint32_t>(replyTimeoutMs_)));
    const Deadline deadline = DeadlineIn(limit);
    if (!SendAll(socket_.Get(), frame, deadline)) {
        Drop("connection lost while sending");
        return std::nullopt;
    }
    std::vector<std::uint8_t> payload;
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

// A handle the peer gave out, valid on the connection it was given on.
class SocketHidTransport::RemoteDevice final : public HidDevice {
public:
    RemoteDevice(SocketHidTransport& transport, std::uint32_t remoteHandle, HidDeviceInfo info)
        : HidDevice(std::move(info)),
          transport_(transport),
          remoteHandle_(remoteHandle),
          connection_(transport.connection_) {}
    ~RemoteDevice() override {
        if (Live())
            (void)transport_.Call(HandleRequest(Op::Close, remoteHandle_));
    }

    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        if (!Live())
            return HidTransfer::DeviceGone;
        if (report.empty() || report.size() + 1 > hidsocket::kMaxFrameBytes)
            return HidTransfer::BadArgument;
        Request request = HandleRequest(Op::GetInput, remoteHandle_);
        request.length = static_cast<std::uint16_t>(report.size());
        request.reportId = report[0];
        const auto reply = transport_.Call(request, request.length, getTimeoutMs_);
        if (reply && reply->status == hidsocket::kStatusBusy)
            return HidTransfer::Busy;
        if (!Succeeded(reply))
            return HidTransfer::Failed;
        if (reply->report[0] != request.reportId) {
            transport_.Drop("peer answered with a different report");
            return HidTransfer::Failed;
        }
        std::copy(reply->report.begin(), reply->report.end(), report.begin());
        return HidTransfer::Done;
    }

    HidTransfer SetOutputReport(std::span<const std::uint8_t> report) override {
        if (!Live())
            return HidTransfer::DeviceGone;
        if (report.empty() || report.size() + 7 > hidsocket::kMaxFrameBytes)
            return HidTransfer::BadArgument;
        Request request = HandleRequest(Op::SetOutput, remoteHandle_);
        request.data.assign(report.begin(), report.end());
        const auto reply = transport_.Call(request, 0, setTimeoutMs_);
        if (reply && reply->status == hidsocket::kStatusBusy)
            return HidTransfer::Busy;
        return Succeeded(reply) ? HidTransfer::Done : HidTransfer::Failed;
    }

    HidLockAnswer Lock(bool take) override {
        if (!Live())
            return HidLockAnswer::Failed;
        Request request = HandleRequest(Op::Lock, remoteHandle_);
        request.mode = take ? 1 : 0;
        const auto reply = transport_.Call(request);
        if (!reply)
            return HidLockAnswer::Failed;
        if (reply->status == 0)
            return HidLockAnswer::Done;
        // Any other refusal is a peer that does not know the operation.
        return reply->status == hidsocket::kStatusBusy ? HidLockAnswer::Busy
                                                       : HidLockAnswer::Unsupported;
    }

    bool StillOpen() override {
        if (!Live())
            return false;
        // Between exchanges nothing may arrive: a readable socket is a peer that hung up (one
        // that closes silent clients does), or one that broke the protocol.
        if (Readable(transport_.socket_.Get())) {
            transport_.Drop("connection closed by the peer");
            return false;
        }
        return true;
    }

    void SetTimeouts(std::uint32_t getReportMs, std::uint32_t setReportMs) override {
        getTimeoutMs_ = getReportMs;
        setTimeoutMs_ = setReportMs;
    }

private:
    // The handle means something only on the connection it was given on.
    [[nodiscard]] bool Live() const {
        return transport_.socket_.Valid() && transport_.connection_ == connection_;
    }

    SocketHidTransport& transport_;
    std::uint32_t remoteHandle_;
    std::uint64_t connection_;
    std::uint32_t getTimeoutMs_ = 0;
    std::uint32_t setTimeoutMs_ = 0;
};

std::uint32_t SocketHidTransport::CountDevices(HidIds ids) {
    // A peer that restarted since the last call has closed the old connection: a count starts
    // on a new one rather than answering "no meters" once.
    if (socket_.Valid() && Readable(socket_.Get()))
        Drop("connection closed by the peer");
    if (!Connect())
        return 0;
    const auto reply = Call(DeviceRequest(Op::Count, 0, ids));
    return Succeeded(reply) ? reply->count : 0;
}

std::string SocketHidTransport::WhyNoMeters(HidIds ids) {
    if (CountDevices(ids) > 0)
        return {};
    if (socket_.Valid())
        return "The simulator at " + Address() + " has no meter plugged in.";
    return "The meters at " + Address() + " cannot be reached: " +
           (lastError_.empty() ? std::string("no connection") : lastError_) + ".";
}

std::optional<HidDeviceStrings> SocketHidTransport::DeviceStrings(std::uint32_t index, HidIds ids) {
    const auto reply = Call(DeviceRequest(Op::Device, index, ids));
    if (!Succeeded(reply))
        return std::nullopt;
    return HidDeviceStrings{reply->product, reply->path};
}

std::unique_ptr<HidDevice> SocketHidTransport::Open(std::uint32_t index, HidIds ids) {
    // The path names the device for the handle's lifetime; it is asked for before opening.
    const auto strings = DeviceStrings(index, ids);
    if (!strings)
        return nullptr;
    const auto opened = Call(DeviceRequest(Op::Open, index, ids));
    if (!Succeeded(opened))
        return nullptr;
    HidDeviceInfo info{strings->product, strings->path, opened->inputLength, opened->outputLength};
    return std::make_unique<RemoteDevice>(*this, opened->handle, std::move(info));
}

}  // namespace tessaro
