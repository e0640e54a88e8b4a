/*
 * Turns calls that name a device by a numeric handle into calls on the transport and on the
 * devices it has opened. Counting, reading strings by index and opening go to the transport; a
 * successful open stores the device in `open_` under a new handle, and later calls look it up
 * there through Find. Transfer results pass through StatusOf, and strings from either route leave
 * through CopyHidString.
 */
#include "link/hid_library.h"

#include <algorithm>

namespace tessaro {
namespace {

// DeviceGone maps to the status an unknown handle gets, although the entry stays in `open_` until
// it is closed.
HidStatus StatusOf(HidTransfer transfer) {
    switch (transfer) {
        case HidTransfer::Done:
            return kHidSuccess;
        case HidTransfer::DeviceGone:
            return kHidNotOpened;
        case HidTransfer::BadArgument:
            return kHidBadArgument;
        case HidTransfer::Busy:
            return kHidMeterBusy;
        case HidTransfer::Failed:
            break;
    }
    // Reached by Failed, and by a value outside the enumerators.
    return kHidFailure;
}

bool KnownStringType(std::uint8_t stringType) {
    return stringType == kHidStringPath || stringType == kHidStringProduct;
}

}  // namespace

HidLibrary::HidLibrary(HidTransport& transport) : transport_(&transport) {}

// `owned_` is declared before `transport_` and so initialized first; the raw pointer is read from
// it because the parameter is already empty by then.
HidLibrary::HidLibrary(std::unique_ptr<HidTransport> transport)
    : owned_(std::move(transport)), transport_(owned_.get()) {}

void HidLibrary::ReplaceTransport(std::unique_ptr<HidTransport> transport) {
    if (!transport)
        return;
    // The handles belong to the devices of the old transport: closed while it still exists.
    open_.clear();
    // Must be read before the move below empties `transport`. Assigning `owned_` then destroys the
    // old transport, if it was owned. `nextHandle_` is not reset, so a handle from before the
    // switch cannot match a device opened after it.
    transport_ = transport.get();
    owned_ = std::move(transport);
}

// The pointer stays owned by `open_` and is good only until the handle is closed or the transport
// replaced.
HidDevice* HidLibrary::Find(HidHandle device) const {
    const auto it = open_.find(device);
    return it == open_.end() ? nullptr : it->second.get();
}

std::uint32_t HidLibrary::HidDevice_GetNumHidDevices(std::uint16_t vendorId,
                                                     std::uint16_t productId) {
    return transport_->CountDevices({vendorId, productId});
}

HidStatus HidLibrary::HidDevice_GetHidString(std::uint32_t deviceIndex, std::uint16_t vendorId,
                                             std::uint16_t productId, std::uint8_t stringType,
                                             std::span<char> buffer) {
    if (!KnownStringType(stringType))
        return kHidBadArgument;
    const auto strings = transport_->DeviceStrings(deviceIndex, {vendorId, productId});
    if (!strings)
        return kHidFailure;
    return CopyHidString(stringType == kHidStringPath ? strings->path : strings->product, buffer);
}

HidStatus HidLibrary::HidDevice_Open(HidHandle* device, std::uint32_t deviceIndex,
                                     std::uint16_t vendorId, std::uint16_t productId) {
    if (device == nullptr)
        return kHidBadArgument;
    // `*device` is written only after a successful open, so a failure leaves the caller's value
    // alone. Handles are not reused: open two devices (1 and 2), close 1, and the next open gives
    // 3.
    auto opened = transport_->Open(deviceIndex, {vendorId, productId});
    if (!opened)
        return kHidFailure;
    *device = nextHandle_++;
    open_.emplace(*device, std::move(opened));
    return kHidSuccess;
}

HidStatus HidLibrary::HidDevice_GetString(HidHandle device, std::uint8_t stringType,
                                          std::span<char> buffer) {
    const HidDevice* opened = Find(device);
    if (opened == nullptr)
        return kHidNotOpened;
    if (!KnownStringType(stringType))
        return kHidBadArgument;
    const HidDeviceInfo& info = opened->Info();
    if (stringType == kHidStringProduct)
        return CopyHidString(info.product, buffer);
    // A missing path is a failure, while a path that is present but empty is copied as an empty
    // string.
    return info.path ? CopyHidString(*info.path, buffer) : kHidFailure;
}

void HidLibrary::HidDevice_SetTimeouts(HidHandle device, std::uint32_t getReportTimeoutMs,
                                       std::uint32_t setReportTimeoutMs) {
    if (HidDevice* opened = Find(device))
        opened->SetTimeouts(getReportTimeoutMs, setReportTimeoutMs);
}

bool HidLibrary::HidDevice_IsOpened(HidHandle device) const {
    return Find(device) != nullptr;
}

std::uint16_t HidLibrary::HidDevice_GetInputReportBufferLength(HidHandle device) const {
    const HidDevice* opened = Find(device);
    // An unknown handle reads as length 0.
    return opened == nullptr ? 0 : opened->Info().inputLength;
}

std::uint16_t HidLibrary::HidDevice_GetOutputReportBufferLength(HidHandle device) const {
    const HidDevice* opened = Find(device);
    return opened == nullptr ? 0 : opened->Info().outputLength;
}

HidStatus HidLibrary::HidDevice_GetInputReport_Control(HidHandle device,
                                                       std::span<std::uint8_t> buffer) {
    HidDevice* opened = Find(device);
    return opened == nullptr ? kHidNotOpened : StatusOf(opened->GetInputReport(buffer));
}

HidStatus HidLibrary::HidDevice_SetOutputReport_Interrupt(HidHandle device,
                                                          std::span<const std::uint8_t> buffer) {
    HidDevice* opened = Find(device);
    return opened == nullptr ? kHidNotOpened : StatusOf(opened->SetOutputReport(buffer));
}

HidStatus HidLibrary::HidDevice_Close(HidHandle device) {
    // Erasing the entry destroys the device, which closes it. A second close of the same handle
    // erases nothing and returns kHidNotOpened.
    return open_.erase(device) == 1 ? kHidSuccess : kHidNotOpened;
}

HidLockAnswer HidLibrary::HidDevice_Lock(HidHandle device, bool take) {
    HidDevice* opened = Find(device);
    return opened == nullptr ? HidLockAnswer::Failed : opened->Lock(take);
}

bool HidLibrary::HidDevice_StillOpen(HidHandle device) {
    // A handle the library does not know is left to fail its transfers, as before.
    HidDevice* opened = Find(device);
    return opened == nullptr || opened->StillOpen();
}

HidStatus CopyHidString(std::string_view text, std::span<char> buffer) {
    // Also keeps `size() - 1` below from wrapping around.
    if (buffer.empty())
        return kHidBadArgument;
    // One place is kept for the terminator: 300 characters into a buffer of 260 copy 259 and put
    // the zero at index 259. A cut string still returns kHidSuccess.
    const std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), n, buffer.begin());
    buffer[n] = '\0';
    return kHidSuccess;
}

}  // namespace tessaro
