#include "link/meter_link.h"

#include <array>
#include <cstring>

#include "link/clock.h"
#include "link/meter_models.h"

namespace tessaro {

MeterLink::MeterLink(HidLibrary& library, Clock& clock, std::int32_t& deviceType)
    : library_(library), clock_(clock), deviceType_(deviceType) {}

MeterLink::~MeterLink() {
    CloseDevice();
}

int MeterLink::DiscoverDevices() {
    DeviceNames.clear();
    DeviceIndices.clear();
    const std::uint32_t count =
        library_.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::array<char, kHidStringChars> buffer{};
        std::u16string name;
        if (library_.HidDevice_GetHidString(i, kMeterVendorId, kMeterProductId, kHidStringProduct,
                                            buffer) == kHidSuccess) {
            // A library that fills the whole buffer without a terminator is cut at its end.
            name =
                WidenProductString(std::string_view(buffer.data(), buffer.size()), buffer.size());
        }
        if (IsAdmittedProduct(name)) {
            DeviceNames.push_back(std::move(name));
            DeviceIndices.push_back(static_cast<std::int32_t>(i));
        }
    }
    return 1;
}

int MeterLink::ConnectDevice(const SelectDeviceFn& selectDevice) {
    CloseDevice();
    Connected = 0;
    DeviceIndex = -1;
    DiscoverDevices();
    if (DeviceNames.empty())
        return 0;
    if (DeviceNames.size() == 1) {
        DeviceIndex = DeviceIndices[0];
        DeviceName = DeviceNames[0];
    } else {
        const int chosen = selectDevice ? selectDevice(DeviceNames) : -1;
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= DeviceNames.size())
            return 0;
        DeviceIndex = DeviceIndices[static_cast<std::size_t>(chosen)];
        DeviceName = DeviceNames[static_cast<std::size_t>(chosen)];
    }
    if (DeviceIndex == -1)
        return 0;
    if (const auto type = DeviceTypeOfProduct(DeviceName))
        deviceType_ = *type;
    Connected = 1;
    return 1;
}

int MeterLink::EnsureOpen() {
    if (DeviceOpen == 1)
        return 1;
    if (DeviceIndex < 0)
        return 0;
    HidHandle handle = kNoHidHandle;
    if (library_.HidDevice_Open(&handle, static_cast<std::uint32_t>(DeviceIndex), kMeterVendorId,
                                kMeterProductId) != kHidSuccess) {
        return 0;
    }
    DeviceHandle = handle;
    std::array<char, kHidStringChars> path{};
    if (library_.HidDevice_GetString(DeviceHandle, kHidStringPath, path) == kHidSuccess)
        DevicePath.assign(path.data(), strnlen(path.data(), path.size()));
    library_.HidDevice_SetTimeouts(DeviceHandle, kGetReportTimeoutMs, kSetReportTimeoutMs);
    clock_.SleepMs(kOpenSettleMs);
    DeviceOpen = 1;
    return 1;
}

void MeterLink::CloseDevice() {
    if (DeviceOpen == 1 && DeviceHandle != kNoHidHandle)
        library_.HidDevice_Close(DeviceHandle);
    DeviceOpen = 0;
    DeviceHandle = kNoHidHandle;
}

void MeterLink::Disconnect() {
    CloseDevice();
    Connected = 0;
    DeviceIndex = -1;
}

DeviceChangeAction MeterLink::OnDeviceChange(const DeviceEvent& event) {
    if (Connected != 1 || DevicePath.empty() || !SameDevicePath(event.path, DevicePath))
        return DeviceChangeAction::None;
    if (event.kind == DeviceEventKind::Arrival)
        return DeviceChangeAction::Reconnect;
    CloseDevice();
    return DeviceChangeAction::Closed;
}

bool SameDevicePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace tessaro
