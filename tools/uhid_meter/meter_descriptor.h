#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro::uhid {

// One report of the meter as its report descriptor declares it: id, direction and the data bytes
// after the id byte.
struct MeterReport {
    std::uint8_t id;
    bool input;
    std::uint16_t dataBytes;
};

// The meter's eight reports: 1..4 from the PC (clock, parameters, stop, data request), 5..8 to it
// (status, parameter sets 1 and 2, a data packet), each as long as its fields.
[[nodiscard]] const std::vector<MeterReport>& MeterReports();

// The declared length of input report `id`, id byte included; 0 for a report that is not an input.
[[nodiscard]] std::size_t InputReportBytes(std::uint8_t id);

// A vendor-defined report descriptor declaring MeterReports(): one application collection, each
// report as `dataBytes` bytes of 8 bits under its own report id.
[[nodiscard]] std::vector<std::uint8_t> MeterReportDescriptor();

}  // namespace tessaro::uhid
