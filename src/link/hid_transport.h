#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tessaro {

// Which devices a transport lists: those of one vendor and product id.
struct HidIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// What a transport tells of an attached device.
struct HidDeviceStrings {
    std::string product;
    std::string path;
};

// What a device was opened as.
struct HidDeviceInfo {
    std::string product;
    // Identifies the device across removal and return; empty when the transport cannot tell.
    std::optional<std::string> path;
    // Report lengths, report id byte included.
    std::uint16_t inputLength = 0;
    std::uint16_t outputLength = 0;
};

// How a report transfer went.
enum class HidTransfer {
    Done,
    Failed,       // the device did not take or give the report
    DeviceGone,   // the device was removed (or the connection to it lost) since it was opened
    BadArgument,  // a report the transport cannot carry
    Busy,         // another program holds the meter at the peer that serves it
};

// How a request to hold a meter for this program alone went.
enum class HidLockAnswer {
    Done,         // taken (or given back)
    Busy,         // another program holds it
    Unsupported,  // the transport or its peer has no such lock
    Failed,       // the request did not get through (the connection is gone)
};

// A device a transport has opened; destroying it closes it. Reports travel whole, report id
// first.
class HidDevice {
public:
    explicit HidDevice(HidDeviceInfo info) : info_(std::move(info)) {}
    virtual ~HidDevice() = default;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    [[nodiscard]] const HidDeviceInfo& Info() const { return info_; }

    // `report[0]` holds the report id; when Done the whole span holds the report, id first.
    [[nodiscard]] virtual HidTransfer GetInputReport(std::span<std::uint8_t> report) = 0;
    // Sends the whole span.
    [[nodiscard]] virtual HidTransfer SetOutputReport(std::span<const std::uint8_t> report) = 0;
    // The longest a get-input-report and a set-output-report may take, in milliseconds; 0 leaves
    // the transport's own limit. Only a transport whose calls can wait has anything to set.
    virtual void SetTimeouts(std::uint32_t /*getReportMs*/, std::uint32_t /*setReportMs*/) {}
    // Takes the meter for this program alone (`take`), or gives it back, where whatever serves
    // the device can keep other programs off it; it is given back when the device is closed.
    [[nodiscard]] virtual HidLockAnswer Lock(bool /*take*/) { return HidLockAnswer::Unsupported; }
    // False once the device can be seen to be gone without a transfer (a peer that closed the
    // connection it was opened on): it is then opened again rather than failing one exchange.
    [[nodiscard]] virtual bool StillOpen() { return true; }

private:
    HidDeviceInfo info_;
};

// What a HID backend provides: the attached devices of one vendor and product id, addressed by
// index in the order of the last count, and opening one by its index. The library operations
// the program speaks are built on this once (HidLibrary), whatever the backend. A transport
// outlives the devices it opens; every call happens on one thread.
class HidTransport {
public:
    virtual ~HidTransport() = default;

    // Enumerates the attached devices; returns how many there are.
    [[nodiscard]] virtual std::uint32_t CountDevices(HidIds ids) = 0;
    // The product string and path of the device at `index`; empty when there is none.
    [[nodiscard]] virtual std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index,
                                                                        HidIds ids) = 0;
    // Opens the device now at `index`; null when it cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) = 0;
    // Why the meters cannot be used, where the transport can tell: none attached, attached but
    // not open to this user, a peer that cannot be reached. Empty when it knows of no reason.
    [[nodiscard]] virtual std::string WhyNoMeters(HidIds /*ids*/) { return {}; }

    // Where other programs reach the same devices, so that they must take turns with a meter:
    // empty for devices of this machine (their paths name them), the peer's address for a
    // transport that reaches them through one (resolved, so that every spelling of it names the
    // same peer), nothing for meters that live inside this program.
    [[nodiscard]] virtual std::optional<std::string> SharedScope() const { return std::string(); }
};

}  // namespace tessaro
