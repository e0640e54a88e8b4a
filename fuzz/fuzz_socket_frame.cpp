// Feeds arbitrary bytes to both ends of the HID socket transport: the frame assembler, the
// request parser with the server answering through simulated meters, and the reply parser of
// every operation.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/clock.h"
#include "link/socket_frame.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // Stream cut at an arbitrary point: every payload must come out whole or not at all.
    hidsocket::FrameAssembler assembler;
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    assembler.Feed(bytes.first(cut));
    assembler.Feed(bytes.subspan(cut));

    static ManualClock clock;
    static auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Both, {40, 60, 1}, &clock);
    sim::HidSocketServer server(*library, "");
    while (auto payload = assembler.Next()) {
        if (const auto request = hidsocket::ParseRequest(*payload)) {
            // Whatever parses must encode back to the same bytes.
            if (hidsocket::EncodeRequest(*request) != *payload)
                __builtin_trap();
        }
        const std::vector<std::uint8_t> reply = server.Handle(*payload);
        if (reply.size() > hidsocket::kMaxFrameBytes)
            __builtin_trap();
        for (std::uint8_t op = 1; op <= 6; ++op) {
            const auto parsed = hidsocket::ParseReply(static_cast<hidsocket::Op>(op), *payload,
                                                      static_cast<std::uint16_t>(size & 0xFF));
            (void)parsed;
        }
    }
    server.CloseAll();
    return 0;
}
