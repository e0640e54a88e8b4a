#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tessaro {

// The longest input and output report a HID report descriptor declares, in bytes as they travel
// through the library: the report id byte (when the descriptor uses ids) plus the data.
struct ReportLengths {
    std::uint16_t input = 0;
    std::uint16_t output = 0;
    friend bool operator==(const ReportLengths&, const ReportLengths&) = default;
};

// Walks the descriptor's short items, adding up Report Size x Report Count per report id for
// Input and Output main items. Empty when the descriptor is cut short or declares nothing.
[[nodiscard]] std::optional<ReportLengths> ReportLengthsOf(
    std::span<const std::uint8_t> descriptor);

}  // namespace tessaro
