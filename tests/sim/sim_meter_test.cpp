/*
 * Runs simulated meters against the host's own link and protocol code, on a clock that moves only
 * when a test advances it. MeterRig connects one meter, and its tests write parameters, let time
 * pass and compare the status and the records read back, once for each of the two device types.
 * The remaining tests draw values from the sample generator directly, and follow unplugging and
 * replugging through the watchers and through a handle opened before it.
 */
#include "sim/sim_meter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "../support/tz_guard.h"
#include "link/clock.h"
#include "link/device_watcher.h"
#include "link/meter_link.h"
#include "model/device_time.h"
#include "model/test_ctrl.h"
#include "protocol/meter_protocol.h"
#include "sim/sample_generator.h"
#include "sim/sim_hid_library.h"

namespace tessaro::sim {
namespace {

// One fresh meter (no stored recording) behind the link and the exchanges.
class MeterRig : public testing::TestWithParam<std::int32_t> {
protected:
    void SetUp() override {
        // The zone is fixed before the meter is made, so that times converted on either side do
        // not depend on the machine running the test.
        tz.emplace("UTC0");
        SimMeterConfig config = DefaultMeterConfig(GetParam(), 0);
        meter = &hid.AddMeter(config);
        // The meter has to be in the library by now, or the link would find nothing to connect to.
        ASSERT_TRUE(link.ConnectDevice(nullptr));
    }
    // Start mode 1 begins recording with the write, 0 waits for the button. Interval 2 with unit 0
    // means a sample every 2 seconds.
    MeterParam NewParams(std::uint8_t startMode) {
        MeterParam p;
        p.SetAddress(7);
        p.SetSerialNumber("AB12345678");
        p.SetTestName(u"Line 3 \u00e9");
        p.SetTotalRecords(50);
        p.SetIntervalValue(2);
        p.SetIntervalUnit(0);
        p.SetWorkLed(5);
        if (GetParam() == 6) {
            p.SetNoiseAlarmLow(450);
            p.SetNoiseAlarmHigh(600);
            p.SetNoiseLevel(1);
        } else {
            p.SetLuxAlarmLow(1000);
            // 70000 does not fit in 16 bits, so a field cut short on the way would not read back
            // equal.
            p.SetLuxAlarmHigh(70000);
            p.SetLuxUnit(1);
        }
        p.SetAlarmMode(2);
        p.SetStartMode(startMode);
        return p;
    }

