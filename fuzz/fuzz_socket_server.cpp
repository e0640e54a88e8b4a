// The socket server's requests from several connections at once, as the input scripts them:
// each step names a connection and a request (count, device strings, open, get, set, close,
// the connection ending, raw payload bytes, a clock jump), often on a handle another
// connection opened. The server must only ever let a connection use its own handles.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/socket_frame.h"
#include "model/device_type.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

using namespace tessaro;
namespace hs = tessaro::hidsocket;

namespace {

using Input = tessaro::fuzz::Input;

constexpr std::uint64_t kConnections = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    ManualClock clock;
    sim::SimHidTransport meters(clock);
    for (const auto& [type, ordinal] : {std::pair{kDeviceTypeSound, 0}, {kDeviceTypeLight, 1}}) {
        sim::SimMeterConfig config = sim::DefaultMeterConfig(type, ordinal);
        config.storedSamples = 40;
        meters.AddMeter(config);
    }
    HidLibrary library(meters);
    sim::HidSocketServer server(library, "");

    // The handles each connection was given and still holds, by the number the peer knows.
    std::map<std::uint32_t, std::uint64_t> owner;
    auto someHandle = [&](std::uint8_t pick) -> std::uint32_t {
        if (owner.empty() || pick >= 0xF0)
            return input.U32();
        auto it = owner.begin();
        std::advance(it, pick % owner.size());
        return it->first;
    };
    auto ownedBy = [&](std::uint32_t handle, std::uint64_t connection) {
        const auto it = owner.find(handle);
        return it != owner.end() && it->second == connection;
    };

    for (int step = 0; step < 256 && !input.Done(); ++step) {
        const std::uint64_t connection = input.Byte() % kConnections + 1;
        const std::uint8_t kind = input.Byte() % 9;
        hs::Request request;
        request.vendorId = kMeterVendorId;
        request.productId = kMeterProductId;
        std::vector<std::uint8_t> payload;
        switch (kind) {
            case 0:
                request.op = hs::Op::Count;
                break;
            case 1:
                request.op = hs::Op::Device;
                request.index = input.Byte() % 4;
                break;
            case 2:
                request.op = hs::Op::Open;
                request.index = input.Byte() % 3;
                break;
            case 3:
                request.op = hs::Op::GetInput;
                request.handle = someHandle(input.Byte());
                request.length =
                    static_cast<std::uint16_t>(input.Byte() % 2 == 0 ? 64 : input.U16());
                request.reportId = input.Byte() % 8;
                break;
            case 4: {
                request.op = hs::Op::SetOutput;
                request.handle = someHandle(input.Byte());
                const auto bytes = input.Take(input.Byte() % 2 == 0 ? 64 : input.Byte());
                request.data.assign(bytes.begin(), bytes.end());
                break;
            }
            case 5:
                request.op = hs::Op::Close;
                request.handle = someHandle(input.Byte());
                break;
            case 6:
                // The connection ends: what it opened is closed with it.
                server.CloseHandlesOf(connection);
                std::erase_if(owner, [&](const auto& entry) { return entry.second == connection; });
                continue;
            case 7: {
                const auto bytes = input.Take(input.U16() % (hs::kMaxFrameBytes + 1));
                payload.assign(bytes.begin(), bytes.end());
                break;
            }
            case 8:
                clock.Advance(input.U16());
                continue;
        }
        if (payload.empty() && kind != 7)
            payload = hs::EncodeRequest(request);
        const auto parsed = hs::ParseRequest(payload);
        const std::vector<std::uint8_t> reply = server.Handle(payload, connection);
        CHECK(reply.size() <= hs::kMaxFrameBytes);
        if (!parsed) {
            CHECK(reply.empty());  // a request that does not parse ends the connection
            continue;
        }
        const auto answer = hs::ParseReply(parsed->op, reply, parsed->length);
        CHECK(answer.has_value());
        const bool done = answer->status == kHidSuccess;
        switch (parsed->op) {
            case hs::Op::Open:
                if (done) {
                    CHECK(!owner.contains(answer->handle));  // never a handle already given
                    owner[answer->handle] = connection;
                }
                break;
            case hs::Op::GetInput:
            case hs::Op::SetOutput:
                if (done)
                    CHECK(ownedBy(parsed->handle, connection));
                break;
            case hs::Op::Close:
                if (done)
                    CHECK(ownedBy(parsed->handle, connection));
                // Whatever the library said, a handle the connection closed is gone; another
                // connection's is untouched.
                if (ownedBy(parsed->handle, connection))
                    owner.erase(parsed->handle);
                break;
            case hs::Op::Count:
            case hs::Op::Device:
                break;
        }
    }
    server.CloseAll();
    CHECK(meters.OpenHandles() == 0);
    return 0;
}
