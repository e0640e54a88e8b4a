#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessaro {

class HidLibrary;

enum class DeviceEventKind { Arrival, Removal };

// A device that came or went, named by its device path.
struct DeviceEvent {
    DeviceEventKind kind;
    std::string path;
    friend bool operator==(const DeviceEvent&, const DeviceEvent&) = default;
};

// Reports device arrival and removal. The UI either watches FileDescriptor() (when it is not -1)
// for readability and then calls Poll(), or calls Poll() from a timer. Poll() never blocks.
class DeviceWatcher {
public:
    virtual ~DeviceWatcher() = default;
    [[nodiscard]] virtual int FileDescriptor() const { return -1; }
    // Suggested timer period for watchers without a descriptor.
    [[nodiscard]] virtual int PollIntervalMs() const { return 1000; }
    [[nodiscard]] virtual std::vector<DeviceEvent> Poll() = 0;
};

// Follows the meters of any HidLibrary by listing their paths on each poll and reporting the
// difference to the previous list. Used for the socket transport, which has no notifications.
class PollingDeviceWatcher final : public DeviceWatcher {
public:
    // The first poll only takes the list in, so already attached meters do not count as arrivals.
    explicit PollingDeviceWatcher(HidLibrary& library, int intervalMs = 1000);
    [[nodiscard]] int PollIntervalMs() const override { return intervalMs_; }
    [[nodiscard]] std::vector<DeviceEvent> Poll() override;

private:
    HidLibrary& library_;
    int intervalMs_;
    bool primed_ = false;
    std::set<std::string> known_;
};

// The system's own news of HID devices coming and going, for the meters `library` lists: a udev
// monitor of hidraw nodes on Linux (a descriptor to watch), device-interface notifications of
// the HID class on Windows (polled from a timer; a poll lists the meters only after a
// notification). Events name the devices as the library lists them. Null where the system
// cannot tell, so that the caller falls back to polling the list.
[[nodiscard]] std::unique_ptr<DeviceWatcher> MakeSystemDeviceWatcher(HidLibrary& library);

}  // namespace tessaro