    // The order of these members matters: the link is built from the library, clock and device
    // type above it, and the protocol from the link, so each must exist first and go last.
    std::optional<test::TzGuard> tz;  // put back when the test ends
    ManualClock clock{1700000000};
    SimHidLibrary hid{clock};
    SimMeter* meter = nullptr;
    std::int32_t deviceType = 0;
    MeterLink link{hid, clock, deviceType};
    CTestCtrl testCtrl;
    MeterProtocol protocol{link, testCtrl};
};

TEST_P(MeterRig, WrittenParametersReadBackAndStartTheRecording) {
    MeterParam written = NewParams(1);
    ASSERT_TRUE(protocol.WriteParams(written));
    // Both the host's conversion tables and the meter's own field layout agree on every field.
    EXPECT_EQ(meter->SetParam(), written);
    MeterParam set1;
    ASSERT_TRUE(protocol.ReadParams(MeterProtocol::kReadSetParam, set1));
    EXPECT_EQ(set1, written);

    // 21 s hold ten whole intervals; the odd second keeps the check away from the edge, where an
    // eleventh sample would be due at 22 s.
    clock.Advance(21000);  // ten samples at 2 s
    ASSERT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(testCtrl.Status.ParamFlags(), 3);
    EXPECT_EQ(testCtrl.Status.Recording(), 1);
    EXPECT_EQ(testCtrl.Status.RecordCount(), 10);
    EXPECT_EQ(testCtrl.Status.DeviceTime(), ToDeviceTime(clock.Now()));

    MeterParam set2;
    ASSERT_TRUE(protocol.ReadParams(MeterProtocol::kStopAndReadRecordParam, set2));
    EXPECT_EQ(set2.TestRecords(), 10);
    EXPECT_EQ(set2.TestName(), written.TestName());
    EXPECT_EQ(set2.StartTime(), written.SettingTime());
    // Another 10 s would add five samples if the read above had not stopped the recording.
    clock.Advance(10000);
    ASSERT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(testCtrl.Status.Recording(), 0);
    EXPECT_EQ(testCtrl.Status.RecordCount(), 10);
}

TEST_P(MeterRig, ManualStartWaitsForTheButtonAndStopsAtTotalRecords) {
    MeterParam written = NewParams(0);
    ASSERT_TRUE(protocol.WriteParams(written));
    // Long enough for five samples, had the write alone started the recording.
    clock.Advance(10000);
    ASSERT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(testCtrl.Status.ParamFlags(), 1);
    EXPECT_EQ(testCtrl.Status.Recording(), 0);

    meter->PressButton();
    // 1000 s would be 500 samples at 2 s, so only the limit of 50 set in NewParams can end the
    // recording.
    clock.Advance(1000000);
    ASSERT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(testCtrl.Status.Recording(), 0);
    EXPECT_EQ(testCtrl.Status.RecordCount(), 50);
}

TEST_P(MeterRig, SetClockMovesTheMetersTime) {
    clock.Advance(5000);
    ASSERT_TRUE(protocol.SetClock(0));
    EXPECT_EQ(meter->DeviceTime(), ToDeviceTime(clock.Now()));
    // The second check shows that the meter's time runs on from the value set instead of standing
    // still.
    clock.Advance(60000);
    EXPECT_EQ(meter->DeviceTime(), ToDeviceTime(clock.Now()));
}

INSTANTIATE_TEST_SUITE_P(BothMeters, MeterRig, testing::Values(6, 7));

TEST(SampleGenerator, SoundWandersBetween40And70WithLouderEvents) {
    SampleGenerator generator(6, 5);
    int inBand = 0;
    int loud = 0;
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t tenths = generator.Next(0, 1);
        ASSERT_GE(tenths, 300u);
        ASSERT_LE(tenths, 1300u);
        // The comparison adds 0 or 1. In tenths, 390 to 710 is the band of 40 to 70 with one unit
        // of slack on both sides; 4000 of the 5000 samples must be exceeded.
        inBand += tenths >= 390 && tenths <= 710;
        loud += tenths > 750;
    }
    EXPECT_GT(inBand, count * 8 / 10);
    EXPECT_GT(loud, 10);
}

TEST(SampleGenerator, LightFollowsTheDay) {
    SampleGenerator generator(7, 5);
    double night = 0;
    double noon = 0;
    for (std::uint32_t day = 0; day < 20; ++day) {
        // The whole-number division cuts the time back to midnight UTC: 1700000000 / 86400 is
        // 19675, which gives 1699920000. Samples are then taken at 03:00 and 12:30 of 20 days, and
        // their averages compared.
        const std::uint32_t midnight = 1700000000 / 86400 * 86400 + day * 86400;
        night += generator.Next(midnight + 3 * 3600, 3600);
        noon += generator.Next(midnight + 12 * 3600 + 1800, 3600);
    }
    EXPECT_LT(night / 20, 20.0);
    EXPECT_GT(noon / 20, 400.0);
}

TEST(SimHidLibrary, WatchersSeeUnplugAndReplugByPath) {
    ManualClock clock;
    auto hid = MakeSimulatedMeters(SimMeterSet::Both, {0, 60, 1}, &clock);
    auto events = hid->MakeWatcher();
    PollingDeviceWatcher polling(*hid);
    EXPECT_TRUE(polling.Poll().empty());  // the first poll takes the list in

    // The path is copied while the meter is plugged in, as the events name the meter by it.
    const std::string path = hid->Meter(0).Config().path;
    hid->Unplug(0);
    EXPECT_EQ(hid->HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    const std::vector<DeviceEvent> removal{{DeviceEventKind::Removal, path}};
    EXPECT_EQ(events->Poll(), removal);
    EXPECT_EQ(polling.Poll(), removal);

    hid->Replug(0);
    const std::vector<DeviceEvent> arrival{{DeviceEventKind::Arrival, path}};
    EXPECT_EQ(events->Poll(), arrival);
    EXPECT_EQ(polling.Poll(), arrival);
    // An event is handed out once; a further poll does not repeat it.
    EXPECT_TRUE(events->Poll().empty());
}

TEST(SimHidLibrary, OldHandlesStayDeadAfterReplug) {
    ManualClock clock;
    auto hid = MakeSimulatedMeters(SimMeterSet::Sound, {}, &clock);
    HidHandle handle = kNoHidHandle;
    ASSERT_EQ(hid->HidDevice_Open(&handle, 0, kMeterVendorId, kMeterProductId), kHidSuccess);
    hid->Unplug(0);
    hid->Replug(0);
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 5;
    EXPECT_NE(hid->HidDevice_GetInputReport_Control(handle, report), kHidSuccess);
    // A dead handle still counts as open until it is closed, so its owner has to close it even
    // though its reports fail.
    EXPECT_TRUE(hid->HidDevice_IsOpened(handle));
    EXPECT_EQ(hid->HidDevice_Close(handle), kHidSuccess);
    EXPECT_EQ(hid->OpenHandles(), 0u);
}

}  // namespace
}  // namespace tessaro::sim
