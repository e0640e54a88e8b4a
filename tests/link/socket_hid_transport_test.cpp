#include "link/socket_hid_transport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "link/hid_library.h"
#include "link/unix_socket.h"

namespace tessaro {
namespace {

using Bytes = std::vector<std::uint8_t>;
using SocketHid = HidLibraryOn<SocketHidTransport>;

// A peer that answers each request of a connection with the next scripted answer: raw bytes
// written as they are (so frames can be broken on purpose), one byte at a time when `trickleMs`
// is set, then `unasked` bytes a moment later; `hold` keeps the connection open afterwards
// without answering anything more until the client gives up on it.
struct Answer {
    Bytes raw;
    bool hold = false;
    int trickleMs = 0;
    Bytes unasked = {};
};

std::string TempSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path base =
        runtime != nullptr ? runtime : std::filesystem::temp_directory_path();
    std::string pattern = (base / "hidsock-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    return dir == nullptr ? std::string() : std::string(dir) + "/s";
}

Bytes Framed(const Bytes& payload) {
    return hidsocket::Frame(payload);
}

class ScriptedPeer {
public:
    // One list of answers per connection, in connection order.
    ScriptedPeer(std::string path, std::vector<std::vector<Answer>> connections)
        : path_(std::move(path)), listener_(ListenUnixSocket(path_)) {
        thread_ = std::thread([this, connections = std::move(connections)] {
            for (const auto& answers : connections) {
                UniqueFd client(::accept(listener_.Get(), nullptr, nullptr));
                if (!client.Valid())
                    return;
                hidsocket::FrameAssembler assembler;
                for (const Answer& answer : answers) {
                    Bytes request;
                    if (ReadPayload(client.Get(), assembler, request, 5000) !=
                        FrameReadResult::Payload)
                        break;
                    requests.push_back(request);
                    Write(client.Get(), answer);
                    if (answer.hold) {
                        Bytes ignored;
                        (void)ReadPayload(client.Get(), assembler, ignored, 5000);
                        break;
                    }
                }
            }
        });
    }
    ~ScriptedPeer() {
        // A test that failed early leaves the peer waiting for a connection that never comes.
        ::shutdown(listener_.Get(), SHUT_RDWR);
        thread_.join();
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
    }
    std::vector<Bytes> requests;

private:
    static void Write(int fd, const Answer& answer) {
        if (answer.trickleMs == 0) {
            (void)SendAll(fd, answer.raw, 1000);
        } else {
            for (std::uint8_t byte : answer.raw) {
                if (!SendAll(fd, std::span(&byte, 1), 1000))
                    return;  // the client hung up
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.trickleMs));
            }
        }
        if (!answer.unasked.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            (void)SendAll(fd, answer.unasked, 1000);
        }
    }

    std::string path_;
    UniqueFd listener_;
    std::thread thread_;
};

const Bytes kCountTwo = Framed({0, 2, 0, 0, 0});
const Bytes kDevice = Framed({0, 3, 'R', 'X', 'A', 2, '/', 'm'});
const Bytes kOpened = Framed({0, 5, 0, 0, 0, 64, 0, 64, 0});

TEST(SocketHidTransport, GarbledReplyDropsConnectionAndNextCountReconnects) {
    const std::string path = TempSocketPath();
    ScriptedPeer peer(path, {{{Framed({0, 2, 0})}}, {{kCountTwo}}});
    SocketHid hid(path, 2000);
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_FALSE(hid.IsConnected());
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    EXPECT_TRUE(hid.IsConnected());
}

