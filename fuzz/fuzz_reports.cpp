// Decodes arbitrary bytes as the meter's replies: the status report and the two-packet
// parameter transfer, for both meter types and any reply length.

#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/report_codec.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> reply(data, size);
    for (std::int32_t type : {6, 7, 3}) {
        if (const auto status = report::DecodeStatusReply(reply, type)) {
            // Converting back must give the reply's own bytes.
            MeterStatus wire = *status;
            report::StatusFromWire(wire, type);
            for (std::size_t i = 0; i < MeterStatus::kSize; ++i) {
                if (wire.bytes[i] != data[1 + i])
                    __builtin_trap();
            }
        }
        report::ParamImage image{};
        const std::size_t half = size / 2;
        const auto first = reply.first(half);
        const auto second = reply.subspan(half);
        std::size_t packet = 0;
        for (auto part : {first, second}) {
            if (report::ParamReplyPacket(part) == packet)
                report::TakeParamPacket(image, packet++, part);
        }
        const MeterParam param = report::ParamFromImage(image, type);
        (void)param.TestName();
        (void)param.SerialNumber();
        (void)report::IsNotReadyReply(reply);
    }
    return 0;
}
