#pragma once

#include <cstddef>
#include <string>

#include "link/hid_transport.h"

namespace tessaro {

// The udev rule the program installs to give the logged-in user its meters.
inline constexpr const char* kUdevRuleName = "60-tessaro-meters.rules";

// The hidraw nodes of the meters attached now (read from sysfs, as udev would), and those this
// user may not open for reading and writing.
struct HidrawAccess {
    std::size_t attached = 0;
    std::string inaccessible;  // their nodes, comma-separated; empty when every one can be used
};

// Empty where there is no sysfs (other systems).
[[nodiscard]] HidrawAccess CheckHidrawAccess(HidIds ids, const std::string& sysfsRoot = "/sys");

}  // namespace tessaro
