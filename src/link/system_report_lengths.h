#pragma once

#include <optional>
#include <string>

#include "link/report_descriptor.h"

namespace tessaro {

// The report lengths of the HID device at `path` as the system declares them, where it can tell:
// on Linux from the hidraw node's report descriptor in sysfs, on Windows from the collection's
// capabilities (HidP_GetCaps), which are also the lengths a transfer there must have. Empty
// when the system cannot say.
[[nodiscard]] std::optional<ReportLengths> SystemReportLengths(const std::string& path);

}  // namespace tessaro
