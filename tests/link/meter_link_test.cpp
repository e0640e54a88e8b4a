/*
 * Checks how a meter link finds, chooses, opens, loses and regains a meter, over a scripted device
 * list and a clock that counts the time slept. A test sets the list, calls the link, then reads
 * the link's state and what the library recorded, such as opened indices, closes and string
 * queries. Connecting only chooses a meter; EnsureOpen opens it later and may be called again.
 * Being connected and being open are therefore separate states: closing keeps the choice, while a
 * cancelled choice drops both.
 */
#include "link/meter_link.h"

#include <gtest/gtest.h>

#include "link/clock.h"
#include "link/device_watcher.h"
#include "scripted_hid.h"

namespace tessaro {
namespace {

using test::ScriptedHid;

// The link is built from the three members declared before it, and members are initialised in
// declaration order, so it must stay last.
class MeterLinkTest : public testing::Test {
protected:
    ScriptedHid hid;
    ManualClock clock;
    std::int32_t deviceType = kDeviceTypeAtStart;
    MeterLink link{hid, clock, deviceType};

    static constexpr std::int32_t kDeviceTypeAtStart = 7;
};

// A product name has to begin with RXA or RXB: "Meter RXB" has the letters further in and is left
// out, as is the last entry, whose third field is set. The indices 1, 3 and 4 are places in the
// library's full list, not among the admitted names.
TEST_F(MeterLinkTest, DiscoveryAdmitsOnlySoundAndLightMetersInOrder) {
    hid.devices = {{"RXD-1", "/p0"},     {"RXA Sound", "/p1"}, {"Meter RXB", "/p2"},
                   {"RXB Light", "/p3"}, {"RXBN", "/p4"},      {"RXA broken", "/p5", true}};
    EXPECT_EQ(link.DiscoverDevices(), 3u);
    EXPECT_EQ(link.DeviceNames(),
              (std::vector<std::u16string>{u"RXA Sound", u"RXB Light", u"RXBN"}));
    EXPECT_EQ(link.DeviceIndices(), (std::vector<std::int32_t>{1, 3, 4}));

    hid.devices.clear();
    EXPECT_EQ(link.DiscoverDevices(), 0u);
    EXPECT_TRUE(link.DeviceNames().empty());
    EXPECT_TRUE(link.DeviceIndices().empty());
}

TEST_F(MeterLinkTest, ConnectWithOneMeterSetsDeviceTypeWithoutOpening) {
    hid.devices = {{"RXA-10", "/dev/hidraw3"}};
    EXPECT_TRUE(link.ConnectDevice(nullptr));
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_EQ(link.DeviceIndex(), 0);
    EXPECT_EQ(link.DeviceName(), u"RXA-10");
    EXPECT_EQ(link.DeviceType(), 6);
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_TRUE(hid.openedIndices.empty());
}

TEST_F(MeterLinkTest, ConnectWithSeveralMetersAsksAndTakesTheChoice) {
    hid.devices = {{"RXA one", "/a"}, {"xyz", "/x"}, {"RXB two", "/b"}};
    std::vector<std::u16string> offered;
    EXPECT_TRUE(link.ConnectDevice([&](const std::vector<std::u16string>& names) {
        offered = names;
        // The answer is a place among the offered names: 1 is RXB two, which the library lists at
        // 2 because xyz was not offered.
        return 1;
    }));
    EXPECT_EQ(offered, (std::vector<std::u16string>{u"RXA one", u"RXB two"}));
    EXPECT_EQ(link.DeviceIndex(), 2);
    EXPECT_EQ(link.DeviceType(), 7);
}

TEST_F(MeterLinkTest, CancelledOrEmptyConnectEndsWithNoDevice) {
    hid.devices = {{"RXA one", "/a"}, {"RXB two", "/b"}};
    ASSERT_TRUE(link.ConnectDevice([](const auto&) { return 0; }));
    ASSERT_TRUE(link.EnsureOpen());

    // A negative answer cancels, and it also gives up the meter that was open: the one close
    // counted below is that of the first choice.
    EXPECT_FALSE(link.ConnectDevice([](const auto&) { return -1; }));
    EXPECT_EQ(link.Connected(), 0);
    EXPECT_EQ(link.DeviceIndex(), -1);
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_EQ(hid.closes, 1);

    hid.devices.clear();
    EXPECT_FALSE(link.ConnectDevice(nullptr));
    EXPECT_EQ(link.DeviceType(), 6);  // the type of the last identified meter stays
}

TEST_F(MeterLinkTest, EnsureOpenReadsPathSetsTimeoutsAndWaits300ms) {
    hid.devices = {{"RXB", "/dev/hidraw7"}};
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    EXPECT_TRUE(link.EnsureOpen());
    EXPECT_EQ(link.DeviceOpen(), 1);
    EXPECT_EQ(link.DevicePath(), "/dev/hidraw7");
    EXPECT_EQ(hid.timeouts, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1000}}));
    EXPECT_EQ(clock.SleptMs(), 300u);
    // Already open: nothing more.
    EXPECT_TRUE(link.EnsureOpen());
    EXPECT_EQ(hid.openedIndices.size(), 1u);
    EXPECT_EQ(clock.SleptMs(), 300u);
}

