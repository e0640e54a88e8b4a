#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaro::uhid {

// What a device made through /dev/uhid is created as.
struct UhidDeviceIdentity {
    std::string name;  // the product string hidapi reports for a device without a USB parent
    std::string uniq;  // serial number
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<std::uint8_t> descriptor;
};

// A request of the kernel's HID core to the device.
struct UhidRequest {
    enum class Kind {
        GetReport,  // answer with AnswerGetReport(requestId, ...)
        SetReport,  // answer with AnswerSetReport(requestId, ...)
        Output,     // an output report written to the device; nothing to answer
        Other,      // start, stop, open, close: nothing to do
    };
    Kind kind = Kind::Other;
    std::uint32_t requestId = 0;
    std::uint8_t reportId = 0;
    bool inputReport = false;        // GetReport: of an input (not a feature) report
    std::vector<std::uint8_t> data;  // Output, SetReport: the report, id first
};

// One HID device on /dev/uhid, plugged while the object holds it. Destroying the object, or
// Unplug, removes the device the way pulling the cable does: its hidraw node goes away and
// every call on it fails.
class UhidDevice {
public:
    UhidDevice() = default;
    ~UhidDevice();
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    // Opens /dev/uhid and creates the device; false with `error` set when either fails.
    [[nodiscard]] bool Plug(const UhidDeviceIdentity& identity, std::string& error);
    void Unplug();
    [[nodiscard]] bool Plugged() const { return fd_ >= 0; }
    // For poll(); -1 while unplugged.
    [[nodiscard]] int Fd() const { return fd_; }

    // The next request; empty when none could be read.
    [[nodiscard]] std::optional<UhidRequest> Read();
    // A reply of `report` (id first), or a failure when `report` is empty.
    bool AnswerGetReport(std::uint32_t requestId, std::span<const std::uint8_t> report);
    bool AnswerSetReport(std::uint32_t requestId, bool ok);

private:
    int fd_ = -1;
};

}  // namespace tessaro::uhid
