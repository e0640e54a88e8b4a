// The socket server's own loop (ServeOnce: Accept, Receive, Answer, Flush and the deadlines)
// with real clients on a private Unix socket and the server's clock moved by hand. The input
// scripts up to six clients: connecting, sending requests whole or cut at chosen points, raw
// bytes, shutting their side, going deaf (never reading their replies) and back, and the clock
// jumping. The server is run until it has nothing left to do ("settle") at each step that asks.
//
// Invariants: every reply a client reads answers its oldest request and parses; a connection
// only ever succeeds on handles it was given, and no handle is given twice; a connection that
// sent what is not a request, shut its side, stayed silent for the idle timeout or left half a
// request for the frame timeout is closed by the next settle, and one that did none of these is
// not (for clients that read their replies; a deaf one may also be dropped for a reply it does
// not take); when every connection ends, no meter handle is left open.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/socket_frame.h"
#include "link/unix_socket.h"
#include "model/device_type.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

using namespace tessaro;
namespace hs = tessaro::hidsocket;
using Server = sim::HidSocketServer;

namespace {

using Input = tessaro::fuzz::Input;

// One folder for the process's socket, removed when the process ends.
const std::string& SocketPath() {
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
             "tessaro-fuzz-loop-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        static const std::string folder = pattern;
        std::atexit([] { std::filesystem::remove_all(folder); });
        return pattern + "/s";
    }();
    return path;
}

constexpr std::size_t kClients = 6;

struct Client {
    UniqueFd fd;
    bool shut = false;      // the client shut its sending side
    bool deaf = false;      // it does not read now
    bool modelled = true;   // never deaf: whether it stays open is known exactly
    bool closed = false;    // it saw the server close the connection
    bool accepted = false;  // a settle has run since it connected
    bool doomed = false;    // it sent what is not a request
    bool sentSinceSettle = false;
    bool completedSinceSettle = false;
    std::chrono::steady_clock::time_point lastHeard{};
    std::optional<std::chrono::steady_clock::time_point> partialSince;
    hs::FrameAssembler sent;          // the stream it sent, cut as the server cuts it
    hs::FrameAssembler replies;       // what it read
    std::deque<hs::Request> waiting;  // requests sent whole and not yet answered

    [[nodiscard]] bool Live() const { return fd.Valid() && !closed; }
};

class Loop {
public:
    explicit Loop(Input& input) : input_(input) {
        for (const auto& [type, ordinal] :
             {std::pair{kDeviceTypeSound, 0}, {kDeviceTypeLight, 1}}) {
            sim::SimMeterConfig config = sim::DefaultMeterConfig(type, ordinal);
            config.storedSamples = 40;
            meters_.AddMeter(config);
        }
        timeoutMs_ = 1 + input_.U16() % 10000;
        server_.emplace(library_, SocketPath(), timeoutMs_, [this] { return now_; });
        CHECK(server_->Listen());
    }

    void Run() {
        for (int step = 0; step < 200 && !input_.Done(); ++step) {
            Client& c = clients_[input_.Byte() % kClients];
            switch (input_.Byte() % 10) {
                case 0:
                    Connect(c);
                    break;
                case 1:
                case 2:
                    SendRequest(c);
                    break;
                case 3: {
                    const auto bytes = input_.Take(input_.Byte());
                    Send(c, bytes);
                    break;
                }
                case 4:
                    if (c.Live() && !c.shut) {
                        ::shutdown(c.fd.Get(), SHUT_WR);
                        c.shut = true;
                    }
                    break;
                case 5:
                    Hangup(c);
                    break;
                case 6:
                    c.deaf = !c.deaf;
                    if (c.deaf)
                        c.modelled = false;
                    break;
                case 7:
                    now_ += std::chrono::milliseconds(input_.U16() * (input_.Byte() % 2 ? 10 : 1));
                    break;
                default:
                    Settle();
                    break;
            }
        }
        Settle();
        // Everything read at last, then every connection ends with the loop.
        for (Client& c : clients_) {
            c.deaf = false;
            Drain(c);
        }
        std::atomic<bool> stop{true};
        server_->Run(stop, 0);
        CHECK(server_->ConnectionCount() == 0);
        CHECK(meters_.OpenHandles() == 0);
    }

private:
    void Connect(Client& c) {
        if (c.fd.Valid())
            return;
        c = Client{};
        c.fd = ConnectUnixSocket(SocketPath(), nullptr, 100);
        CHECK(c.fd.Valid());
    }

    void Hangup(Client& c) {
        if (!c.fd.Valid())
            return;
        Forget(c);
        c = Client{};
    }

    void Forget(const Client& c) {
        std::erase_if(owner_, [&](const auto& entry) { return entry.second == &c; });
    }

    std::uint32_t SomeHandle() {
        const std::uint8_t pick = input_.Byte();
        if (owner_.empty() || pick >= 0xF0)
            return input_.U32();
        auto it = owner_.begin();
        std::advance(it, pick % owner_.size());
        return it->first;
    }

