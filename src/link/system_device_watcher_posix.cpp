/*
 * Reports hidraw devices being plugged in and removed, using a udev monitor where the build has
 * libudev. The factory sets the monitor up and hands it to a watcher; the caller waits on the
 * watcher's descriptor and then polls it for events. Without libudev, or when a setup step fails,
 * the factory returns null, so callers must cope with having no watcher.
 */
#include <memory>

#include "link/device_watcher.h"
#include "link/hid_library.h"

#if defined(TESSARO_HAVE_UDEV)
#include <libudev.h>

#include <cstring>
#endif

namespace tessaro {

// udev announces hidraw nodes as they come and go, under the paths hidapi lists them by.
#if defined(TESSARO_HAVE_UDEV)
namespace {

// Owns one reference each to the context and the monitor and gives them back on destruction; a
// copy would release them twice.
class UdevDeviceWatcher final : public DeviceWatcher {
public:
    UdevDeviceWatcher(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
    ~UdevDeviceWatcher() override {
        udev_monitor_unref(monitor_);
        udev_unref(udev_);
    }
    UdevDeviceWatcher(const UdevDeviceWatcher&) = delete;
    UdevDeviceWatcher& operator=(const UdevDeviceWatcher&) = delete;

    // The descriptor still belongs to the monitor, so the caller may wait on it but must not close
    // it.
    [[nodiscard]] int FileDescriptor() const override { return udev_monitor_get_fd(monitor_); }

    [[nodiscard]] std::vector<DeviceEvent> Poll() override {
        std::vector<DeviceEvent> events;
        // The monitor's socket is non-blocking: receive returns null once it is drained.
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            const char* action = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            // Devices without a node and actions other than these two, such as "change", yield no
            // event.
            if (action != nullptr && node != nullptr) {
                if (std::strcmp(action, "add") == 0)
                    events.push_back({DeviceEventKind::Arrival, node});
                else if (std::strcmp(action, "remove") == 0)
                    events.push_back({DeviceEventKind::Removal, node});
            }
            // Both strings belong to the device, so it is released only after their last use.
            udev_device_unref(device);
        }
        return events;
    }

private:
    udev* udev_;
    udev_monitor* monitor_;
};

}  // namespace

std::unique_ptr<DeviceWatcher> MakeSystemDeviceWatcher(HidLibrary& /*library*/) {
    udev* context = udev_new();
    if (context == nullptr)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr) {
        udev_unref(context);
        return nullptr;
    }
    // The filter is set before receiving starts, so events of other subsystems are not queued.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevDeviceWatcher>(context, monitor);
}

#else

std::unique_ptr<DeviceWatcher> MakeSystemDeviceWatcher(HidLibrary& /*library*/) {
    return nullptr;
}

#endif

}  // namespace tessaro
