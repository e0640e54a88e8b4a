/*
 * Turns repeated listings of the attached meters into arrival and removal events. Each poll counts
 * the devices, reads their paths by index, compares them with the set kept from the poll before
 * and then keeps the new set.
 */
#include "link/device_watcher.h"

#include <algorithm>
#include <array>

#include "link/hid_library.h"

namespace tessaro {

PollingDeviceWatcher::PollingDeviceWatcher(HidLibrary& library, int intervalMs)
    : library_(library), intervalMs_(intervalMs) {}

std::vector<DeviceEvent> PollingDeviceWatcher::Poll() {
    std::set<std::string> now;
    // The count comes first because the indexes below follow the order of the last count.
    const std::uint32_t count = std::min(
        library_.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), kMostHidDevices);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::array<char, kHidStringChars> path{};
        if (library_.HidDevice_GetHidString(i, kMeterVendorId, kMeterProductId, kHidStringPath,
                                            path) == kHidSuccess &&
            path[0] != '\0') {
            now.insert(path.data());
        }
    }
    std::vector<DeviceEvent> events;
    // Removals go out before arrivals, so a meter that returns under another path is first seen
    // leaving.
    if (primed_) {
        for (const std::string& path : known_) {
            if (!now.contains(path))
                events.push_back({DeviceEventKind::Removal, path});
        }
        for (const std::string& path : now) {
            if (!known_.contains(path))
                events.push_back({DeviceEventKind::Arrival, path});
        }
    }
    primed_ = true;
    // Replaced only after both comparisons. A meter that left and returned under the same path
    // between two polls gives no event.
    known_ = std::move(now);
    return events;
}

}  // namespace tessaro
