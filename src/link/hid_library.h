#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "link/hid_transport.h"

namespace tessaro {

// The meter family's USB ids.
inline constexpr std::uint16_t kMeterVendorId = 0x10C4;
inline constexpr std::uint16_t kMeterProductId = 0x82CD;

// Status of a library call: 0 is success, anything else failure. Callers test only for zero.
using HidStatus = std::uint8_t;
inline constexpr HidStatus kHidSuccess = 0;
inline constexpr HidStatus kHidFailure = 1;
inline constexpr HidStatus kHidNotOpened = 2;
inline constexpr HidStatus kHidBadArgument = 3;
// Another program holds the meter at the peer that serves it; nothing reached the meter.
inline constexpr HidStatus kHidMeterBusy = 4;

// A device handle; kNoHidHandle when closed.
using HidHandle = std::int64_t;
inline constexpr HidHandle kNoHidHandle = -1;

// String types understood by HidDevice_GetHidString and HidDevice_GetString. The path is also
// available by index so that a watcher can follow devices without opening them.
inline constexpr std::uint8_t kHidStringPath = 3;
inline constexpr std::uint8_t kHidStringProduct = 6;
// Characters the callers give for a string, terminator included.
inline constexpr std::size_t kHidStringChars = 260;

// Most devices any discovery looks at: a transport that claims more is cut here, so a broken or
// hostile peer cannot keep the program asking for hours.
inline constexpr std::uint32_t kMostHidDevices = 64;

// Most bytes of a report the program ever uses.
inline constexpr std::size_t kMaxReportBytes = 256;

// The HID device library operations the link and the report exchanges speak, over any
// transport. Devices are addressed by index among those with the given vendor and product id, in
// the order of the last count. Strings are 8-bit and written zero-terminated into the caller's
// buffer, cut to fit. A handle stays open, and keeps its strings and report lengths, until it is
// closed, even after its device is gone; transfers on it then fail. Every call happens on one
// thread.
class HidLibrary {
public:
    // Works on `transport`, which must outlive the library.
    explicit HidLibrary(HidTransport& transport);
    explicit HidLibrary(std::unique_ptr<HidTransport> transport);
    // Closes the handles still open.
    virtual ~HidLibrary() = default;
    HidLibrary(const HidLibrary&) = delete;
    HidLibrary& operator=(const HidLibrary&) = delete;

    [[nodiscard]] std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                           std::uint16_t productId);
    [[nodiscard]] HidStatus HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint8_t stringType, std::span<char> buffer);
    [[nodiscard]] HidStatus HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                           std::uint16_t vendorId, std::uint16_t productId);
    [[nodiscard]] HidStatus HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                std::span<char> buffer);
    void HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                               std::uint32_t setReportTimeoutMs);
    [[nodiscard]] bool HidDevice_IsOpened(HidHandle device) const;
    [[nodiscard]] std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle device) const;
    [[nodiscard]] std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle device) const;
    // `buffer[0]` holds the report id; on success the whole buffer holds the report, id first.
    [[nodiscard]] HidStatus HidDevice_GetInputReport_Control(HidHandle device,
                                                             std::span<std::uint8_t> buffer);
    // Sends the whole buffer, report id first.
    [[nodiscard]] HidStatus HidDevice_SetOutputReport_Interrupt(
        HidHandle device, std::span<const std::uint8_t> buffer);
    HidStatus HidDevice_Close(HidHandle device);
    // Takes the open meter for this program alone, or gives it back (HidDevice::Lock).
    [[nodiscard]] HidLockAnswer HidDevice_Lock(HidHandle device, bool take);
    // False only for an open device that can be seen to be gone without a transfer (a peer that
    // closed its connection); true for a handle it does not know.
    [[nodiscard]] bool HidDevice_StillOpen(HidHandle device);

    [[nodiscard]] HidTransport& Transport() { return *transport_; }
    // Goes on with other devices: the handles still open are closed, the old transport is let
    // go (when owned) and later calls reach `transport`.
    void ReplaceTransport(std::unique_ptr<HidTransport> transport);

private:
    HidDevice* Find(HidHandle device) const;

    std::unique_ptr<HidTransport> owned_;
    HidTransport* transport_;
    // Declared after the transport, so the devices are closed before an owned transport goes.
    std::map<HidHandle, std::unique_ptr<HidDevice>> open_;
    HidHandle nextHandle_ = 1;
};

// A transport and the library operations on it in one object, for code that drives the
// transport's own controls as well (the simulated meters, test doubles). The library part is
// destroyed first, so it closes its handles while the transport still exists.
template <class Backend>
class HidLibraryOn : public Backend, public HidLibrary {
public:
    template <class... Args>
    explicit HidLibraryOn(Args&&... args)
        : Backend(std::forward<Args>(args)...), HidLibrary(static_cast<HidTransport&>(*this)) {}
};

// Copies `text` into a string buffer of the library's form: zero-terminated, cut to fit.
// Returns kHidBadArgument for an empty buffer.
HidStatus CopyHidString(std::string_view text, std::span<char> buffer);

}  // namespace tessaro
