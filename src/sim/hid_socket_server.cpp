#include "sim/hid_socket_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>

#include "link/socket_frame.h"

namespace tessaro::sim {

using hidsocket::Op;
using hidsocket::Reply;

HidSocketServer::HidSocketServer(HidLibrary& library, std::string socketPath, int frameTimeoutMs)
    : library_(library), socketPath_(std::move(socketPath)), frameTimeoutMs_(frameTimeoutMs) {}

HidSocketServer::~HidSocketServer() {
    CloseAll();
    if (listener_.Valid()) {
        listener_.Reset();
        ::unlink(socketPath_.c_str());
    }
}

bool HidSocketServer::Listen(std::string* error) {
    listener_ = ListenUnixSocket(socketPath_, error);
    return listener_.Valid();
}

void HidSocketServer::CloseAll() {
    for (const auto& [remote, handle] : handles_)
        library_.HidDevice_Close(handle);
    handles_.clear();
}

void HidSocketServer::Run(const std::atomic<bool>& stop, int pollMs) {
    while (!stop && listener_.Valid()) {
        pollfd entry{listener_.Get(), POLLIN, 0};
        if (::poll(&entry, 1, pollMs) <= 0)
            continue;
        UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (client.Valid())
            Serve(std::move(client), stop, pollMs);
    }
}

void HidSocketServer::Serve(UniqueFd client, const std::atomic<bool>& stop, int pollMs) {
    hidsocket::FrameAssembler assembler;
    std::optional<Deadline> frameDeadline;  // set while part of a request is buffered
    while (!stop) {
        Deadline wait = DeadlineIn(pollMs);
        if (assembler.Buffered() != 0) {
            if (!frameDeadline)
                frameDeadline = DeadlineIn(frameTimeoutMs_);
            else if (MsUntil(*frameDeadline) == 0)
                break;  // the request is still incomplete: the client stalled or trickles
            wait = std::min(wait, *frameDeadline);
        }
        std::vector<std::uint8_t> payload;
        const FrameReadResult result = ReadPayload(client.Get(), assembler, payload, wait);
        if (result == FrameReadResult::Timeout)
            continue;
        if (result != FrameReadResult::Payload)
            break;
        frameDeadline.reset();
        const std::vector<std::uint8_t> reply = Handle(payload);
        if (reply.empty() || !SendAll(client.Get(), hidsocket::Frame(reply), frameTimeoutMs_))
            break;
    }
    CloseAll();
}

std::vector<std::uint8_t> HidSocketServer::Handle(std::span<const std::uint8_t> payload) {
    const auto request = hidsocket::ParseRequest(payload);
    if (!request)
        return {};
    Reply reply;
    reply.status = kHidFailure;
    auto handleOf = [this](std::uint32_t remote) -> HidHandle {
        auto it = handles_.find(remote);
        return it == handles_.end() ? kNoHidHandle : it->second;
    };
    switch (request->op) {
        case Op::Count:
            reply.count =
                library_.HidDevice_GetNumHidDevices(request->vendorId, request->productId);
            reply.status = kHidSuccess;
            break;
        case Op::Device: {
            std::array<char, kHidStringChars> product{};
            std::array<char, kHidStringChars> path{};
            if (library_.HidDevice_GetHidString(request->index, request->vendorId,
                                                request->productId, kHidStringProduct,
                                                product) == kHidSuccess &&
                library_.HidDevice_GetHidString(request->index, request->vendorId,
                                                request->productId, kHidStringPath,
                                                path) == kHidSuccess) {
                reply.product = product.data();
                reply.path = path.data();
                reply.status = kHidSuccess;
            }
            break;
        }
        case Op::Open: {
            HidHandle handle = kNoHidHandle;
            if (library_.HidDevice_Open(&handle, request->index, request->vendorId,
                                        request->productId) == kHidSuccess) {
                const std::uint32_t remote = nextHandle_++;
                handles_[remote] = handle;
                reply.handle = remote;
                reply.inputLength = library_.HidDevice_GetInputReportBufferLength(handle);
                reply.outputLength = library_.HidDevice_GetOutputReportBufferLength(handle);
                reply.status = kHidSuccess;
            }
            break;
        }
        case Op::GetInput: {
            const HidHandle handle = handleOf(request->handle);
            // The reply must fit a frame: status byte plus the report.
            if (handle == kNoHidHandle || request->length == 0 ||
                request->length + 1u > hidsocket::kMaxFrameBytes)
                break;
            std::vector<std::uint8_t> report(request->length, 0);
            report[0] = request->reportId;
            if (library_.HidDevice_GetInputReport_Control(handle, report) == kHidSuccess) {
                reply.report = std::move(report);
                reply.status = kHidSuccess;
            }
            break;
        }
        case Op::SetOutput: {
            const HidHandle handle = handleOf(request->handle);
            if (handle != kNoHidHandle && !request->data.empty())
                reply.status = library_.HidDevice_SetOutputReport_Interrupt(handle, request->data);
            break;
        }
        case Op::Close: {
            auto it = handles_.find(request->handle);
            if (it != handles_.end()) {
                reply.status = library_.HidDevice_Close(it->second);
                handles_.erase(it);
            }
            break;
        }
    }
    return hidsocket::EncodeReply(request->op, reply);
}

}  // namespace tessaro::sim