TEST(SocketHidTransport, BrokenStreamsDropTheConnectionWithoutHanging) {
    struct Case {
        const char* what;
        Answer answer;
    };
    const Case cases[] = {
        {"oversized frame", {Bytes{0xFF, 0xFF, 0, 0, 0}}},
        {"empty payload", {Framed({})}},
        {"peer closes", {}},
        {"peer stays silent", {Bytes{}, true}},
        {"half a frame header", {Bytes{5, 0}, true}},
        {"frame cut short", {Bytes{5, 0, 0, 0, 0, 2}, true}},
        // Every byte comes well within the timeout, the whole reply long after it.
        {"peer trickles the reply", {kCountTwo, false, 100}},
        {"failure carrying fields", {Framed({1, 2, 0, 0, 0})}},
        {"second reply behind the first", {[] {
             Bytes both = kCountTwo;
             both.insert(both.end(), kCountTwo.begin(), kCountTwo.end());
             return both;
         }()}},
        {"start of a second reply behind the first", {[] {
             Bytes both = kCountTwo;
             both.push_back(5);
             return both;
         }()}},
    };
    constexpr int kTimeoutMs = 300;
    for (const Case& c : cases) {
        const std::string path = TempSocketPath();
        std::vector<Answer> answers{c.answer};
        if (c.answer.raw.empty() && !c.answer.hold)
            answers.clear();  // accept, then close at once
        ScriptedPeer peer(path, {answers});
        SocketHid hid(path, kTimeoutMs);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(3 * kTimeoutMs))
            << c.what;
        EXPECT_FALSE(hid.IsConnected()) << c.what;
        EXPECT_FALSE(hid.LastError().empty()) << c.what;
    }
}

// A reply that comes in on its own between two calls cannot be told from the answer to the next
// request, so it ends the connection before anything more is sent; a count then starts over on
// a new connection at once (as it does after a peer restarted), rather than answering "none".
TEST(SocketHidTransport, UnaskedFrameBetweenCallsDropsTheConnection) {
    const std::string path = TempSocketPath();
    ScriptedPeer peer(path, {{{kCountTwo, false, 0, kCountTwo}, {kCountTwo}}, {{kCountTwo}}});
    SocketHid hid(path, 2000);
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the stray frame arrives
    std::array<char, kHidStringChars> name{};
    EXPECT_NE(
        hid.HidDevice_GetHidString(0, kMeterVendorId, kMeterProductId, kHidStringProduct, name),
        kHidSuccess);
    EXPECT_FALSE(hid.IsConnected());
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    EXPECT_EQ(peer.requests.size(), 2u);  // nothing went out on the spoilt connection
}

// Requests as they travel, byte for byte: operation, then little-endian fields.
TEST(SocketHidTransport, DeviceOpenAndCloseRequestsMatchTheWireFormat) {
    const std::string path = TempSocketPath();
    ScriptedPeer peer(path, {{{kCountTwo}, {kDevice}, {kDevice}, {kOpened}, {Framed({0})}}});
    SocketHid hid(path, 2000);
    ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    std::array<char, kHidStringChars> text{};
    ASSERT_EQ(hid.HidDevice_GetHidString(0x01020304, kMeterVendorId, kMeterProductId,
                                         kHidStringProduct, text),
              kHidSuccess);
    EXPECT_STREQ(text.data(), "RXA");
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid.HidDevice_Open(&handle, 1, kMeterVendorId, kMeterProductId), kHidSuccess);
    EXPECT_EQ(hid.HidDevice_Close(handle), kHidSuccess);

    const std::vector<Bytes> expected{
        {1, 0xC4, 0x10, 0xCD, 0x82},              // COUNT
        {2, 4, 3, 2, 1, 0xC4, 0x10, 0xCD, 0x82},  // DEVICE 0x01020304
        {2, 1, 0, 0, 0, 0xC4, 0x10, 0xCD, 0x82},  // DEVICE 1, for the path
        {3, 1, 0, 0, 0, 0xC4, 0x10, 0xCD, 0x82},  // OPEN 1
        {6, 5, 0, 0, 0},                          // CLOSE of the peer's handle 5
    };
    EXPECT_EQ(peer.requests, expected);
}

