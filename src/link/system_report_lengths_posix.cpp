/*
 * Finds a HID device's report lengths on Linux by reading its raw report descriptor from sysfs and
 * passing the bytes to ReportLengthsOf; on other systems built from this source the answer is
 * nullopt.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include "link/system_report_lengths.h"

namespace tessaro {

std::optional<ReportLengths> SystemReportLengths([[maybe_unused]] const std::string& path) {
#if defined(__linux__)
    // hidraw paths are /dev/hidrawN; sysfs has the descriptor of every hidraw node.
    const auto slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    if (node.starts_with("hidraw")) {
        std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor",
                           std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the vector empty, so a vanished node ends in
        // nullopt, as does a descriptor above 4096 bytes.
        if (!bytes.empty() && bytes.size() <= 4096)
            return ReportLengthsOf(bytes);
    }
#endif
    return std::nullopt;
}

}  // namespace tessaro
