// The HID socket transport over loopback TCP: the same frames as over a Unix socket, on every
// system (under Wine only TCP works), and no address off the loopback network unless asked.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "link/clock.h"
#include "link/socket_address.h"
#include "link/socket_hid_transport.h"
#include "meters/meter_choice.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

namespace tessaro::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SocketAddress, ParsesUnixAndLoopbackTcpAndRefusesTheRest) {
    const struct {
        const char* text;
        bool ok;
        SocketAddress::Kind kind;
        const char* host;
        unsigned port;
    } cases[] = {
        {"unix:/run/m.sock", true, SocketAddress::Kind::Unix, "", 0},
        {"tcp:127.0.0.1:5000", true, SocketAddress::Kind::Tcp, "127.0.0.1", 5000},
        {"tcp:127.1.2.3:65535", true, SocketAddress::Kind::Tcp, "127.1.2.3", 65535},
        {"tcp:localhost:0", true, SocketAddress::Kind::Tcp, "127.0.0.1", 0},
        {"tcp:10.0.0.1:5000", false, {}, "", 0},    // off the loopback network
        {"tcp:0.0.0.0:5000", false, {}, "", 0},     // every interface
        {"tcp:127.0.0.1:65536", false, {}, "", 0},  // no such port
        {"tcp:127.0.0.1:-1", false, {}, "", 0},
        {"tcp:127.0.0.1:", false, {}, "", 0},
        {"tcp:127.0.0.1", false, {}, "", 0},
        {"tcp:127.0.0.01:5000", false, {}, "", 0},  // octal to some resolvers
        {"tcp:127.0.0:5000", false, {}, "", 0},
        {"tcp:127.0.0.1.5:5000", false, {}, "", 0},
        {"tcp:127.0.0.256:5000", false, {}, "", 0},
        {"tcp:example.org:5000", false, {}, "", 0},
        {"unix:", false, {}, "", 0},
        {"/run/m.sock", false, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto address = ParseSocketAddress(c.text, &error);
        // An assertion rather than an expectation, because the accepted rows dereference the
        // result just below.
        ASSERT_EQ(address.has_value(), c.ok) << error;
        if (!c.ok) {
            // A refusal has to come with a reason, not just an empty result.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(address->kind, c.kind);
        // Host and port mean something for TCP only, so a Unix row has just its kind checked.
        if (c.kind == SocketAddress::Kind::Tcp) {
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        }
    }
    // Asked for, an address off the loopback network is taken.
    const auto remote = ParseSocketAddress("tcp:10.0.0.1:5000", nullptr, RemoteAddresses::Allow);
    // This call also passes a null error pointer, so callers may leave the reason out.
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->Text(), "tcp:10.0.0.1:5000");
}

// Covers the layer above the parser: the value of --hid has stricter rules than a bare socket
// address, and the reason for a refusal must survive up to the option's fault code.
TEST(SocketAddress, HidValuesNameTheTcpSocketAndSayWhyAnotherHostIsRefused) {
    const auto choice = ParseHidValue("tcp:127.0.0.1:4321");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->kind, MeterChoice::Kind::Socket);
    EXPECT_EQ(choice->Socket().Text(), "tcp:127.0.0.1:4321");

    bool notLoopback = false;
    EXPECT_FALSE(ParseHidValue("tcp:192.168.1.5:4321", &notLoopback));
    EXPECT_TRUE(notLoopback);
    // The flag is still true from the call before, so this also checks that it is cleared when the
    // refusal has another cause. The socket parser itself takes port 0; only the HID value turns
    // it down.
    EXPECT_FALSE(ParseHidValue("tcp:127.0.0.1:0", &notLoopback));  // nobody listens on 0
    EXPECT_FALSE(notLoopback);

    MeterSourceOptions options;
    const std::vector<std::string> args{"--hid", "tcp:8.8.8.8:80"};
    // Both words count as consumed even though the address is refused; the fault comes out of
    // Finish.
    EXPECT_EQ(options.Take(args), 2u);
    const auto result = options.Finish("");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->fault, MeterOptionFault::HidNotLoopback);
}

