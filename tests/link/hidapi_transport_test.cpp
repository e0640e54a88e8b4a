#include "link/hidapi_transport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "link/device_watcher.h"
#include "link/hid_library.h"

namespace tessaro {
namespace {

// No meter is attached where the tests run: the backend must say so cleanly.
TEST(HidapiTransport, WithoutAMeterEverythingFailsCleanly) {
    HidLibrary hid(std::make_unique<HidapiTransport>());
    // The count serves as the index below: it is one past the last device, so with none attached
    // index 0 is asked for.
    const std::uint32_t count = hid.HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId);
    std::array<char, kHidStringChars> text{};
    EXPECT_NE(
        hid.HidDevice_GetHidString(count, kMeterVendorId, kMeterProductId, kHidStringProduct, text),
        kHidSuccess);
    HidHandle handle = kNoHidHandle;
    EXPECT_NE(hid.HidDevice_Open(&handle, count, kMeterVendorId, kMeterProductId), kHidSuccess);
    EXPECT_EQ(handle, kNoHidHandle);
    // The open above failed, so this library has given out no handle and 7 is unknown to it.
    EXPECT_FALSE(hid.HidDevice_IsOpened(7));
    std::array<std::uint8_t, 64> report{5};
    EXPECT_NE(hid.HidDevice_GetInputReport_Control(7, report), kHidSuccess);
    EXPECT_NE(hid.HidDevice_SetOutputReport_Interrupt(7, report), kHidSuccess);
    EXPECT_EQ(hid.HidDevice_GetInputReportBufferLength(7), 0);
}

TEST(SystemDeviceWatcher, PollNeverBlocks) {
    HidLibrary hid(std::make_unique<HidapiTransport>());
    auto watcher = MakeSystemDeviceWatcher(hid);
    if (!watcher)
        GTEST_SKIP() << "no device notifications here";
    // udev hands a descriptor to watch; Windows' notifications arrive on a thread of their own.
    EXPECT_TRUE(watcher->FileDescriptor() >= 0 || watcher->PollIntervalMs() > 0);
    (void)watcher->Poll();
    (void)watcher->Poll();
}

}  // namespace
}  // namespace tessaro
