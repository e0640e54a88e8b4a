#include <windows.h>

#include <dbt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/device_watcher.h"
#include "link/system_device_watcher_win.h"
#include "scripted_hid.h"

namespace tessaro {
namespace {

// The interface path of a HID collection as Windows spells it in its notifications; hidapi
// lists the same device in lower case.
constexpr char kMeterPathAnnounced[] =
    R"(\\?\HID#VID_1A2B&PID_3C4D#7&2F1E3D&0&0000#{4D1E55B2-F16F-11CF-88CB-001111000030})";
constexpr char kMeterPathListed[] =
    R"(\\?\hid#vid_1a2b&pid_3c4d#7&2f1e3d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
constexpr char kKeyboardPath[] =
    R"(\\?\HID#VID_046D&PID_C31C&MI_00#7&11AA&0&0000#{4D1E55B2-F16F-11CF-88CB-001111000030})";

constexpr GUID kHidClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// This program's watcher window (test programs running beside this one have theirs).
HWND OurWatcherWindow() {
    return ::FindWindowExW(HWND_MESSAGE, nullptr, kDeviceWatcherWindowClass,
                           DeviceWatcherWindowTitle().c_str());
}

// Sends the watcher's window what the system sends it when a HID interface comes or goes: the
// message Wine's own Plug and Play service would deliver if a device could be plugged in here.
void Announce(WPARAM what, const std::string& path, const GUID& interfaceClass = kHidClass) {
    const HWND window = OurWatcherWindow();
    ASSERT_NE(window, nullptr) << "no watcher window";
    std::vector<unsigned char> bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) +
                                     path.size() * sizeof(wchar_t));
    auto* notice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    notice->dbcc_size = static_cast<DWORD>(bytes.size());
    notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    notice->dbcc_classguid = interfaceClass;
    for (std::size_t i = 0; i < path.size(); ++i)
        notice->dbcc_name[i] = static_cast<wchar_t>(path[i]);
    notice->dbcc_name[path.size()] = L'\0';
    // SendMessage waits until the watcher's thread has handled it.
    EXPECT_EQ(::SendMessageW(window, WM_DEVICECHANGE, what, reinterpret_cast<LPARAM>(notice)),
              TRUE);
}

class SystemDeviceWatcherWin : public ::testing::Test {
protected:
    void SetUp() override {
        watcher_ = MakeSystemDeviceWatcher(hid_);
        ASSERT_NE(watcher_, nullptr) << "RegisterDeviceNotificationW failed under this system";
        EXPECT_EQ(watcher_->FileDescriptor(), -1);
        EXPECT_GT(watcher_->PollIntervalMs(), 0);
        EXPECT_EQ(watcher_->Poll(), std::vector<DeviceEvent>{});  // takes the list in
    }

    void Plug(bool in) {
        hid_.devices.clear();
        if (in)
            hid_.devices.push_back({"Sound Level Meter", kMeterPathListed});
    }

    test::ScriptedHid hid_;
    std::unique_ptr<DeviceWatcher> watcher_;
};

TEST_F(SystemDeviceWatcherWin, AnnouncedMetersArriveAndGoUnderTheNamesTheLibraryListsThemBy) {
    Plug(true);
    Announce(DBT_DEVICEARRIVAL, kMeterPathAnnounced);
    EXPECT_EQ(watcher_->Poll(),
              (std::vector<DeviceEvent>{{DeviceEventKind::Arrival, kMeterPathListed}}));
    EXPECT_EQ(watcher_->Poll(), std::vector<DeviceEvent>{});

    Plug(false);
    Announce(DBT_DEVICEREMOVECOMPLETE, kMeterPathAnnounced);
    EXPECT_EQ(watcher_->Poll(),
              (std::vector<DeviceEvent>{{DeviceEventKind::Removal, kMeterPathListed}}));
}

TEST_F(SystemDeviceWatcherWin, OtherDevicesAndOtherMessagesAreNoEvents) {
    Announce(DBT_DEVICEARRIVAL, kKeyboardPath);
    Announce(DBT_DEVICEQUERYREMOVE, kMeterPathAnnounced);
    Announce(DBT_DEVICEARRIVAL, kMeterPathAnnounced, GUID{0x1, 0x2, 0x3, {}});
    EXPECT_EQ(watcher_->Poll(), std::vector<DeviceEvent>{});
}

TEST_F(SystemDeviceWatcherWin, AMeterPluggedOutAndInBetweenTwoPollsIsBothGoneAndBack) {
    Plug(true);
    Announce(DBT_DEVICEARRIVAL, kMeterPathAnnounced);
    (void)watcher_->Poll();
    // The handle the program holds is stale after a re-plug even under the same path.
    Announce(DBT_DEVICEREMOVECOMPLETE, kMeterPathAnnounced);
    Announce(DBT_DEVICEARRIVAL, kMeterPathAnnounced);
    EXPECT_EQ(watcher_->Poll(),
              (std::vector<DeviceEvent>{{DeviceEventKind::Removal, kMeterPathListed},
                                        {DeviceEventKind::Arrival, kMeterPathListed}}));
}

TEST_F(SystemDeviceWatcherWin, WithoutANoticeAPollDoesNotListTheMeters) {
    const std::uint32_t before = hid_.stringQueries;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(watcher_->Poll(), std::vector<DeviceEvent>{});
    EXPECT_EQ(hid_.stringQueries, before);
    // A change whose own notice was lost still shows at the next poll that lists.
    Plug(true);
    Announce(DBT_DEVICEARRIVAL, kKeyboardPath);
    EXPECT_EQ(watcher_->Poll(),
              (std::vector<DeviceEvent>{{DeviceEventKind::Arrival, kMeterPathListed}}));
}

TEST(SystemDeviceWatcherWinLife, TwoWatchersComeAndGoOneAfterTheOther) {
    test::ScriptedHid hid;
    for (int i = 0; i < 3; ++i) {
        auto first = MakeSystemDeviceWatcher(hid);
        auto second = MakeSystemDeviceWatcher(hid);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    // Their windows went with them.
    EXPECT_EQ(OurWatcherWindow(), nullptr);
}

}  // namespace
}  // namespace tessaro
