#include "sim/hid_socket_server.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "link/socket_frame.h"
#include "link/socket_poll.h"

namespace tessaro::sim {

using hidsocket::Op;
using hidsocket::Reply;

HidSocketServer::HidSocketServer(HidLibrary& library, SocketAddress address, int frameTimeoutMs,
                                 Now now)
    : library_(library),
      address_(std::move(address)),
      frameTimeoutMs_(frameTimeoutMs),
      now_(now ? std::move(now) : Now([] { return std::chrono::steady_clock::now(); })) {}

HidSocketServer::HidSocketServer(HidLibrary& library, std::string socketPath, int frameTimeoutMs,
                                 Now now)
    : HidSocketServer(library, UnixSocketAddress(std::move(socketPath)), frameTimeoutMs,
                      std::move(now)) {}

HidSocketServer::~HidSocketServer() {
    CloseAll();
    if (listener_.Valid()) {
        listener_.Reset();
        RemoveSocketFile();
    }
}

bool HidSocketServer::Listen(std::string* error) {
    std::uint16_t port = address_.port;
    listener_ = ListenSocket(address_, error, &port);
    address_.port = port;
    // Accepting must never block the loop, even when a client gave up after poll saw it.
    if (listener_.Valid()) {
        if (!SetNonBlocking(listener_.Get(), error)) {
            listener_.Reset();
            RemoveSocketFile();
        }
    }
    return listener_.Valid();
}

void HidSocketServer::CloseHandle(std::map<std::uint32_t, OpenHandle>::iterator it) {
    const auto held = holders_.find(it->second.meter);
    if (held != holders_.end() && held->second.connection == it->second.connection &&
        held->second.handle == it->first) {
        holders_.erase(held);
    }
    library_.HidDevice_Close(it->second.handle);
    handles_.erase(it);
}

void HidSocketServer::RemoveSocketFile() const {
    if (address_.kind == SocketAddress::Kind::Unix)
        tessaro::RemoveSocketFile(address_.path);
}

void HidSocketServer::CloseHandlesOf(std::uint64_t connection) {
    for (auto it = handles_.begin(); it != handles_.end();) {
        auto next = std::next(it);
        if (it->second.connection == connection)
            CloseHandle(it);
        it = next;
    }
}

void HidSocketServer::CloseAll() {
    for (const auto& [remote, open] : handles_)
        library_.HidDevice_Close(open.handle);
    handles_.clear();
    holders_.clear();
}

bool HidSocketServer::HeldByOther(const std::string& meter, std::uint64_t connection) const {
    const auto held = holders_.find(meter);
    return held != holders_.end() && held->second.connection != connection;
}

std::uint8_t HidSocketServer::LockMeter(std::uint32_t remote, std::uint8_t mode,
                                        std::uint64_t connection) {
    const auto it = handles_.find(remote);
    if (it == handles_.end() || it->second.connection != connection)
        return kHidFailure;
    const std::string& meter = it->second.meter;
    if (HeldByOther(meter, connection))
        return hidsocket::kStatusBusy;
    if (mode == 1)
        holders_[meter] = {connection, remote};
    else
        holders_.erase(meter);  // ours, or nobody's
    return kHidSuccess;
}

void HidSocketServer::Run(const std::atomic<bool>& stop, int pollMs) {
    while (!stop && ServeOnce(pollMs)) {
    }
    DropConnections();
}

void HidSocketServer::DropConnections() {
    for (const Connection& c : connections_)
        CloseHandlesOf(c.id);
    connections_.clear();
}

HidSocketServer::TimePoint HidSocketServer::DueIn(int ms) const {
    return now_() + std::chrono::milliseconds(std::max(ms, 0));
}

bool HidSocketServer::ServeOnce(int pollMs) {
    if (!listener_.Valid())
        return false;
    std::vector<SocketWait> entries;
    // Past the limit, newcomers wait in the backlog until someone leaves.
    const bool room = connections_.size() < kMostConnections;
    entries.push_back({listener_.Get(), static_cast<short>(room ? kSocketReadable : 0), 0});
    const TimePoint now = now_();
    TimePoint wake = now + std::chrono::milliseconds(std::max(pollMs, 0));
    for (const Connection& c : connections_) {
        // While its reply waits, a client is not read from: one request at a time each.
        entries.push_back({c.fd.Get(),
                           static_cast<short>(c.reply.empty() ? kSocketReadable : kSocketWritable),
                           0});
        if (c.frameDeadline)
            wake = std::min(wake, *c.frameDeadline);
        if (c.replyDeadline)
            wake = std::min(wake, *c.replyDeadline);
    }
    // Rounded up, so a wait never ends just short of a deadline and spins.
    const auto waitMs =
        wake <= now ? 0 : std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    if (!WaitForSockets(entries, static_cast<int>(std::min<long long>(waitMs, 1 << 30))))
        return false;

    for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = connections_[i];
        const short events = entries[i + 1].ready;
        bool keep = true;
        if ((events & kSocketWritable) != 0)
            keep = Flush(c);
        if (keep && (events & (kSocketReadable | kSocketHungUp | kSocketFailed)) != 0)
            keep = Receive(c);
        keep = keep && Answer(c) && !Overdue(c);
        if (!keep) {
            CloseHandlesOf(c.id);
            c.fd.Reset();
        }
    }
    std::erase_if(connections_, [](const Connection& c) { return !c.fd.Valid(); });
    if ((entries[0].ready & kSocketReadable) != 0)
        Accept();
    return true;
}