    void SendRequest(Client& c) {
        hs::Request request;
        request.vendorId = kMeterVendorId;
        request.productId = kMeterProductId;
        switch (input_.Byte() % 7) {
            case 0:
                request.op = hs::Op::Count;
                break;
            case 1:
                request.op = hs::Op::Device;
                request.index = input_.Byte() % 3;
                break;
            case 2:
                request.op = hs::Op::Open;
                request.index = input_.Byte() % 3;
                break;
            case 3:
                request.op = hs::Op::GetInput;
                request.handle = SomeHandle();
                request.length = static_cast<std::uint16_t>(input_.Byte() % 2 ? 64 : input_.U16());
                request.reportId = input_.Byte() % 8;
                break;
            case 4: {
                request.op = hs::Op::SetOutput;
                request.handle = SomeHandle();
                const auto bytes = input_.Take(input_.Byte() % 2 ? 64 : input_.Byte());
                request.data.assign(bytes.begin(), bytes.end());
                if (request.data.empty())
                    request.data.push_back(1);
                break;
            }
            case 5:
                request.op = hs::Op::Close;
                request.handle = SomeHandle();
                break;
            default:
                request.op = hs::Op::Lock;
                request.handle = SomeHandle();
                request.mode = input_.Byte() % 2;
                break;
        }
        const std::vector<std::uint8_t> frame = hs::Frame(hs::EncodeRequest(request));
        // Whole, or cut: the rest follows in a later step of its own (raw bytes).
        const std::size_t cut =
            input_.Byte() % 4 == 0 ? input_.Byte() % (frame.size() + 1) : frame.size();
        Send(c, std::span(frame).first(cut));
        if (cut < frame.size() && input_.Byte() % 2 == 0) {
            Settle();
            Send(c, std::span(frame).subspan(cut));
        }
    }

    void Send(Client& c, std::span<const std::uint8_t> bytes) {
        if (!c.fd.Valid() || c.shut || bytes.empty())
            return;
        const long n = ::send(c.fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;  // closed by the server, or its buffer full (a deaf server side)
        const auto taken = bytes.first(static_cast<std::size_t>(n));
        c.sentSinceSettle = true;
        if (c.doomed)
            return;
        c.sent.Feed(taken);
        while (auto payload = c.sent.Next()) {
            c.completedSinceSettle = true;
            const auto request = hs::ParseRequest(*payload);
            if (!request) {
                c.doomed = true;  // nothing after it is answered
                return;
            }
            c.waiting.push_back(*request);
        }
        if (c.sent.Broken())
            c.doomed = true;
    }

    // Reads what the server sent; true when anything came (bytes or the end).
    bool Drain(Client& c) {
        if (!c.Live() || c.deaf)
            return false;
        bool any = false;
        std::uint8_t chunk[8192];
        for (;;) {
            const long n = ::recv(c.fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                any = true;
                c.replies.Feed(std::span(chunk, static_cast<std::size_t>(n)));
                CHECK(!c.replies.Broken());
                while (auto payload = c.replies.Next())
                    Answered(c, *payload);
                continue;
            }
            if (n == 0 || errno == ECONNRESET) {
                c.closed = true;
                Forget(c);
                return true;
            }
            return any;
        }
    }

    void Answered(Client& c, const std::vector<std::uint8_t>& payload) {
        CHECK(!c.waiting.empty());  // a reply answers a request it sent
        const hs::Request request = c.waiting.front();
        c.waiting.pop_front();
        const auto reply = hs::ParseReply(request.op, payload, request.length);
        CHECK(reply.has_value());
        const bool done = reply->status == kHidSuccess;
        const auto it = owner_.find(request.handle);
        const bool ours = it != owner_.end() && it->second == &c;
        switch (request.op) {
            case hs::Op::Open:
                if (done) {
                    CHECK(!owner_.contains(reply->handle));
                    owner_[reply->handle] = &c;
                }
                break;
            case hs::Op::GetInput:
            case hs::Op::SetOutput:
            case hs::Op::Lock:
                if (done || reply->status == hs::kStatusBusy)
                    CHECK(ours);
                break;
            case hs::Op::Close:
                if (done)
                    CHECK(ours);
                if (ours)
                    owner_.erase(it);
                break;
            case hs::Op::Count:
            case hs::Op::Device:
                break;
        }
    }

    // Runs the server until a few turns in a row bring nothing new, reading as it goes, then
    // checks who is still connected.
    void Settle() {
        for (Client& c : clients_) {
            if (!c.Live())
                continue;
            if (!c.accepted || c.sentSinceSettle)
                c.lastHeard = now_;
            if (c.completedSinceSettle)
                c.partialSince.reset();
            if (c.sent.Buffered() != 0 && !c.partialSince)
                c.partialSince = now_;
            c.accepted = true;
            c.sentSinceSettle = false;
            c.completedSinceSettle = false;
        }
        int quiet = 0;
        for (int turn = 0; turn < 400 && quiet < 4; ++turn) {
            CHECK(server_->ServeOnce(0));
            bool any = false;
            for (Client& c : clients_)
                any = Drain(c) || any;
            quiet = any ? 0 : quiet + 1;
        }
        std::size_t open = 0;
        for (Client& c : clients_) {
            if (!c.fd.Valid())
                continue;
            if (!c.closed)
                ++open;
            const bool idle = now_ - c.lastHeard >= Server::kIdleTimeout;
            if (!c.modelled) {
                // Deaf at some time: its replies may have held it past the frame timeout too.
                if (idle && !c.deaf)
                    CHECK(c.closed);
                continue;
            }
            const bool stalled =
                c.partialSince && now_ - *c.partialSince >= std::chrono::milliseconds(timeoutMs_);
            const bool ends = c.doomed || c.shut || idle || stalled;
            CHECK(c.closed == ends);
            if (!c.closed)
                CHECK(c.waiting.empty());  // every request sent whole was answered
        }
        CHECK(server_->ConnectionCount() <= open);
    }

    Input& input_;
    ManualClock meterClock_;
    sim::SimHidTransport meters_{meterClock_};
    HidLibrary library_{meters_};
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1000)};
    int timeoutMs_ = 0;
    std::optional<Server> server_;
    Client clients_[kClients];
    std::map<std::uint32_t, const Client*> owner_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    Loop loop(input);
    loop.Run();
    return 0;
}
