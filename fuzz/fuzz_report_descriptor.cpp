// Feeds arbitrary bytes to the report descriptor walk that tells how long a device's reports
// are, as a hidraw node or hidapi hands the descriptor over.
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/report_descriptor.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lengths = ReportLengthsOf(std::span<const std::uint8_t>(data, size));
    if (!lengths)
        return 0;
    // Something was declared, and every length counts the id byte in front of its data.
    if (lengths->input == 0 && lengths->output == 0)
        __builtin_trap();
    for (const auto& [id, length] : lengths->inputById) {
        if (length < 2 || length > lengths->input)
            __builtin_trap();
        // A read never has to bring more than its buffer, nor less than the report.
        for (std::size_t buffer : {std::size_t{1}, std::size_t{64}, std::size_t{0x10000}}) {
            const std::size_t least = LeastInputReportBytes(*lengths, id, buffer);
            if (least > buffer || (buffer >= length && least != length))
                __builtin_trap();
        }
    }
    return 0;
}
