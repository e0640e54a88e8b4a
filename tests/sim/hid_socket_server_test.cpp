#include "sim/hid_socket_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>

#include "link/clock.h"
#include "link/socket_frame.h"
#include "link/socket_hid_transport.h"
#include "link/unix_socket.h"
#include "sim/sim_hid_library.h"

namespace tessaro::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// One simulated meter served over a socket in a folder of its own, on a thread of its own.
class ServerRig {
public:
    // `now` is the server's clock for silence (the steady clock unless given).
    explicit ServerRig(int frameTimeoutMs, HidSocketServer::Now now = {}) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "hidsrv-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        path_ = folder_ + "/s";
        hid_.AddMeter(DefaultMeterConfig(6, 0));
        server_.emplace(hid_, path_, frameTimeoutMs, std::move(now));
        if (server_->Listen())
            thread_ = std::thread([this] { server_->Run(stop_, 20); });
    }
    ~ServerRig() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] bool Serving() const { return thread_.joinable(); }

private:
    std::string folder_;
    std::string path_;
    ManualClock clock_{1700000000};
    SimHidLibrary hid_{clock_};
    std::optional<HidSocketServer> server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// True once the server has closed its end of `fd`.
bool ClosedByPeer(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0)
        return false;
    std::uint8_t byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// A client that gets stuck inside a request must not hold the server: it is dropped once its
// request has been incomplete for the frame timeout, and the client behind it is served.
TEST(HidSocketServer, ClientStuckInsideARequestIsDroppedAndTheNextOneServed) {
    struct Case {
        const char* what;
        std::function<void(int fd, const std::atomic<bool>& done)> stall;
    };
    const Case cases[] = {
        {"half a frame header",
         [](int fd, const std::atomic<bool>&) {
             (void)SendAll(fd, Bytes{9, 0}, 1000);
         }},
        {"a request cut short",
         [](int fd, const std::atomic<bool>&) {
             (void)SendAll(fd, Bytes{9, 0, 0, 0, 2, 0xC4}, 1000);
         }},
        // Never silent for long, never finished: only a deadline on the whole frame ends it.
        {"a request trickled byte by byte",
         [](int fd, const std::atomic<bool>& done) {
             if (!SendAll(fd, Bytes{0xA0, 0x0F, 0, 0}, 1000))
                 return;
             const std::uint8_t byte = 0;
             for (int i = 0; i < 200 && !done; ++i) {
                 if (!SendAll(fd, std::span(&byte, 1), 1000))
                     return;
                 std::this_thread::sleep_for(milliseconds(20));
             }
         }},
    };
    for (const Case& c : cases) {
        ServerRig rig(300);
        ASSERT_TRUE(rig.Serving()) << c.what;
        UniqueFd stuck = ConnectUnixSocket(rig.Path(), nullptr, 1000);
        ASSERT_TRUE(stuck.Valid()) << c.what;
        std::atomic<bool> done{false};
        std::thread staller([&] { c.stall(stuck.Get(), done); });

        HidLibraryOn<SocketHidTransport> hid(rig.Path(), 3000);
        const auto start = steady_clock::now();
        EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u) << c.what;
        EXPECT_LT(steady_clock::now() - start, milliseconds(2000)) << c.what;
        done = true;
        staller.join();
        EXPECT_TRUE(ClosedByPeer(stuck.Get(), 1000)) << c.what;
    }
}

// The deadlines run on the server's clock, turn by turn: half a request is dropped once the
// clock has passed the frame timeout since it began, not a millisecond before, and a connection
// silent for the idle timeout is dropped then, while one that asked in between is kept.
TEST(HidSocketServer, DeadlinesFollowTheServersClock) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder =
        (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "hidsrv-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ManualClock meterClock{1700000000};
    SimHidLibrary hid{meterClock};
    hid.AddMeter(DefaultMeterConfig(6, 0));
    steady_clock::time_point now{std::chrono::hours(1)};
    {
        HidSocketServer server(hid, folder + "/s", 300, [&] { return now; });
        ASSERT_TRUE(server.Listen());
        UniqueFd half = ConnectUnixSocket(folder + "/s", nullptr, 1000);
        UniqueFd silent = ConnectUnixSocket(folder + "/s", nullptr, 1000);
        UniqueFd talker = ConnectUnixSocket(folder + "/s", nullptr, 1000);
        ASSERT_TRUE(half.Valid() && silent.Valid() && talker.Valid());
        const auto turn = [&] { ASSERT_TRUE(server.ServeOnce(0)); };
        turn();  // all three taken in
        ASSERT_EQ(server.ConnectionCount(), 3u);
        ASSERT_TRUE(SendAll(half.Get(), Bytes{9, 0, 0, 0, 2}, 1000));
        turn();
        now += milliseconds(299);
        turn();
        EXPECT_EQ(server.ConnectionCount(), 3u) << "dropped before the frame timeout";
        now += milliseconds(1);
        turn();
        EXPECT_EQ(server.ConnectionCount(), 2u);
        EXPECT_TRUE(ClosedByPeer(half.Get(), 0));

        now += std::chrono::seconds(30);
        hidsocket::Request count;
        count.op = hidsocket::Op::Count;
        ASSERT_TRUE(SendAll(talker.Get(), hidsocket::Frame(hidsocket::EncodeRequest(count)), 1000));
        turn();
        now += std::chrono::seconds(30);
        turn();
        EXPECT_EQ(server.ConnectionCount(), 1u) << "the silent one kept past a minute";
        EXPECT_TRUE(ClosedByPeer(silent.Get(), 0));
        EXPECT_FALSE(ClosedByPeer(talker.Get(), 0));
        server.DropConnections();
        EXPECT_EQ(server.ConnectionCount(), 0u);
    }
    EXPECT_EQ(hid.OpenHandles(), 0u);
    std::filesystem::remove_all(folder);
}

