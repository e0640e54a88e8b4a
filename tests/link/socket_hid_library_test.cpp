/*
 * Runs SocketHidLibrary against a scripted peer on a real Unix socket and checks how it copes with
 * bad replies and lost connections. The peer's thread accepts connections in turn, records each
 * request and sends back prepared bytes, while the test calls the library from its own thread. A
 * reply that cannot be used must fail the call and drop the connection, and a later device count
 * may connect again.
 */
#include "link/socket_hid_library.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <thread>

#include "link/unix_socket.h"

namespace tessaro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A peer that answers each request of a connection with the next scripted answer: raw bytes
// written as they are (so frames can be broken on purpose), or nothing at all to stay silent.
struct Answer {
    Bytes raw;
    bool silent = false;
};

// Makes a fresh private directory for each call and returns a socket path inside it, or an empty
// string if mkdtemp fails. mkdtemp fills in the XXXXXX in place, so it needs the writable buffer
// of `pattern`.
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

// The listener is opened in the initialiser list, before the thread starts, so a client can
// connect as soon as the constructor returns, even if accept has not been reached yet.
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
                // One assembler per connection, so bytes left over from a dropped client cannot
                // run into the next one's requests.
                hidsocket::FrameAssembler assembler;
                for (const Answer& answer : answers) {
                    Bytes request;
                    if (ReadPayload(client.Get(), assembler, request, 5000) !=
                        FrameReadResult::Payload)
                        break;
                    requests.push_back(request);
                    if (answer.silent) {
                        // Hold the connection until the client gives up on it.
                        Bytes ignored;
                        (void)ReadPayload(client.Get(), assembler, ignored, 5000);
                        break;
                    }
                    (void)SendAll(client.Get(), answer.raw, 1000);
                }
            }
        });
    }
    ~ScriptedPeer() {
        // The thread uses the members through `this`, so it has to end before they are destroyed
        // and the socket's directory is removed.
        thread_.join();
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path());
    }
    // A request is stored before its answer goes out, so a client holding the answer can count on
    // the request being listed.
    std::vector<Bytes> requests;

private:
    std::string path_;
    UniqueFd listener_;
    std::thread thread_;
};

// Status 0, then the count 2 as four little-endian bytes.
const Bytes kCountTwo = Framed({0, 2, 0, 0, 0});
// Status 0, then two strings, each behind its length byte: product "RXA" and path "/m".
const Bytes kDevice = Framed({0, 3, 'R', 'X', 'A', 2, '/', 'm'});
// Status 0, handle 5, then input and output report lengths of 64 as two bytes each.
const Bytes kOpened = Framed({0, 5, 0, 0, 0, 64, 0, 64, 0});

TEST(SocketHidLibrary, GarbledReplyDropsConnectionAndNextCountReconnects) {
    const std::string path = TempSocketPath();
    // The first count reply has two of its four count bytes. It costs the connection, so the good
    // reply is scripted on a second one.
    ScriptedPeer peer(path, {{{Framed({0, 2, 0})}}, {{kCountTwo}}});
    SocketHidLibrary hid(path, 2000);
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_FALSE(hid.IsConnected());
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    EXPECT_TRUE(hid.IsConnected());
}

TEST(SocketHidLibrary, BrokenStreamsDropTheConnectionWithoutHanging) {
    struct Case {
        const char* what;
        Answer answer;
    };
    const Case cases[] = {
        {"oversized frame", {Bytes{0xFF, 0xFF, 0, 0, 0}}},
        {"empty payload", {Framed({})}},
        {"peer closes", {Bytes{}, false}},
        {"peer stays silent", {Bytes{}, true}},
    };
    for (const Case& c : cases) {
        const std::string path = TempSocketPath();
        std::vector<Answer> answers{c.answer};
        // The closing and the silent peer both have no bytes to send; only `silent` tells them
        // apart.
        if (c.answer.raw.empty() && !c.answer.silent)
            answers.clear();  // accept, then close at once
        ScriptedPeer peer(path, {answers});
        // The short timeout ends the silent case long before the peer's own 5000 ms wait runs out.
        SocketHidLibrary hid(path, 300);
        EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u) << c.what;
        EXPECT_FALSE(hid.IsConnected()) << c.what;
    }
}

TEST(SocketHidLibrary, OpenHandleFailsAfterLostConnectionUntilClosed) {
    const std::string path = TempSocketPath();
    std::array<std::uint8_t, 64> shortReport{};
    // A single HidDevice_Open uses up two answers, the device strings and then the open reply,
    // which makes four requests in all.
    ScriptedPeer peer(path, {{{kCountTwo}, {kDevice}, {kOpened}, {Framed({0, 5, 1, 2})}}});
    SocketHidLibrary hid(path, 2000);
    ASSERT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId, 512), kHidSuccess);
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

    // The handle outlives the connection: it still counts as open, refuses transfers, and can be
    // closed without a peer.
    EXPECT_TRUE(hid.HidDevice_IsOpened(handle));
    const Bytes stop{3, 0};
    EXPECT_NE(hid.HidDevice_SetOutputReport_Interrupt(handle, stop), kHidSuccess);
    EXPECT_EQ(hid.HidDevice_Close(handle), kHidSuccess);
    EXPECT_FALSE(hid.HidDevice_IsOpened(handle));
    EXPECT_EQ(peer.requests.size(), 4u);  // nothing went out after the drop
}

TEST(SocketHidLibrary, NoPeerMeansNoDevices) {
    SocketHidLibrary hid("/nonexistent/tessaro.sock", 200);
    EXPECT_EQ(hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    HidHandle handle = kNoHidHandle;
    EXPECT_NE(hid.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId, 512), kHidSuccess);
    EXPECT_FALSE(hid.LastError().empty());
}

}  // namespace
}  // namespace tessaro
