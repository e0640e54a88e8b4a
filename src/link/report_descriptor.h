#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace tessaro {

// The longest input and output report a HID report descriptor declares, in bytes as they travel
// through the library: the report id byte (when the descriptor uses ids) plus the data.
struct ReportLengths {
    std::uint16_t input = 0;
    std::uint16_t output = 0;
    // The length of each input report by id, counted the same way. Reports of one device may
    // differ in length; hidraw hands a report over at its own length, not the longest one.
    std::map<std::uint8_t, std::uint16_t> inputById;
    friend bool operator==(const ReportLengths&, const ReportLengths&) = default;
};

// Walks the descriptor's short items, adding up Report Size x Report Count per report id for
// Input and Output main items. Empty when the descriptor is cut short, declares nothing, or
// declares a report whose length does not fit in 64 bits.
[[nodiscard]] std::optional<ReportLengths> ReportLengthsOf(
    std::span<const std::uint8_t> descriptor);

// The fewest bytes a read of input report `reportId` into a buffer of `bufferSize` bytes must
// return to hold the whole report: the report's own length where the descriptor declares it
// (never more than the buffer), else the whole buffer.
[[nodiscard]] std::size_t LeastInputReportBytes(const ReportLengths& lengths, std::uint8_t reportId,
                                                std::size_t bufferSize);

}  // namespace tessaro
