#pragma once

#include <cstdint>
#include <vector>

#include "link/meter_link.h"
#include "model/meter_param.h"
#include "protocol/meter_protocol.h"
#include "protocol/report_codec.h"

namespace tessaro::test {

// A whole download the way the Data Download command runs it, without its window: stop and read
// parameter set 2, then every packet. Returns false at the first failed exchange.
inline bool DownloadAll(MeterLink& link, MeterProtocol& protocol, MeterParam& header,
                        std::vector<std::uint8_t>& samples) {
    if (!protocol.ReadParams(MeterProtocol::kStopAndReadRecordParam, header))
        return false;
    const std::size_t b = report::BytesPerSample(link.DeviceType());
    const std::size_t n = report::SamplesPerPacket(link.DeviceType());
    const std::size_t m = header.TestRecords();
    samples.clear();
    std::uint8_t packet[report::kPacketDataBytes];
    for (std::size_t i = 0; i * n < m; ++i) {
        if (!protocol.ReadDataPacket(static_cast<std::uint16_t>(i), packet))
            return false;
        const std::size_t k = std::min(n, m - i * n);
        samples.insert(samples.end(), packet, packet + k * b);
    }
    return true;
}

}  // namespace tessaro::test