TEST_F(MeterLinkTest, FailureCloseThenReopenBySameIndex) {
    hid.devices = {{"xyz", "/x"}, {"RXA", "/a"}};
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    ASSERT_TRUE(link.EnsureOpen());
    link.CloseDevice();
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_EQ(link.DeviceHandle(), kNoHidHandle);
    EXPECT_EQ(link.Connected(), 1);

    hid.pathFails = true;  // the old path stays when it cannot be read
    ASSERT_TRUE(link.EnsureOpen());
    // Both opens used 1, the library's index of RXA behind xyz; the two waits of 300 ms add up to
    // 600 below.
    EXPECT_EQ(hid.openedIndices, (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(link.DevicePath(), "/a");
    EXPECT_EQ(clock.SleptMs(), 600u);
}

TEST_F(MeterLinkTest, OpenFailureLeavesLinkClosed) {
    hid.devices = {{"RXA", "/a"}};
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    hid.openFails = true;
    EXPECT_FALSE(link.EnsureOpen());
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_EQ(clock.SleptMs(), 0u);
}

TEST_F(MeterLinkTest, DeviceChangeMatchesPathCaseInsensitively) {
    hid.devices = {{"RXA", "\\\\?\\HID#VID_10C4&PID_82CD#7&1a2b"}};
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    ASSERT_TRUE(link.EnsureOpen());

    // The event spells the path in other letter case than the list does. The link closes but stays
    // connected, which lets the later arrival of the same path answer Reconnect.
    EXPECT_EQ(
        link.OnDeviceChange({DeviceEventKind::Removal, "\\\\?\\hid#vid_10c4&pid_82cd#7&1A2B"}),
        DeviceChangeAction::Closed);
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_EQ(link.Connected(), 1);

    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Arrival, "/other"}), DeviceChangeAction::None);
    EXPECT_EQ(
        link.OnDeviceChange({DeviceEventKind::Arrival, "\\\\?\\HID#VID_10C4&PID_82CD#7&1A2B"}),
        DeviceChangeAction::Reconnect);

    // After a disconnect no meter is chosen, so the path that answered Reconnect a moment ago now
    // means nothing.
    link.Disconnect();
    EXPECT_EQ(
        link.OnDeviceChange({DeviceEventKind::Arrival, "\\\\?\\HID#VID_10C4&PID_82CD#7&1a2b"}),
        DeviceChangeAction::None);
    EXPECT_EQ(link.DeviceIndex(), -1);
}

