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
    explicit ServerRig(int frameTimeoutMs) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "hidsrv-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        path_ = folder_ + "/s";
        hid_.AddMeter(DefaultMeterConfig(6, 0));
        server_.emplace(hid_, path_, frameTimeoutMs);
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

// A client that keeps its connection without asking anything holds the server (one connection
// at a time); a second client gives up within its own timeout instead of hanging, and is served
// once the first goes away.
TEST(HidSocketServer, IdleClientKeepsItsConnectionWhileASecondGivesUpInTime) {
    ServerRig rig(300);
    ASSERT_TRUE(rig.Serving());
    auto first = std::make_unique<HidLibraryOn<SocketHidTransport>>(rig.Path(), 2000);
    ASSERT_EQ(first->HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);

    HidLibraryOn<SocketHidTransport> second(rig.Path(), 300);
    const auto start = steady_clock::now();
    EXPECT_EQ(second.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
    EXPECT_FALSE(second.IsConnected());

    // Being idle is not being stuck: the first client's connection is still served.
    EXPECT_EQ(first->HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    EXPECT_TRUE(first->IsConnected());

    first.reset();
    HidLibraryOn<SocketHidTransport> third(rig.Path(), 2000);
    EXPECT_EQ(third.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
}

}  // namespace
}  // namespace tessaro::sim