TEST(SocketHidTransport, ReplyWithAnotherReportIdIsGarbled) {
    const std::string path = TempSocketPath();
    Bytes other(65, 0x11);
    other[0] = 0;  // status
    other[1] = 6;  // report 6 where 5 was asked for
    ScriptedPeer peer(path, {{{kCountTwo}, {kDevice}, {kOpened}, {Framed(other)}}});
    SocketHid hid(path, 2000);
    ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    std::array<std::uint8_t, 64> report{5};
    EXPECT_NE(hid.HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    EXPECT_EQ(report[0], 5);
    EXPECT_EQ(report[1], 0);
    EXPECT_FALSE(hid.IsConnected());
}

TEST(SocketHidTransport, OpenHandleFailsAfterLostConnectionUntilClosed) {
    const std::string path = TempSocketPath();
    std::array<std::uint8_t, 64> shortReport{};
    ScriptedPeer peer(path, {{{kCountTwo}, {kDevice}, {kOpened}, {Framed({0, 5, 1, 2})}}});
    SocketHid hid(path, 2000);
    ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    EXPECT_EQ(hid.HidDevice_GetInputReportBufferLength(handle), 64);
    std::array<char, 260> text{};
    ASSERT_EQ(hid.HidDevice_GetString(handle, kHidStringPath, text), kHidSuccess);
    EXPECT_STREQ(text.data(), "/m");

    // The peer answers a 64-byte request with 3 bytes: the reply is refused, nothing is copied.
    shortReport[0] = 5;
    shortReport[10] = 0xAA;
    EXPECT_NE(hid.HidDevice_GetInputReport_Control(handle, shortReport), kHidSuccess);
    EXPECT_EQ(shortReport[1], 0);
    EXPECT_EQ(shortReport[10], 0xAA);
    EXPECT_FALSE(hid.IsConnected());

    EXPECT_TRUE(hid.HidDevice_IsOpened(handle));
    const Bytes stop{3, 0};
    EXPECT_NE(hid.HidDevice_SetOutputReport_Interrupt(handle, stop), kHidSuccess);
    EXPECT_EQ(hid.HidDevice_Close(handle), kHidSuccess);
    EXPECT_FALSE(hid.HidDevice_IsOpened(handle));
    EXPECT_EQ(peer.requests.size(), 4u);  // nothing went out after the drop
}

// A device's own timeouts bound its calls: a set-output reply that comes after the set-report
// timeout fails the call and drops the connection, while the same slow reply is taken when the
// device has no timeout of its own (0), since it still arrives within the reply timeout.
TEST(SocketHidTransport, DeviceTimeoutsBoundItsCalls) {
    const std::string path = TempSocketPath();
    const Answer slowReply{Framed({0}), false, 100};  // five bytes, 100 ms apart
    ScriptedPeer peer(path, {{{kCountTwo}, {kDevice}, {kOpened}, slowReply},
                             {{kCountTwo}, {kDevice}, {kOpened}, slowReply}});
    SocketHid hid(path, 2000);
    const Bytes stop{3, 0};
    for (const std::uint32_t setTimeoutMs : {150u, 0u}) {
        SCOPED_TRACE(setTimeoutMs);
        ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
        HidHandle handle = kNoHidHandle;
        ASSERT_EQ(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
        hid.HidDevice_SetTimeouts(handle, 0, setTimeoutMs);
        const HidStatus status = hid.HidDevice_SetOutputReport_Interrupt(handle, stop);
        EXPECT_EQ(status == kHidSuccess, setTimeoutMs == 0);
        EXPECT_EQ(hid.IsConnected(), setTimeoutMs == 0);
        EXPECT_EQ(hid.HidDevice_Close(handle), kHidSuccess);
        if (hid.IsConnected())
            break;
    }
}

// A peer busy with another client and a full backlog: connecting gives up at the reply timeout
// instead of blocking the caller for good.
TEST(SocketHidTransport, ConnectGivesUpWhenTheBacklogStaysFull) {
    const std::string path = TempSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.data(), path.size());
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    ASSERT_EQ(::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    ASSERT_EQ(::listen(listener.Get(), 0), 0);  // never accepts
    std::vector<UniqueFd> waiting;
    for (int i = 0; i < 64; ++i) {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
        const int result =
            ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (result != 0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        waiting.push_back(std::move(fd));
    }
    ASSERT_LT(waiting.size(), 64u) << "the backlog never filled";

    SocketHid hid(path, 200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(hid.IsConnected());
    EXPECT_FALSE(hid.LastError().empty());
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST(SocketHidTransport, NoPeerMeansNoDevices) {
    SocketHid hid("/nonexistent/tessaro.sock", 200);
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    HidHandle handle = kNoHidHandle;
    EXPECT_NE(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    EXPECT_FALSE(hid.LastError().empty());
}

}  // namespace
}  // namespace tessaro