// Unplugging the chosen meter moves the next one up to its index: the link must not open it.
TEST_F(MeterLinkTest, ReopenFindsTheChosenMeterByPathNeverTheOneAtItsOldIndex) {
    hid.devices = {{"RXA Sound", "/s"}, {"RXB Light", "/l"}};
    ASSERT_TRUE(link.ConnectDevice([](const auto&) { return 0; }));
    ASSERT_TRUE(link.EnsureOpen());
    link.CloseDevice();  // a failed exchange

    hid.devices.erase(hid.devices.begin());  // the sound meter is pulled out
    // The light meter now sits at index 0, where the sound meter was. Nothing is opened, and path,
    // type and connection stay, so the chosen meter can still be recognised when it returns.
    EXPECT_FALSE(link.EnsureOpen());
    EXPECT_EQ(hid.openedIndices, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(link.DevicePath(), "/s");
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_EQ(link.DeviceType(), 6);

    hid.devices.push_back({"RXA Sound", "/s"});  // back, now listed second
    ASSERT_TRUE(link.EnsureOpen());
    EXPECT_EQ(hid.openedIndices, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(link.DeviceIndex(), 1);
}

TEST_F(MeterLinkTest, APathHandedToAnotherModelIsNotTheChosenMeter) {
    hid.devices = {{"RXA Sound", "/dev/hidraw0"}};
    ASSERT_TRUE(link.ConnectDevice(nullptr));
    // Unplugged, and the node number is given to a light meter plugged in meanwhile.
    hid.devices = {{"RXB Light", "/dev/hidraw0"}};
    // The path matches but the product does not, and the listing alone shows it: the device is
    // refused before any open.
    EXPECT_FALSE(link.EnsureOpen());
    EXPECT_TRUE(hid.openedIndices.empty());
}

TEST_F(MeterLinkTest, ADeviceThatChangedBetweenLookupAndOpenIsClosedAgain) {
    // The transport lists one path but opens a device that tells another.
    struct Swapping : test::ScriptedTransport {
        // Changes the path after the lookup has matched /a and just before the base class opens
        // the device, so the mismatch shows only on the opened device.
        std::unique_ptr<HidDevice> Open(std::uint32_t index, HidIds ids) override {
            devices[index].path = "/other";
            return ScriptedTransport::Open(index, ids);
        }
    };
    HidLibraryOn<Swapping> swapping;
    MeterLink other(swapping, clock, deviceType);
    swapping.devices = {{"RXA", "/a"}};
    ASSERT_TRUE(other.ConnectDevice(nullptr));
    EXPECT_FALSE(other.EnsureOpen());
    EXPECT_EQ(other.DeviceOpen(), 0);
    // The wrong device was really opened, so it has to be closed again; the remembered path stays
    // /a.
    EXPECT_EQ(swapping.closes, 1);
    EXPECT_EQ(other.DevicePath(), "/a");
}

TEST_F(MeterLinkTest, DiscoveryIsBoundedWhateverTheCountClaims) {
    hid.devices = {{"RXA", "/a"}};
    // The largest 32-bit count with one device behind it: a loop that ran to it would ask over
    // four billion times.
    hid.claimedCount = 4294967295u;
    EXPECT_EQ(link.DiscoverDevices(), 1u);
    EXPECT_EQ(link.DeviceNames().size(), 1u);
    // A product and a path for each device looked at, and no more than the bound.
    EXPECT_LE(hid.stringQueries, 2 * MeterLink::kMaxDevices);

    // The watcher that lists the devices keeps to the same bound.
    hid.stringQueries = 0;
    PollingDeviceWatcher watcher(hid);
    EXPECT_TRUE(watcher.Poll().empty());
    EXPECT_LE(hid.stringQueries, kMostHidDevices);
}

TEST_F(MeterLinkTest, ArrivalUnderAnotherPathIsAskedAboutOnlyForTheSameModelWhileOursIsAway) {
    hid.devices = {{"RXA Sound", "/dev/hidraw0"}, {"RXB Light", "/dev/hidraw1"}};
    ASSERT_TRUE(link.ConnectDevice([](const auto&) { return 0; }));
    const DeviceEvent newPath{DeviceEventKind::Arrival, "/dev/hidraw2"};

    // Without a serial number to compare, nothing can be recognised.
    hid.devices = {{"RXB Light", "/dev/hidraw1"}, {"RXA Sound", "/dev/hidraw2"}};
    EXPECT_EQ(link.OnDeviceChange(newPath), DeviceChangeAction::None);

    link.RememberSerial("SND1");
    // Same product, new path, own path missing: still only a maybe, because meters of one model
    // can share a product name.
    EXPECT_EQ(link.OnDeviceChange(newPath), DeviceChangeAction::MaybeReturned);
    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Arrival, "/dev/hidraw1"}),
              DeviceChangeAction::None);  // another model
    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Removal, "/dev/hidraw2"}),
              DeviceChangeAction::None);

    // While ours is still attached, another arrival is not ours.
    hid.devices = {{"RXA Sound", "/dev/hidraw0"}, {"RXA Sound", "/dev/hidraw2"}};
    EXPECT_EQ(link.OnDeviceChange(newPath), DeviceChangeAction::None);

    // Takes the new path as that of the chosen meter; the next open then finds it at index 1.
    link.MoveTo("/dev/hidraw2");
    ASSERT_TRUE(link.EnsureOpen());
    EXPECT_EQ(link.DeviceIndex(), 1);
}

}  // namespace
}  // namespace tessaro
