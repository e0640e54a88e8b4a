/*
 * Drives HidLibrary over a scripted transport to pin down how long a handle lives and what it
 * answers. A handle from HidDevice_Open keeps the strings and report lengths of its device until
 * HidDevice_Close, after which each call on it fails or gives zero. Strings can also be read by
 * device index without opening anything. The transport counts closes, which shows when a device is
 * really let go.
 */
#include "link/hid_library.h"

#include <gtest/gtest.h>

#include <array>

#include "scripted_hid.h"

namespace tessaro {
namespace {

using test::ScriptedTransport;

// What a handle answers comes from its device as it was opened, and ends with the handle.
TEST(HidLibrary, HandleAnswersFromItsOpenDeviceUntilClosed) {
    // Declared before the library so that it is destroyed after it: a device counts its own close
    // in the transport when it goes.
    ScriptedTransport transport;
    transport.devices = {{"RXA one", "/dev/hidraw4"}};
    // The two lengths differ so that input and output cannot be mixed up unnoticed.
    transport.inputLength = 65;
    transport.outputLength = 33;
    HidLibrary library(transport);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(library.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    transport.devices.clear();  // the device goes; the handle stays until it is closed

    std::array<char, kHidStringChars> text{};
    EXPECT_EQ(library.HidDevice_GetString(handle, kHidStringPath, text), kHidSuccess);
    EXPECT_STREQ(text.data(), "/dev/hidraw4");
    EXPECT_EQ(library.HidDevice_GetString(handle, kHidStringProduct, text), kHidSuccess);
    EXPECT_STREQ(text.data(), "RXA one");
    EXPECT_NE(library.HidDevice_GetString(handle, 9, text), kHidSuccess);
    EXPECT_TRUE(library.HidDevice_IsOpened(handle));
    EXPECT_EQ(library.HidDevice_GetInputReportBufferLength(handle), 65);
    EXPECT_EQ(library.HidDevice_GetOutputReportBufferLength(handle), 33);

    EXPECT_EQ(library.HidDevice_Close(handle), kHidSuccess);
    EXPECT_EQ(transport.closes, 1);
    EXPECT_FALSE(library.HidDevice_IsOpened(handle));
    EXPECT_NE(library.HidDevice_GetString(handle, kHidStringPath, text), kHidSuccess);
    EXPECT_EQ(library.HidDevice_GetInputReportBufferLength(handle), 0);
    std::array<std::uint8_t, 8> report{5};
    EXPECT_NE(library.HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    EXPECT_NE(library.HidDevice_Close(handle), kHidSuccess);
    // The second close failed without reaching a device, so the count stays at 1.
    EXPECT_EQ(transport.closes, 1);
}

TEST(HidLibrary, StringsByIndexAndUnknownStringTypes) {
    ScriptedTransport transport;
    transport.devices = {{"RXB two", "/p"}};
    HidLibrary library(transport);
    // Room for three characters and the terminator, so "RXB two" comes back as "RXB".
    std::array<char, 4> cut{};
    EXPECT_EQ(
        library.HidDevice_GetHidString(0, kMeterVendorId, kMeterProductId, kHidStringProduct, cut),
        kHidSuccess);
    EXPECT_STREQ(cut.data(), "RXB");  // cut to fit, zero-terminated
    EXPECT_NE(library.HidDevice_GetHidString(0, kMeterVendorId, kMeterProductId, 2, cut),
              kHidSuccess);
    // The string type is a known one here, so the failure comes from the index: with one device
    // listed, only index 0 exists.
    EXPECT_NE(
        library.HidDevice_GetHidString(1, kMeterVendorId, kMeterProductId, kHidStringPath, cut),
        kHidSuccess);
}

TEST(HidLibrary, HandlesLeftOpenAreClosedWithTheLibrary) {
    ScriptedTransport transport;
    transport.devices = {{"RXA", "/a"}};
    {
        // The inner scope ends the library while the transport lives on, so the close made by its
        // destructor can still be counted.
        HidLibrary library(transport);
        HidHandle handle = kNoHidHandle;
        ASSERT_EQ(library.HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    }
    EXPECT_EQ(transport.closes, 1);
}

}  // namespace
}  // namespace tessaro
