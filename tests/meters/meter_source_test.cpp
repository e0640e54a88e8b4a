/*
 * Checks how the command line and the environment become a choice of meters, and how a MeterSource
 * opened from such a choice behaves. The option tests feed arguments to MeterSourceOptions one
 * step at a time and let Finish settle the result with the environment's value. The source tests
 * then look at the library, the watcher, the transport fault and the simulator a source hands out,
 * including the switch from an unreachable socket to simulated meters. Nothing here needs a real
 * meter.
 */
#include "meters/meter_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "link/socket_hid_transport.h"
#include "sim/sim_hid_library.h"

namespace tessaro {
namespace {

using Kind = MeterChoice::Kind;
using Fault = MeterOptionFault;

// Hands every argument to the options as a program does; false for one they do not take.
MeterSourceOptions::Result Parse(const std::vector<std::string>& args, std::string_view env,
                                 bool* allTaken = nullptr) {
    MeterSourceOptions options;
    bool taken = true;
    // Ends at the first mistake, so the error reported is the first one and later arguments are
    // not looked at.
    for (std::size_t i = 0; i < args.size() && !options.Error(); ++i) {
        // Take sees all remaining arguments and returns how many it used, 0 for one that is not
        // its own. "--hid VALUE" uses 2, so `i` moves one further here and the loop adds the
        // other.
        const std::size_t n = options.Take(std::span(args).subspan(i));
        taken = taken && n > 0;
        if (n > 0)
            i += n - 1;
    }
    if (allTaken != nullptr)
        *allTaken = taken;
    // The environment comes in last, when it is known whether the command line has already named
    // the meters.
    return options.Finish(env);
}

TEST(MeterSourceOptions, TheCommandLineWinsOverTheEnvironment) {
    // `simulate` keeps its default "both" when another kind is chosen. A repeated --simulate is
    // settled by the last one, and only the first "unix:" is cut off, so "unix:unix:" names a
    // socket called "unix:".
    struct Case {
        std::vector<std::string> args;
        std::string env;
        Kind kind;
        std::string simulate;
        std::string socket;
    } const cases[] = {
        {{}, "", Kind::Hardware, "both", ""},
        {{}, "hidapi", Kind::Hardware, "both", ""},
        {{}, "unix:/run/m.sock", Kind::Socket, "both", "/run/m.sock"},
        {{"--simulate"}, "unix:/run/m.sock", Kind::Simulated, "both", ""},
        {{"--simulate=light"}, "", Kind::Simulated, "light", ""},
        {{"--simulate=sound", "--simulate"}, "", Kind::Simulated, "both", ""},
        {{"--hid", "unix:/a b"}, "unix:/b", Kind::Socket, "both", "/a b"},
        {{"--hid=unix:unix:"}, "", Kind::Socket, "both", "unix:"},
        {{"--hid", "hidapi"}, "unix:/b", Kind::Hardware, "both", ""},
        // A bad TESSARO_HID does not matter once the command line names the meters.
        {{"--hid=unix:/a"}, "serial:COM1", Kind::Socket, "both", "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " env=" + c.env);
        const auto result = Parse(c.args, c.env);
        ASSERT_FALSE(result.error);
        ASSERT_FALSE(result.environmentError);
        EXPECT_EQ(result.choice.kind, c.kind);
        EXPECT_EQ(result.choice.simulate, c.simulate);
        EXPECT_EQ(result.choice.socketPath, c.socket);
    }
}

TEST(MeterSourceOptions, MistakesNameWhatWasRefused) {
    // `value` holds the refused text: the part after "=" or the whole next argument, prefix
    // included. It is empty when the value is missing or empty, and when --simulate and --hid
    // clash, in either order.
    struct Case {
        std::vector<std::string> args;
        Fault fault;
        std::string value;
    } const cases[] = {
        {{"--simulate=water"}, Fault::SimulateValue, "water"},
        {{"--simulate="}, Fault::SimulateValue, ""},
        {{"--hid"}, Fault::HidMissing, ""},
        {{"--hid", "tcp:1.2.3.4"}, Fault::HidValue, "tcp:1.2.3.4"},
        {{"--hid=unix:"}, Fault::HidValue, "unix:"},
        {{"--hid", "/run/m.sock"}, Fault::HidValue, "/run/m.sock"},
        {{"--simulate", "--hid", "unix:/x"}, Fault::SimulateAndHid, ""},
        {{"--hid=unix:/x", "--simulate=light"}, Fault::SimulateAndHid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // The environment names a usable socket, which shows that it does not make up for a
        // mistake on the command line.
        const auto result = Parse(c.args, "unix:/env.sock");
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->fault, c.fault);
        EXPECT_EQ(result.error->value, c.value);
    }
}

TEST(MeterSourceOptions, AnUnusableEnvironmentIsToldApartAndMeansNoSource) {
    const auto result = Parse({}, "serial:COM1");
    EXPECT_FALSE(result.error);
    ASSERT_TRUE(result.environmentError);
    EXPECT_EQ(result.environmentError->fault, Fault::HidValue);
    EXPECT_EQ(result.environmentError->value, "serial:COM1");
    // The kind stays at its default, so the choice alone looks like plain hardware. A caller has
    // to look at environmentError before opening it.
    EXPECT_EQ(result.choice.kind, Kind::Hardware);
}

TEST(MeterSourceOptions, LeavesOtherOptionsToTheProgram) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--hidden"}, {"--simulated"}, {"--device", "1"}, {"file.TRec"}, {"-h"}}) {
        // Starts as true so that the false checked below must come from Parse. "--hidden" and
        // "--simulated" begin like known options and must still be left alone.
        bool allTaken = true;
        (void)Parse(args, "", &allTaken);
        EXPECT_FALSE(allTaken) << ::testing::PrintToString(args);
    }
    // "--hid VALUE" takes its value along, whatever it looks like.
    MeterSourceOptions options;
    const std::vector<std::string> args = {"--hid", "--simulate", "list"};
    // "--simulate" is used up as the value of --hid and refused as such, which gives the error;
    // "list" is not touched.
    EXPECT_EQ(options.Take(args), 2u);
    EXPECT_TRUE(options.Error());
}

TEST(MeterSource, NoMetersFindsNothingAndWatchesNothing) {
    MeterSource none = MeterSource::NoMeters();
    EXPECT_EQ(none.Library().HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    // A null watcher is a normal answer when there is nothing to watch, so callers have to test
    // for it.
    EXPECT_EQ(none.MakeWatcher(), nullptr);
    EXPECT_FALSE(none.TransportFault());
    EXPECT_EQ(none.Simulator(), nullptr);
    // A library that could not be made stands for no meters as well.
    MeterSource missing{std::unique_ptr<HidLibrary>()};
    // Even after a null pointer was handed over, Library() refers to a working library that lists
    // no meters.
    EXPECT_EQ(missing.Library().HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
    EXPECT_EQ(missing.MakeWatcher(), nullptr);
}

TEST(MeterSource, SimulatedMetersAnnounceTheirUnplugging) {
    MeterChoice choice;
    choice.kind = Kind::Simulated;
    // "light" gives a single meter; UseSimulatedMeters further down gives two.
    choice.simulate = "light";
    MeterSource source = MeterSource::Open(choice);
    ASSERT_NE(source.Simulator(), nullptr);
    ASSERT_EQ(source.Simulator()->MeterCount(), 1u);
    EXPECT_EQ(source.Library().HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 1u);
    // Made before the meter is unplugged, so the removal falls within its watch.
    auto watcher = source.MakeWatcher();
    ASSERT_NE(watcher, nullptr);
    source.Simulator()->Unplug(0);
    const auto events = watcher->Poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DeviceEventKind::Removal);
    EXPECT_FALSE(source.TransportFault());
}

TEST(MeterSource, AnUnreachableSocketIsAFaultUntilTheSimulatedMetersTakeOver) {
    const std::string path = "/nonexistent-folder/meters.sock";
    for (bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "on a worker" : "direct");
        MeterSource source =
            MeterSource::OverSocket(std::make_unique<SocketHidTransport>(path),
                                    onWorker ? std::make_unique<BlockingWaiter>() : nullptr);
        // An unreachable socket looks like an empty list to the library's callers; TransportFault
        // is what tells the two apart.
        EXPECT_EQ(source.Library().HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 0u);
        const auto fault = source.TransportFault();
        ASSERT_TRUE(fault);
        // rfind with position 0 tests for a prefix. The text after the last colon is left open, as
        // the reason can differ between systems.
        EXPECT_EQ(fault->rfind("Cannot reach the meters at unix:" + path + ": ", 0), 0u) << *fault;
        EXPECT_EQ(source.Simulator(), nullptr);
        // Its meters are listed and compared, as the socket tells of no arrivals.
        auto watcher = source.MakeWatcher();
        ASSERT_NE(watcher, nullptr);
        // -1 means there is no descriptor to wait on, so this watcher has to be polled.
        EXPECT_EQ(watcher->FileDescriptor(), -1);

        source.UseSimulatedMeters();
        EXPECT_FALSE(source.TransportFault());
        ASSERT_NE(source.Simulator(), nullptr);
        EXPECT_EQ(source.Library().HidDevice_GetNumHidDevices(kMeterVendorId, kMeterProductId), 2u);
        // A new watcher is taken after the switch, as the earlier one was made for the socket's
        // meters.
        auto simulated = source.MakeWatcher();
        source.Simulator()->Unplug(1);
        EXPECT_EQ(simulated->Poll().size(), 1u);
    }
}

TEST(MeterSource, MetersMadeElsewhereKeepTheirControls) {
    ManualClock clock;
    auto meters = std::make_unique<sim::SimHidLibrary>(clock);
    // Taken before the move, which leaves `meters` empty. The clock is declared first, so it
    // outlives the source that takes over the library using it.
    sim::SimHidLibrary* made = meters.get();
    MeterSource source = std::move(meters);
    EXPECT_EQ(source.Simulator(), made);
    EXPECT_EQ(&source.Library(), made);
}

}  // namespace
}  // namespace tessaro
