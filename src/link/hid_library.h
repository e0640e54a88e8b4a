#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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

// A device handle; kNoHidHandle when closed.
using HidHandle = std::int64_t;
inline constexpr HidHandle kNoHidHandle = -1;

// String types understood by HidDevice_GetHidString and HidDevice_GetString. The path is also
// available by index so that a watcher can follow devices without opening them.
inline constexpr std::uint8_t kHidStringPath = 3;
inline constexpr std::uint8_t kHidStringProduct = 6;
// Characters the callers give for a string, terminator included.
inline constexpr std::size_t kHidStringChars = 260;

// Most bytes of a report the program ever uses.
inline constexpr std::size_t kMaxReportBytes = 256;

struct HidGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
    friend bool operator==(const HidGuid&, const HidGuid&) = default;
};

// The HID device-interface class, for device notifications.
inline constexpr HidGuid kHidInterfaceGuid{
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// The twelve operations the program needs from a HID device library. Devices are addressed by
// index among those with the given vendor and product id, in the order of the last count.
// Strings are 8-bit and written zero-terminated into the caller's buffer, cut to fit.
// Every call happens on one thread.
class HidLibrary {
public:
    virtual ~HidLibrary() = default;

    [[nodiscard]] virtual std::uint32_t HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                                   std::uint16_t productId) = 0;
    [[nodiscard]] virtual HidStatus HidDevice_GetHidString(std::uint32_t deviceIndex,
                                                           std::uint16_t vendorId,
                                                           std::uint16_t productId,
                                                           std::uint8_t stringType,
                                                           std::span<char> buffer) = 0;
    [[nodiscard]] virtual HidStatus HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                                   std::uint16_t vendorId, std::uint16_t productId,
                                                   std::uint32_t numInputBuffers) = 0;
    [[nodiscard]] virtual HidStatus HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                                        std::span<char> buffer) = 0;
    virtual void HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                                       std::uint32_t setReportTimeoutMs) = 0;
    [[nodiscard]] virtual bool HidDevice_IsOpened(HidHandle device) = 0;
    [[nodiscard]] virtual std::uint16_t HidDevice_GetInputReportBufferLength(HidHandle device) = 0;
    [[nodiscard]] virtual std::uint16_t HidDevice_GetOutputReportBufferLength(HidHandle device) = 0;
    // `buffer[0]` holds the report id; on success the whole buffer holds the report, id first.
    [[nodiscard]] virtual HidStatus HidDevice_GetInputReport_Control(
        HidHandle device, std::span<std::uint8_t> buffer) = 0;
    // Sends the whole buffer, report id first.
    [[nodiscard]] virtual HidStatus HidDevice_SetOutputReport_Interrupt(
        HidHandle device, std::span<const std::uint8_t> buffer) = 0;
    virtual HidStatus HidDevice_Close(HidHandle device) = 0;
    virtual void HidDevice_GetHidGuid(HidGuid* guid) = 0;
};

// Copies `text` into a string buffer of the library's form: zero-terminated, cut to fit.
// Returns kHidBadArgument for an empty buffer.
HidStatus CopyHidString(std::string_view text, std::span<char> buffer);

// The library a `--hid` value or TESSARO_HID names: "unix:PATH" for the socket transport,
// empty or "hidapi" for real hardware. Null with `error` filled for anything else.
[[nodiscard]] std::unique_ptr<HidLibrary> MakeHidLibrary(std::string_view transport,
                                                         std::string* error = nullptr);
// TESSARO_HID, or empty.
[[nodiscard]] std::string HidTransportFromEnvironment();

}  // namespace tessaro