// A simulated sound meter served on a port the system picks, on a thread of its own.
class TcpRig {
public:
    // Listening happens on the constructing thread and only the serving loop moves to the new one,
    // so Address() already carries the chosen port when the constructor returns. If listening
    // fails no thread starts, and error_ keeps the reason.
    TcpRig() {
        hid_.AddMeter(DefaultMeterConfig(6, 0));
        server_.emplace(hid_, *ParseSocketAddress("tcp:127.0.0.1:0"), 2000);
        if (server_->Listen(&error_))
            thread_ = std::thread([this] { server_->Run(stop_, 20); });
    }
    // The flag must be set before the join, since Run is handed it by reference and would
    // otherwise go on serving. The join must come before the members go, because the loop still
    // uses server_ and stop_.
    ~TcpRig() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] const SocketAddress& Address() const { return server_->Address(); }
    [[nodiscard]] const std::string& Error() const { return error_; }
    // The thread exists only after a successful Listen, so being joinable doubles as the success
    // flag.
    [[nodiscard]] bool Serving() const { return thread_.joinable(); }

private:
    // Declaration order matters: hid_ is built on clock_ and server_ on hid_, and destruction runs
    // the other way round.
    ManualClock clock_{1700000000};
    SimHidLibrary hid_{clock_};
    std::optional<HidSocketServer> server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::string error_;
};

// Walks the client through count, path, open, report and close over a real connection, expecting
// the simulated meter's own answers.
TEST(TcpTransport, ServesTheMeterOnAChosenPortWithTheSameReportsAsInProcess) {
    TcpRig rig;
    ASSERT_TRUE(rig.Serving()) << rig.Error();
    EXPECT_NE(rig.Address().port, 0);  // the port the system chose is known

    HidLibraryOn<SocketHidTransport> hid(rig.Address(), 2000);
    ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    std::array<char, kHidStringChars> path{};
    ASSERT_EQ(hid.HidDevice_GetHidString(0, kMeterVendorId, kMeterProductId, kHidStringPath, path),
              kHidSuccess);
    EXPECT_STREQ(path.data(), "sim:/meter/0/sound");

    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    // The report ID goes first and the lengths are the device's, as hidapi hands them over.
    const std::uint16_t length = hid.HidDevice_GetInputReportBufferLength(handle);
    // The length includes the report ID byte, so anything above 1 means there is data after it.
    ASSERT_GT(length, 1);
    Bytes status(length, 0);
    // The first byte picks the report to fetch and must still hold the same ID when the call
    // returns.
    status[0] = 5;
    ASSERT_EQ(hid.HidDevice_GetInputReport_Control(handle, status), kHidSuccess);
    EXPECT_EQ(status[0], 5);
    EXPECT_EQ(hid.HidDevice_Close(handle), kHidSuccess);
    EXPECT_EQ(hid.Address(), rig.Address().Text());
}

// Finds a port with no listener by binding one and letting the guard close it at the end of the
// inner block, then points a client at it.
TEST(TcpTransport, NobodyListeningIsAClearErrorNotAHang) {
    std::uint16_t port = 0;
    {
        // A port that was free a moment ago and is closed again.
        UniqueFd probe = ListenSocket(*ParseSocketAddress("tcp:127.0.0.1:0"), nullptr, &port);
        ASSERT_TRUE(probe.Valid());
    }
    // Port 1 only makes the text parse; the next line replaces it with the port just released.
    SocketAddress address = *ParseSocketAddress("tcp:127.0.0.1:1");
    address.port = port;
    HidLibraryOn<SocketHidTransport> hid(address, 2000);
    // A failed connection shows up as no devices, so the cause has to be read from LastError(),
    // which names the address tried.
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_FALSE(hid.IsConnected());
    EXPECT_NE(hid.LastError().find("connect 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << hid.LastError();
}

// Connects a client before the server goes, so the port is taken again after real use and not just
// after idle listening.
TEST(TcpTransport, TheServerLetsGoOfItsPortSoItCanBeServedAgain) {
    std::uint16_t port = 0;
    {
        TcpRig first;
        ASSERT_TRUE(first.Serving()) << first.Error();
        port = first.Address().port;
        // Declared after the rig, so the client is destroyed before the server at the end of the
        // block.
        HidLibraryOn<SocketHidTransport> hid(first.Address(), 2000);
        ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    }
    SocketAddress again = *ParseSocketAddress("tcp:127.0.0.1:0");
    // Asks for exactly the port the first server had; leaving 0 would let the system pick another
    // and prove nothing.
    again.port = port;
    std::string error;
    UniqueFd listener = ListenSocket(again, &error);
    EXPECT_TRUE(listener.Valid()) << error;
}

}  // namespace
}  // namespace tessaro::sim
