// The socket transport's client against a peer that answers anything. The first half of the
// input is what the program asks (count, device strings, open, get and set reports, close), the
// second half how the peer answers each request: a well-formed reply with fields from the
// input, a reply cut short, garbage, two replies, nothing (the call times out) or a closed
// connection. The client must come back from every call with a result, and a report it hands
// over must be the length asked for.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fuzz_input.h"
#include "link/hid_library.h"
#include "link/socket_frame.h"
#include "link/socket_hid_transport.h"
#include "link/unix_socket.h"

using namespace tessaro;
namespace hs = tessaro::hidsocket;

namespace {

using Input = tessaro::fuzz::Input;

// A private folder for the peer's socket, made once and removed at exit.
const std::string& SocketPath() {
    static const std::string path = [] {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "tessaro-fuzz-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        static const std::string folder = pattern;
        std::atexit([] { std::filesystem::remove_all(folder); });
        return pattern + "/peer.sock";
    }();
    return path;
}

// The peer: answers each request of every connection as its script says, until told to stop.
// `wake` becomes readable when the client is done.
void Peer(const UniqueFd& listener, Input script, int wake) {
    UniqueFd connection;
    hs::FrameAssembler assembler;
    for (;;) {
        std::array<pollfd, 3> fds{pollfd{wake, POLLIN, 0}, pollfd{listener.Get(), POLLIN, 0},
                                  pollfd{connection.Get(), POLLIN, 0}};
        if (::poll(fds.data(), connection.Valid() ? 3 : 2, 1000) <= 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0)
            return;
        fds[0] = fds[1];
        fds[1] = fds[2];
        if ((fds[0].revents & POLLIN) != 0) {
            connection = UniqueFd(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            assembler = {};
        }
        if (!connection.Valid() || (fds[1].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        std::array<std::uint8_t, 4096> buffer{};
        const ssize_t n = ::recv(connection.Get(), buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            connection.Reset();
            continue;
        }
        assembler.Feed(std::span(buffer.data(), static_cast<std::size_t>(n)));
        while (auto payload = assembler.Next()) {
            const auto request = hs::ParseRequest(*payload);
            const hs::Op op = request ? request->op : hs::Op::Count;
            hs::Reply reply;
            reply.status = script.Byte() % 4 == 1 ? 1 : 0;
            reply.count = script.Byte() % 5;
            reply.handle = script.Byte();
            reply.inputLength = script.Byte() % 2 == 0 ? 64 : script.U16();
            reply.outputLength = script.Byte() % 2 == 0 ? 64 : script.U16();
            reply.product = script.Byte() % 2 == 0 ? "RXA Sound Level Logger" : "RXB?";
            reply.path = "peer/" + std::to_string(script.Byte());
            const std::size_t length =
                request && request->op == hs::Op::GetInput ? request->length : 0;
            reply.report = script.Take(script.Byte() % 2 == 0 ? length : script.Byte());
            std::vector<std::uint8_t> frame = hs::Frame(hs::EncodeReply(op, reply));
            // Past the end of the script every answer is well-formed, so that a short input
            // does not wait out a timeout on every call.
            switch (script.Byte() % 8) {
                case 1:  // cut short
                    frame.resize(script.Byte() % (frame.size() + 1));
                    break;
                case 2:  // garbage
                    frame = script.Take(script.Byte());
                    break;
                case 3:  // twice
                    frame.insert(frame.end(), frame.begin(), frame.end());
                    break;
                case 4:  // nothing: the call times out
                    frame.clear();
                    break;
                case 5:
                    connection.Reset();
                    break;
                default:
                    break;
            }
            if (!connection.Valid())
                break;
            if (!frame.empty())
                (void)SendAll(connection.Get(), frame, 50);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const UniqueFd listener = [] {
        std::filesystem::remove(SocketPath());
        return ListenUnixSocket(SocketPath());
    }();
    if (!listener.Valid())
        std::abort();
    const std::size_t half = size / 2;
    Input calls(data, half);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0)
        std::abort();
    std::thread peer(Peer, std::cref(listener), Input(data + half, size - half), wake[0]);
    {
        // Short timeouts: a silent peer costs milliseconds, not seconds.
        SocketHidTransport transport(SocketPath(), 5);
        HidLibrary library(transport);
        std::vector<HidHandle> handles;
        for (int step = 0; step < 32 && !calls.Done(); ++step) {
            const std::uint8_t index = calls.Byte() % 3;
            switch (calls.Byte() % 6) {
                case 0:
                    (void)library.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId);
                    break;
                case 1: {
                    std::array<char, kHidStringChars> text{};
                    if (library.HidDevice_GetHidString(
                            index, kMeterVendorId, kMeterProductId,
                            calls.Byte() % 2 == 0 ? kHidStringProduct : kHidStringPath,
                            text) == kHidSuccess)
                        CHECK(std::find(text.begin(), text.end(), '\0') != text.end());
                    break;
                }
                case 2: {
                    HidHandle handle = kNoHidHandle;
                    if (library.HidDevice_Open(&handle, index, kMeterVendorId, kMeterProductId) ==
                        kHidSuccess)
                        handles.push_back(handle);
                    break;
                }
                case 3: {
                    if (handles.empty())
                        break;
                    const HidHandle handle = handles[index % handles.size()];
                    std::vector<std::uint8_t> report(calls.Byte() % 2 == 0 ? 64 : calls.Byte() + 1);
                    report[0] = calls.Byte() % 8;
                    const std::vector<std::uint8_t> before = report;
                    if (library.HidDevice_GetInputReport_Control(handle, report) == kHidSuccess)
                        CHECK(report.size() == before.size());
                    break;
                }
                case 4: {
                    if (handles.empty())
                        break;
                    const std::vector<std::uint8_t> report = calls.Take(calls.Byte() % 70);
                    (void)library.HidDevice_SetOutputReport_Interrupt(
                        handles[index % handles.size()], report);
                    break;
                }
                case 5:
                    if (!handles.empty()) {
                        (void)library.HidDevice_Close(handles.back());
                        handles.pop_back();
                    }
                    break;
            }
        }
    }
    const char done = 1;
    (void)!::write(wake[1], &done, 1);
    peer.join();
    ::close(wake[0]);
    ::close(wake[1]);
    return 0;
}