// A client that keeps its connection without asking anything does not hold the server: the
// others are served at once, and the idle one still is when it asks again.
TEST(HidSocketServer, IdleClientDoesNotHoldTheOthers) {
    ServerRig rig(300);
    ASSERT_TRUE(rig.Serving());
    HidLibraryOn<SocketHidTransport> first(rig.Path(), 2000);
    ASSERT_EQ(first.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);

    HidLibraryOn<SocketHidTransport> second(rig.Path(), 2000);
    const auto start = steady_clock::now();
    EXPECT_EQ(second.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
    EXPECT_TRUE(second.IsConnected());

    // Idle well past the frame timeout: being idle is not being stuck.
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(first.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    EXPECT_TRUE(first.IsConnected());
}

// Two programs share one meter, each with its own handle, their requests interleaved.
TEST(HidSocketServer, ClientsShareOneMeterWithHandlesOfTheirOwn) {
    ServerRig rig(300);
    ASSERT_TRUE(rig.Serving());
    HidLibraryOn<SocketHidTransport> a(rig.Path(), 2000);
    HidLibraryOn<SocketHidTransport> b(rig.Path(), 2000);
    ASSERT_EQ(a.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    ASSERT_EQ(b.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    HidHandle ha = kNoHidHandle;
    HidHandle hb = kNoHidHandle;
    ASSERT_EQ(a.HidDevice_Open(&ha, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    ASSERT_EQ(b.HidDevice_Open(&hb, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    for (int i = 0; i < 5; ++i) {
        for (auto [hid, handle] : {std::pair{&a, ha}, std::pair{&b, hb}}) {
            Bytes status(hid->HidDevice_GetInputReportBufferLength(handle), 0);
            status[0] = 5;  // the status report
            EXPECT_EQ(hid->HidDevice_GetInputReport_Control(handle, status), kHidSuccess) << i;
        }
    }
    // One client closing its handle leaves the other's working.
    EXPECT_EQ(a.HidDevice_Close(ha), kHidSuccess);
    Bytes status(b.HidDevice_GetInputReportBufferLength(hb), 0);
    status[0] = 5;
    EXPECT_EQ(b.HidDevice_GetInputReport_Control(hb, status), kHidSuccess);
}

// A handle belongs to the connection that opened it: another cannot use or close it, and it is
// closed when its connection ends.
TEST(HidSocketServer, HandlesBelongToTheirConnection) {
    ManualClock clock{1700000000};
    SimHidLibrary hid{clock};
    hid.AddMeter(DefaultMeterConfig(6, 0));
    HidSocketServer server(hid, "");
    hidsocket::Request open;
    open.op = hidsocket::Op::Open;
    open.vendorId = kMeterVendorId;
    open.productId = kMeterProductId;
    const auto opened = hidsocket::ParseReply(hidsocket::Op::Open,
                                              server.Handle(hidsocket::EncodeRequest(open), 1));
    ASSERT_TRUE(opened && opened->status == kHidSuccess);

    hidsocket::Request get;
    get.op = hidsocket::Op::GetInput;
    get.handle = opened->handle;
    get.length = opened->inputLength;
    get.reportId = 5;
    hidsocket::Request close;
    close.op = hidsocket::Op::Close;
    close.handle = opened->handle;
    auto status = [&](const hidsocket::Request& request, std::uint64_t connection) {
        const Bytes reply = server.Handle(hidsocket::EncodeRequest(request), connection);
        return reply.empty() ? -1 : reply[0];
    };
    EXPECT_NE(status(get, 2), kHidSuccess);
    EXPECT_NE(status(close, 2), kHidSuccess);
    EXPECT_EQ(status(get, 1), kHidSuccess);
    EXPECT_EQ(hid.OpenHandles(), 1u);
    server.CloseHandlesOf(1);
    EXPECT_EQ(hid.OpenHandles(), 0u);
    EXPECT_NE(status(get, 1), kHidSuccess);
}

// A client that sends what is not a frame loses its own connection, nobody else's.
TEST(HidSocketServer, GarbledClientLosesOnlyItsOwnConnection) {
    ServerRig rig(300);
    ASSERT_TRUE(rig.Serving());
    HidLibraryOn<SocketHidTransport> good(rig.Path(), 2000);
    ASSERT_EQ(good.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    UniqueFd garbled = ConnectUnixSocket(rig.Path(), nullptr, 1000);
    ASSERT_TRUE(garbled.Valid());
    ASSERT_TRUE(SendAll(garbled.Get(), Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, 1000));
    EXPECT_TRUE(ClosedByPeer(garbled.Get(), 1000));
    EXPECT_EQ(good.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    EXPECT_TRUE(good.IsConnected());
}

// The server's view of time for silence: the steady clock moved on by hand.
class ShiftedClock {
public:
    void Advance(std::chrono::seconds by) { shiftMs_ += std::chrono::milliseconds(by).count(); }
    [[nodiscard]] HidSocketServer::Now Now() {
        return [this] { return steady_clock::now() + milliseconds(shiftMs_.load()); };
    }

private:
    std::atomic<long long> shiftMs_{0};
};

// Many programs at once, most of them silent: a newcomer is served without waiting, and the
// silent ones are closed after a minute while one that talks keeps its connection.
TEST(HidSocketServer, ManyClientsAtOnceAndSilentOnesAreClosed) {
    ShiftedClock clock;
    ServerRig rig(300, clock.Now());
    ASSERT_TRUE(rig.Serving());
    std::vector<UniqueFd> silent;
    for (int i = 0; i < 140; ++i) {
        silent.push_back(ConnectUnixSocket(rig.Path(), nullptr, 1000));
        ASSERT_TRUE(silent.back().Valid()) << i;
    }
    HidLibraryOn<SocketHidTransport> talker(rig.Path(), 2000);
    ASSERT_EQ(talker.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    ASSERT_TRUE(talker.IsConnected());

    clock.Advance(std::chrono::seconds(40));
    EXPECT_FALSE(ClosedByPeer(silent.front().Get(), 100)) << "closed before a minute";
    ASSERT_EQ(talker.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    clock.Advance(std::chrono::seconds(30));
    for (const UniqueFd& fd : silent)
        EXPECT_TRUE(ClosedByPeer(fd.Get(), 2000));
    EXPECT_TRUE(talker.IsConnected());
    EXPECT_EQ(talker.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    EXPECT_TRUE(talker.IsConnected());
}

// Requests straight to the server, as connection `connection` sends them.
struct DirectServer {
    DirectServer() { hid.AddMeter(DefaultMeterConfig(6, 0)); }
    int Status(const hidsocket::Request& request, std::uint64_t connection) {
        const Bytes reply = server.Handle(hidsocket::EncodeRequest(request), connection);
        return reply.empty() ? -1 : reply[0];
    }
    std::optional<hidsocket::Reply> Open(std::uint64_t connection) {
        hidsocket::Request open;
        open.op = hidsocket::Op::Open;
        open.vendorId = kMeterVendorId;
        open.productId = kMeterProductId;
        auto reply = hidsocket::ParseReply(
            hidsocket::Op::Open, server.Handle(hidsocket::EncodeRequest(open), connection));
        if (!reply || reply->status != kHidSuccess)
            return std::nullopt;
        return reply;
    }
    static hidsocket::Request On(hidsocket::Op op, const hidsocket::Reply& opened) {
        hidsocket::Request request;
        request.op = op;
        request.handle = opened.handle;
        if (op == hidsocket::Op::GetInput) {
            request.length = opened.inputLength;
            request.reportId = 5;
        } else if (op == hidsocket::Op::SetOutput) {
            request.data = Bytes(opened.outputLength, 0);
            request.data[0] = 1;  // the clock report
        }
        return request;
    }
    static hidsocket::Request Lock(const hidsocket::Reply& opened, std::uint8_t mode) {
        hidsocket::Request request = On(hidsocket::Op::Lock, opened);
        request.mode = mode;
        return request;
    }

    ManualClock clock{1700000000};
    SimHidLibrary hid{clock};
    HidSocketServer server{hid, ""};
};

// One connection takes the meter: the others' reports and their own takes are refused as busy
// until it gives it back, closes its handle or goes away.
TEST(HidSocketServer, ALockKeepsOtherConnectionsOffTheMeter) {
    using hidsocket::Op;
    constexpr int kBusy = hidsocket::kStatusBusy;
    const struct {
        const char* name;
        std::function<void(DirectServer&, const hidsocket::Reply& held)> release;
    } releases[] = {
        {"mode 0",
         [](DirectServer& d, const hidsocket::Reply& held) {
             EXPECT_EQ(d.Status(DirectServer::Lock(held, 0), 1), kHidSuccess);
         }},
        {"close",
         [](DirectServer& d, const hidsocket::Reply& held) {
             EXPECT_EQ(d.Status(DirectServer::On(Op::Close, held), 1), kHidSuccess);
         }},
        {"connection gone",
         [](DirectServer& d, const hidsocket::Reply&) { d.server.CloseHandlesOf(1); }},
    };
    for (const auto& release : releases) {
        SCOPED_TRACE(release.name);
        DirectServer d;
        const auto mine = d.Open(1);
        const auto theirs = d.Open(2);
        ASSERT_TRUE(mine && theirs);
        ASSERT_EQ(d.Status(DirectServer::Lock(*mine, 1), 1), kHidSuccess);
        EXPECT_EQ(d.Status(DirectServer::On(Op::GetInput, *theirs), 2), kBusy);
        EXPECT_EQ(d.Status(DirectServer::On(Op::SetOutput, *theirs), 2), kBusy);
        EXPECT_EQ(d.Status(DirectServer::Lock(*theirs, 1), 2), kBusy);
        // Giving back what one does not hold does not free it.
        EXPECT_EQ(d.Status(DirectServer::Lock(*theirs, 0), 2), kBusy);
        EXPECT_EQ(d.Status(DirectServer::On(Op::GetInput, *theirs), 2), kBusy);
        // Another handle of the holder's own connection is the holder.
        const auto mineToo = d.Open(1);
        ASSERT_TRUE(mineToo);
        EXPECT_EQ(d.Status(DirectServer::On(Op::GetInput, *mineToo), 1), kHidSuccess);
        EXPECT_EQ(d.Status(DirectServer::On(Op::GetInput, *mine), 1), kHidSuccess);
        // Another's handle number is not ours to lock with.
        EXPECT_NE(d.Status(DirectServer::Lock(*theirs, 1), 1), kHidSuccess);

        release.release(d, *mine);
        EXPECT_EQ(d.Status(DirectServer::On(Op::GetInput, *theirs), 2), kHidSuccess);
        EXPECT_EQ(d.Status(DirectServer::Lock(*theirs, 1), 2), kHidSuccess);
    }
}

// However many opens a client sends, it holds at most 64 handles, so the server cannot be made
// to grow; closing one makes room again.
TEST(HidSocketServer, HandlesPerConnectionAreBounded) {
    DirectServer d;
    std::vector<hidsocket::Reply> opened;
    for (std::size_t i = 0; i < HidSocketServer::kMostHandles; ++i) {
        const auto reply = d.Open(1);
        ASSERT_TRUE(reply) << i;
        opened.push_back(*reply);
    }
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(d.Open(1));
    EXPECT_EQ(d.hid.OpenHandles(), HidSocketServer::kMostHandles);
    EXPECT_TRUE(d.Open(2)) << "another connection has handles of its own";
    EXPECT_EQ(d.Status(DirectServer::On(hidsocket::Op::Close, opened.front()), 1), kHidSuccess);
    EXPECT_TRUE(d.Open(1));
}

// A second server on the same path leaves the running one's socket alone; a socket left by a
// server that ended is taken over.
TEST(HidSocketServer, ASocketThatAnswersIsNotTakenOver) {
    ServerRig rig(300);
    ASSERT_TRUE(rig.Serving());
    std::string error;
    const UniqueFd second = ListenUnixSocket(rig.Path(), &error);
    EXPECT_FALSE(second.Valid());
    EXPECT_NE(error.find("already listening"), std::string::npos) << error;
    HidLibraryOn<SocketHidTransport> client(rig.Path(), 2000);
    EXPECT_EQ(client.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);

    const std::string stale = rig.Path() + "-stale";
    { const UniqueFd ended = ListenUnixSocket(stale); }
    ASSERT_TRUE(std::filesystem::exists(stale));
    EXPECT_TRUE(ListenUnixSocket(stale, &error).Valid()) << error;
    std::filesystem::remove(stale);
}

}  // namespace
}  // namespace tessaro::sim
