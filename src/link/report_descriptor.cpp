/*
 * Works out from a HID report descriptor how many bytes each report takes, so that callers can
 * size buffers and tell a whole read from a short one. One pass over the items sums bits per
 * report id, separately for input and output. The sums are then turned into byte lengths. The
 * per-id input lengths kept in the result are what the second function later looks up.
 */
#include "link/report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tessaro {

std::optional<ReportLengths> ReportLengthsOf(std::span<const std::uint8_t> descriptor) {
    struct Globals {
        // These three values stay in force from item to item until replaced, and push and pop save
        // and restore them together.
        std::uint32_t reportSize = 0;
        std::uint32_t reportCount = 0;
        std::uint32_t reportId = 0;
    };
    Globals globals;
    std::vector<Globals> stack;
    // Bits are summed per id because a report may be declared in several pieces, even with other
    // ids in between. Without any id item everything lands under id 0.
    std::map<std::uint32_t, std::uint64_t> inputBits;
    std::map<std::uint32_t, std::uint64_t> outputBits;

    std::size_t pos = 0;
    while (pos < descriptor.size()) {
        const std::uint8_t prefix = descriptor[pos++];
        if (prefix == 0xFE) {  // long item: size byte, tag byte, data
            if (pos + 2 > descriptor.size())
                return std::nullopt;
            // The size byte counts the data only, so the tag byte is skipped along with it.
            const std::size_t size = descriptor[pos];
            pos += 2;
            if (descriptor.size() - pos < size)
                return std::nullopt;
            pos += size;
            continue;
        }
        // The low two bits of the prefix are a size code, not a count: code 3 means four data
        // bytes.
        static constexpr std::size_t kSizes[4] = {0, 1, 2, 4};
        const std::size_t size = kSizes[prefix & 0x03];
        // pos never passes the end, so this subtraction cannot wrap.
        if (descriptor.size() - pos < size)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(descriptor[pos + i]) << (8 * i);
        pos += size;

        // Masking off the size bits lets one case serve every data width: the bytes 75 08 give
        // prefix 0x75, one data byte, case 0x74 and a report size of 8.
        switch (prefix & 0xFC) {
            case 0x74:
                globals.reportSize = value;
                break;
            case 0x94:
                globals.reportCount = value;
                break;
            case 0x84:
                globals.reportId = value;
                break;
            case 0xA4:
                stack.push_back(globals);
                break;
            case 0xB4:
                // A pop without a matching push is ignored and leaves the current values as they
                // are.
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            case 0x80:
            case 0x90: {
                // One item is at most (2^32 - 1)^2 bits, but a few of them can add up past 2^64
                // and wrap round to a small length, or to none at all: such a descriptor
                // describes no report a device could send, and is refused.
                auto& bits = (prefix & 0xFC) == 0x80 ? inputBits : outputBits;
                const std::uint64_t item =
                    static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount;
                std::uint64_t& sum = bits[globals.reportId];
                if (__builtin_add_overflow(sum, item, &sum))
                    return std::nullopt;
                break;
            }
            default:
                break;
        }
    }

    // Both with and without report ids the library's buffers carry an id byte in front.
    auto bytesOf = [](std::uint64_t bits) -> std::uint16_t {
        // Rounds up to whole bytes and adds the id byte: 504 bits give 64, and a single bit gives
        // 2. The minimum is taken before narrowing, so 65537 becomes 0xFFFF rather than 1.
        return static_cast<std::uint16_t>(std::min<std::uint64_t>((bits + 7) / 8 + 1, 0xFFFF));
    };
    auto longest = [&](const std::map<std::uint32_t, std::uint64_t>& bits) -> std::uint16_t {
        std::uint16_t most = 0;
        for (const auto& [id, count] : bits) {
            // A report of no bits is skipped, since bytesOf would make it one byte long and 0 here
            // has to mean none declared.
            if (count != 0)
                most = std::max(most, bytesOf(count));
        }
        return most;
    };
    ReportLengths lengths{longest(inputBits), longest(outputBits), {}};
    if (lengths.input == 0 && lengths.output == 0)
        return std::nullopt;
    for (const auto& [id, count] : inputBits) {
        // An id that does not fit the one-byte key is left out instead of being cut down onto
        // another report's entry.
        if (id <= 0xFF && count != 0)
            lengths.inputById[static_cast<std::uint8_t>(id)] = bytesOf(count);
    }
    return lengths;
}

std::size_t LeastInputReportBytes(const ReportLengths& lengths, std::uint8_t reportId,
                                  std::size_t bufferSize) {
    const auto it = lengths.inputById.find(reportId);
    if (it == lengths.inputById.end())
        return bufferSize;
    return std::min<std::size_t>(it->second, bufferSize);
}

}  // namespace tessaro
