// The program talks only to the meter the user chose: when it is unplugged, the meter that moves
// up to its index is never reached, over the in-process meters and over the socket transport.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../support/recording_ui.h"
#include "../support/socket_bench.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "model/device_type.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "sim/hid_socket_server.h"
#include "sim/sim_hid_library.h"

namespace tessaro {
namespace {

using test::Bench;
using test::RecordingUi;

// Positions of the two meters in the simulated library. They keep naming the same meter after an
// unplug, while the index in the link's own listing can change.
constexpr std::size_t kSound = 0;
constexpr std::size_t kLight = 1;

// What the untouched meter holds, to compare before and after.
struct MeterState {
    MeterParam setParam;
    MeterParam recordParam;
    std::uint8_t flags = 0;
    bool recording = false;
    std::vector<std::uint8_t> samples;
    std::uint32_t deviceTime = 0;
    std::uint16_t clockAux = 0;

    // The braces fill the members in the order they are declared, so a new field has to be added
    // at the same place in both lists.
    static MeterState Of(sim::SimMeter& meter) {
        return {meter.SetParam(),    meter.RecordParam(), meter.ParamFlags(), meter.Recording(),
                meter.SampleBytes(), meter.DeviceTime(),  meter.ClockAux()};
    }
    // The defaulted comparison covers every member, so a field added to the struct takes part in
    // the before and after check without further code.
    friend bool operator==(const MeterState&, const MeterState&) = default;
};

// The bool parameter picks the transport under the bench: false for the in-process meters, true
// for the socket. The tests are the same for both.
class ChosenMeterTest : public testing::TestWithParam<bool> {
protected:
    // Chooses the sound meter among those listed and reads its parameters, so each test starts
    // with a made choice and a filled testCtrl.SetParam.
    void SetUp() override {
        ASSERT_TRUE(bench.Ready());
        ASSERT_TRUE(link.ConnectDevice([](const auto&) { return static_cast<int>(kSound); }));
        ASSERT_EQ(session.DeviceType(), kDeviceTypeSound);
        ASSERT_TRUE(workflows.OnReadParams().Done());
    }

