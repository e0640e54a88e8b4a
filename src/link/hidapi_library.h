/*
 * Puts hidapi behind the HidLibrary interface, so that callers such as MeterLink deal in indices,
 * numeric handles and 8-bit strings and hold no hidapi pointers. State falls into two halves: the
 * last enumeration, kept with the vendor and product ids it was made for, and the open devices,
 * kept in a map by handle. An index has meaning only against an enumeration, whereas a handle
 * stands for one opened device.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "link/hid_library.h"
#include "link/report_descriptor.h"

// The struct behind hidapi's hid_device typedef; declaring it here keeps hidapi.h out of
// everything that includes this header.
struct hid_device_;

namespace tessaro {

// Real meters through hidapi (the hidraw backend on Linux). Devices are addressed by index in
// enumeration order; strings come from the last enumeration, while opening enumerates again and
// opens the device now at that index.
class HidapiLibrary final : public HidLibrary {
public:
    // Lengths used when the report descriptor cannot be read.
    static constexpr std::uint16_t kFallbackReportLength = 64;

    HidapiLibrary();
    ~HidapiLibrary() override;
    // The open entries hold raw device pointers, so a copy would leave two objects owning the same
    // devices.
    HidapiLibrary(const HidapiLibrary&) = delete;
    HidapiLibrary& operator=(const HidapiLibrary&) = delete;

    [[nodiscard]] std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                           std::uint16_t productId) override;
    [[nodiscard]] HidStatus HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint8_t stringType,
                                                   std::span<char> buffer) override;
    [[nodiscard]] HidStatus HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                           std::uint16_t vendorId, std::uint16_t productId,
                                           std::uint32_t numInputBuffers) override;
    [[nodiscard]] HidStatus HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                std::span<char> buffer) override;
    void HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                               std::uint32_t setReportTimeoutMs) override;
    [[nodiscard]] bool HidDevice_IsOpened(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle device) override;
    [[nodiscard]] std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle device) override;
    [[nodiscard]] HidStatus HidDevice_GetInputReport_Control(
        HidHandle device, std::span<std::uint8_t> buffer) override;
    [[nodiscard]] HidStatus HidDevice_SetOutputReport_Interrupt(
        HidHandle device, std::span<const std::uint8_t> buffer) override;
    // Not [[nodiscard]], as MeterLink::CloseDevice drops the result and forgets the handle
    // whatever the outcome.
    HidStatus HidDevice_Close(HidHandle device) override;
    void HidDevice_GetHidGuid(HidGuid* guid) override;

private:
    struct Listed {
        std::string path;
        std::string product;
    };
    // Carries its own path and product strings, so they do not depend on the list, which a later
    // enumeration replaces.
    struct Open {
        hid_device_* device = nullptr;
        std::string path;
        std::string product;
        ReportLengths lengths;
    };

    void Enumerate(std::uint16_t vendorId, std::uint16_t productId);
    Open* Find(HidHandle device);

    bool initialized_ = false;
    std::uint16_t listedVendor_ = 0;
    std::uint16_t listedProduct_ = 0;
    std::vector<Listed> listed_;
    // A map keeps its entries in place, so a pointer to one survives other handles coming and
    // going, but not its own erasure.
    std::map<HidHandle, Open> open_;
    HidHandle nextHandle_ = 1;
};

}  // namespace tessaro
