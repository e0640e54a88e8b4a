#pragma once

#include <cstdint>
#include <vector>

#include "link/hid_transport.h"

namespace tessaro {

// Real meters through hidapi (the hidraw backend on Linux). Devices are addressed by index in
// enumeration order; strings come from the last enumeration, while opening enumerates again and
// opens the device now at that index. Its calls do not wait on their own (hidraw's get-report
// is an ioctl that answers at once, and the kernel bounds a write), so there are no timeouts to
// set.
class HidapiTransport final : public HidTransport {
public:
    // Lengths used when the report descriptor cannot be read.
    static constexpr std::uint16_t kFallbackReportLength = 64;

    HidapiTransport();
    ~HidapiTransport() override;
    HidapiTransport(const HidapiTransport&) = delete;
    HidapiTransport& operator=(const HidapiTransport&) = delete;

    [[nodiscard]] std::uint32_t CountDevices(HidIds ids) override;
    [[nodiscard]] std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t index,
                                                                HidIds ids) override;
    [[nodiscard]] std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override;
    // No meter on USB, or one this user may not open (the udev rule is missing).
    [[nodiscard]] std::string WhyNoMeters(HidIds ids) override;

private:
    void Enumerate(HidIds ids);

    bool initialized_ = false;
    HidIds listedIds_;
    std::vector<HidDeviceStrings> listed_;
};

}  // namespace tessaro