void HidSocketServer::Accept() {
    while (connections_.size() < kMostConnections) {
        UniqueFd client = AcceptWaiting(listener_.Get());
        if (!client.Valid())
            return;  // nobody else waiting (the listener does not block)
        Connection connection;
        connection.fd = std::move(client);
        connection.id = nextConnection_++;
        connection.lastHeard = now_();
        connections_.push_back(std::move(connection));
    }
}

bool HidSocketServer::Receive(Connection& connection) {
    std::uint8_t chunk[4096];
    const long n = ReceiveNow(connection.fd.Get(), chunk);
    if (n < 0)
        return n == kSocketWouldBlock;
    if (n == 0)
        return false;  // the client hung up
    connection.lastHeard = now_();
    connection.assembler.Feed(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
    return !connection.assembler.Broken();
}

bool HidSocketServer::Answer(Connection& connection) {
    while (connection.reply.empty()) {
        auto payload = connection.assembler.Next();
        if (!payload)
            break;
        connection.frameDeadline.reset();
        const std::vector<std::uint8_t> reply = Handle(*payload, connection.id);
        if (reply.empty())
            return false;
        connection.reply = hidsocket::Frame(reply);
        if (connection.reply.empty())
            return false;
        connection.replyDeadline = DueIn(frameTimeoutMs_);
        if (!Flush(connection))
            return false;
    }
    if (connection.assembler.Broken())
        return false;  // a frame header announced more than a frame may hold
    // A request begun is given a deadline for the rest of it: a client that stalls or trickles
    // inside a request cannot keep its connection forever.
    if (connection.assembler.Buffered() != 0 && connection.reply.empty()) {
        if (!connection.frameDeadline)
            connection.frameDeadline = DueIn(frameTimeoutMs_);
    } else {
        connection.frameDeadline.reset();
    }
    return true;
}

bool HidSocketServer::Flush(Connection& connection) {
    if (connection.reply.empty())
        return true;
    const long n = SendNow(connection.fd.Get(), connection.reply);
    if (n < 0)
        return n == kSocketWouldBlock;
    connection.reply.erase(connection.reply.begin(), connection.reply.begin() + n);
    if (connection.reply.empty())
        connection.replyDeadline.reset();
    return true;
}

bool HidSocketServer::Overdue(Connection& connection) {
    const TimePoint now = now_();
    const auto passed = [now](const std::optional<TimePoint>& deadline) {
        return deadline && *deadline <= now;
    };
    return passed(connection.frameDeadline) || passed(connection.replyDeadline) ||
           now - connection.lastHeard >= kIdleTimeout;
}

std::vector<std::uint8_t> HidSocketServer::Handle(std::span<const std::uint8_t> payload,
                                                  std::uint64_t connection) {
    const auto request = hidsocket::ParseRequest(payload);
    if (!request)
        return {};
    Reply reply;
    reply.status = kHidFailure;
    auto handleOf = [&](std::uint32_t remote) -> HidHandle {
        auto it = handles_.find(remote);
        return it == handles_.end() || it->second.connection != connection ? kNoHidHandle
                                                                           : it->second.handle;
    };
    // Reports of a meter another connection took alone are refused without reaching it.
    auto keptFromUs = [&](std::uint32_t remote) {
        auto it = handles_.find(remote);
        return it != handles_.end() && it->second.connection == connection &&
               HeldByOther(it->second.meter, connection);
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
            const auto held = std::count_if(handles_.begin(), handles_.end(), [&](const auto& h) {
                return h.second.connection == connection;
            });
            HidHandle handle = kNoHidHandle;
            if (static_cast<std::size_t>(held) < kMostHandles &&
                library_.HidDevice_Open(&handle, request->index, request->vendorId,
                                        request->productId) == kHidSuccess) {
                std::array<char, kHidStringChars> path{};
                if (library_.HidDevice_GetString(handle, kHidStringPath, path) != kHidSuccess)
                    path[0] = '\0';
                // Numbers wrap after long enough; one still in use is never handed out twice.
                while (nextHandle_ == 0 || handles_.contains(nextHandle_))
                    ++nextHandle_;
                const std::uint32_t remote = nextHandle_++;
                handles_[remote] = {handle, connection, path.data()};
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
            if (keptFromUs(request->handle)) {
                reply.status = hidsocket::kStatusBusy;
                break;
            }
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
            if (handle != kNoHidHandle && keptFromUs(request->handle))
                reply.status = hidsocket::kStatusBusy;
            else if (handle != kNoHidHandle && !request->data.empty())
                // Busy is the lock's answer alone; a meter gone is a plain failure.
                reply.status = library_.HidDevice_SetOutputReport_Interrupt(
                                   handle, request->data) == kHidSuccess
                                   ? kHidSuccess
                                   : kHidFailure;
            break;
        }
        case Op::Close: {
            auto it = handles_.find(request->handle);
            if (it != handles_.end() && it->second.connection == connection) {
                CloseHandle(it);
                reply.status = kHidSuccess;
            }
            break;
        }
        case Op::Lock:
            reply.status =
                locking_ ? LockMeter(request->handle, request->mode, connection) : kHidFailure;
            break;
    }
    return hidsocket::EncodeReply(request->op, reply);
}

}  // namespace tessaro::sim
