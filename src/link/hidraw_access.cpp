/*
 * Tells a meter that is absent from one this user may not open, without opening any device. Each
 * hidraw node in sysfs is matched by its ids, then the node of the same name under /dev is tested
 * for access.
 */
#include "link/hidraw_access.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace tessaro {

HidrawAccess CheckHidrawAccess([[maybe_unused]] HidIds ids,
                               [[maybe_unused]] const std::string& sysfsRoot) {
    HidrawAccess access;
#if defined(__linux__)
    namespace fs = std::filesystem;
    // The HID_ID line of a device's uevent: bus, vendor and product in eight hex digits each.
    char wanted[32];
    // Ids 0x1234 and 0x00AB give ":00001234:000000AB", the tail of the HID_ID line; the bus before
    // it is not compared.
    std::snprintf(wanted, sizeof wanted, ":%08X:%08X", static_cast<unsigned>(ids.vendorId),
                  static_cast<unsigned>(ids.productId));
    // With an error code, a missing class/hidraw folder gives an empty walk instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& node :
         fs::directory_iterator(fs::path(sysfsRoot) / "class/hidraw", error)) {
        // A uevent that cannot be read yields no lines, so its node is skipped.
        std::ifstream uevent(node.path() / "device/uevent");
        std::string line;
        bool ours = false;
        while (std::getline(uevent, line)) {
            if (line.starts_with("HID_ID=") && line.ends_with(wanted))
                ours = true;
        }
        if (!ours)
            continue;
        ++access.attached;
        const std::string device = "/dev/" + node.path().filename().string();
        if (::access(device.c_str(), R_OK | W_OK) != 0) {
            if (!access.inaccessible.empty())
                access.inaccessible += ", ";
            access.inaccessible += device;
        }
    }
#endif
    return access;
}

}  // namespace tessaro