    // The order of these members matters: the session is built from the bench's library and clock
    // and the ui, and the references below bind to parts of the session. Destruction runs the
    // other way, so the session goes before what it uses.
    Bench bench{GetParam()};
    RecordingUi ui;
    InstrumentSession session{bench.Library(), bench.GetClock(), ui};
    CTestCtrl& testCtrl = session.TestCtrl();
    MeterLink& link = session.Link();
    MeterProtocol& protocol = session.Protocol();
    CommandWorkflows& workflows = session.Workflows();
};

// With the sound meter gone, the light meter is the one a stale index 0 would reach. Each command
// must fail with its own warning and leave the light meter exactly as it was.
TEST_P(ChosenMeterTest, UnpluggedMeterIsNotReplacedByTheOneAtItsIndex) {
    // The state is taken before the unplug and before any command, so whatever a command changes
    // on the light meter shows up in the comparison at the end.
    const MeterState light =
        bench.WithMeters([](sim::SimHidLibrary& m) { return MeterState::Of(m.Meter(kLight)); });
    bench.WithMeters([](sim::SimHidLibrary& m) { m.Unplug(kSound); });

    struct Case {
        const char* command;
        std::function<CommandResult(CommandWorkflows&)> run;
        CommandResult expected;
    };
    // Collects over the whole run whether a transfer ever returned bytes; with the chosen meter
    // unplugged they could only have come from the wrong one.
    bool transferred = false;
    const Case cases[] = {
        {"Refresh",
         [](CommandWorkflows& w) { return w.OnRefreshQuery(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kStatusFailed}},
        {"Read Parameters",
         [](CommandWorkflows& w) { return w.OnReadParams(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kStatusFailed}},
        {"Set Time",
         [](CommandWorkflows& w) { return w.OnSetTime(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kTimeFailed}},
        {"Stop Recording",
         [](CommandWorkflows& w) { return w.OnStopRecording(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kStatusFailed}},
        {"Data Download",
         [](CommandWorkflows& w) { return w.OnDownload(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kStatusFailed}},
        {"the transfer",
         [&](CommandWorkflows& w) {
             // The transfer is called directly, without an accepted OnDownload before it, so it
             // has to notice the absent meter by itself. It reports ReadFailed where the other
             // commands report StatusFailed.
             const Download download = w.OnRecvTestData();
             transferred = transferred || !download.fileBytes.empty();
             return download.result;
         },
         {CommandOutcome::ReadFailed, CommandWorkflows::kDownloadFailed}},
        {"Set Parameters",
         [](CommandWorkflows& w) { return w.OnSetParams(); },
         {CommandOutcome::StatusFailed, CommandWorkflows::kStatusFailed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each case, so the comparison below demands exactly one warning, that of the
        // command just run.
        ui.warnings.clear();
        EXPECT_EQ(c.run(workflows), c.expected);
        // Said, not silent.
        EXPECT_EQ(ui.warnings, (std::vector<std::string>{std::string(c.expected.message)}));
        // Connected stays 1 while DeviceOpen is 0: the choice of meter outlives the failed
        // command, but no device is held open.
        EXPECT_EQ(link.Connected(), 1);
        EXPECT_EQ(link.DeviceOpen(), 0);
    }
    // Below the commands too: a write that would start a recording never goes out.
    MeterParam block = testCtrl.SetParam;
    // The block is a copy of what SetUp read from the sound meter. Calling the protocol directly
    // shows that the refusal does not depend on the checks in the workflows.
    EXPECT_FALSE(protocol.WriteParams(block));
    EXPECT_FALSE(protocol.SetClock());
    EXPECT_FALSE(transferred);
    EXPECT_EQ(session.DeviceType(), kDeviceTypeSound);

    const MeterState after =
        bench.WithMeters([](sim::SimHidLibrary& m) { return MeterState::Of(m.Meter(kLight)); });
    EXPECT_TRUE(after == light) << "the light meter was talked to";
}

// Covers a return under the same path: nobody chooses again, and the next command works on the
// meter that was chosen at the start.
TEST_P(ChosenMeterTest, ResumesWhenTheChosenMeterComesBack) {
    bench.WithMeters([](sim::SimHidLibrary& m) { m.Unplug(kSound); });
    EXPECT_FALSE(workflows.OnRefreshQuery().Done());
    // -1 means the chosen meter is not listed, although the light meter still is.
    EXPECT_EQ(link.FindChosenMeter(), -1);

    // Plugged in again, it is found wherever it is listed now.
    bench.WithMeters([](sim::SimHidLibrary& m) { m.Replug(kSound); });
    EXPECT_EQ(link.FindChosenMeter(), 0);
    ui.warnings.clear();
    ASSERT_TRUE(workflows.OnReadParams().Done());
    EXPECT_TRUE(ui.warnings.empty());
    // The serial number is read from the simulated meter itself, not through the link, so the
    // comparison shows which meter really answered.
    const std::string serial = bench.WithMeters(
        [](sim::SimHidLibrary& m) { return m.Meter(kSound).SetParam().SerialNumber(); });
    EXPECT_EQ(testCtrl.SetParam.SerialNumber(), serial);
    EXPECT_EQ(link.DeviceIndex(), 0);
}

// A changed path is settled in two steps: OnDeviceChange reports a possible return, then
// ConfirmReturnAt accepts or refuses it. Until it accepts, the link keeps the old path and
// commands go on failing.
TEST_P(ChosenMeterTest, ReturnUnderAnotherPathIsTakenOnlyWithTheSameSerialNumber) {
    // The configuration is copied out while the meter is unplugged, to serve as the pattern for
    // the two meters added later.
    const sim::SimMeterConfig sound = bench.WithMeters([](sim::SimHidLibrary& m) {
        m.Unplug(kSound);
        return m.Meter(kSound).Config();
    });
    // The serial number known from the first connection is what a returning meter is compared
    // with, so the test needs it to be present.
    ASSERT_FALSE(link.DeviceSerial().empty());
    ASSERT_EQ(link.OnDeviceChange({DeviceEventKind::Removal, sound.path}),
              DeviceChangeAction::Closed);

    // Another sound meter arrives: the same model, another serial number.
    sim::SimMeterConfig other = sound;
    // Only the path and the serial number change, so the serial number is the one thing that can
    // give this meter away as a different one.
    other.path = "sim:/meter/9/sound";
    other.serialNumber = "SND9999999";
    bench.WithMeters([&](sim::SimHidLibrary& m) { m.AddMeter(other); });
    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Arrival, other.path}),
              DeviceChangeAction::MaybeReturned);
    EXPECT_FALSE(protocol.ConfirmReturnAt(other.path));
    EXPECT_EQ(link.DevicePath(), sound.path);
    EXPECT_FALSE(workflows.OnRefreshQuery().Done());

    // A light meter arriving is not even asked.
    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Arrival, "sim:/meter/1/light"}),
              DeviceChangeAction::None);

    // Ours, re-plugged under a new path.
    sim::SimMeterConfig same = sound;
    // Only the path changes here; the serial number is still the one of the chosen meter.
    same.path = "sim:/meter/7/sound";
    bench.WithMeters([&](sim::SimHidLibrary& m) { m.AddMeter(same); });
    EXPECT_EQ(link.OnDeviceChange({DeviceEventKind::Arrival, same.path}),
              DeviceChangeAction::MaybeReturned);
    EXPECT_TRUE(protocol.ConfirmReturnAt(same.path));
    // Once confirmed, the new path replaces the old one, and the refresh that follows goes to the
    // meter there.
    EXPECT_EQ(link.DevicePath(), same.path);
    EXPECT_TRUE(workflows.OnRefreshQuery().Done());
}

INSTANTIATE_TEST_SUITE_P(Transports, ChosenMeterTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The names appear in the test output, so a failure shows at once
                             // which transport it belongs to.
                             return info.param ? std::string("Socket") : std::string("InProcess");
                         });

}  // namespace
}  // namespace tessaro
