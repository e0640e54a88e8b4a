/*
 * Runs parameter reads, status queries and whole downloads against simulated meters, with the
 * simulator either inside the test process or spawned and reached over a Unix socket. The
 * in-process tests build a Rig, connect its link and then drive the protocol, which reaches the
 * simulated library through that link. Fault counters set on a meter before an exchange decide
 * which call or reply goes wrong. Afterwards the tests compare the result with the link's open and
 * connected states and the library's handle count: a failed exchange closes the device but leaves
 * the link connected. Downloaded bytes are checked against the simulator's own samples.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "download_helper.h"
#include "link/clock.h"
#include "link/socket_hid_transport.h"
#include "model/record_data.h"
#include "model/test_ctrl.h"
#include "sim/sim_hid_library.h"

// POSIX leaves it to the program to declare this; the spawned simulator gets the test's
// environment through it.
extern char** environ;

namespace tessaro {
namespace {

using sim::SimHidLibrary;

// Members are built in declaration order, and that order matters: the library is given the clock's
// address, the link is built from the library, clock and deviceType, and the protocol from the
// link and testCtrl.
struct Rig {
    explicit Rig(sim::SimMeterSet which, std::uint16_t samples = 500)
        : hid(sim::MakeSimulatedMeters(which, {samples, 60, 3}, &clock)),
          link(*hid, clock, deviceType),
          protocol(link, testCtrl) {}

    ManualClock clock{1700000000};
    std::unique_ptr<SimHidLibrary> hid;
    // Starts at the light type, so a 6 seen after connecting to a sound meter must have come from
    // the connection.
    std::int32_t deviceType = 7;
    MeterLink link;
    CTestCtrl testCtrl;
    MeterProtocol protocol;
};

TEST(Download, WholeRecordingOfEachTypeInProcess) {
    // Only the first element names std::pair: the list's element type is deduced from it, and the
    // second element converts to that type.
    for (auto [which, type] :
         {std::pair{sim::SimMeterSet::Sound, 6}, {sim::SimMeterSet::Light, 7}}) {
        Rig rig(which, 1001);  // not a whole number of packets for either type
        ASSERT_TRUE(rig.link.ConnectDevice(nullptr));
        EXPECT_EQ(rig.link.DeviceType(), type);
        MeterParam header;
        std::vector<std::uint8_t> samples;
        ASSERT_TRUE(test::DownloadAll(rig.link, rig.protocol, header, samples));
        EXPECT_EQ(header.TestRecords(), 1001);
        EXPECT_EQ(header, rig.hid->Meter(0).RecordParam());
        EXPECT_EQ(samples, rig.hid->Meter(0).SampleBytes());

        // The bytes decode into readings of the meter's kind.
        std::vector<std::uint8_t> file(kRecordHeaderSize);
        // Rebuilds the layout the decoder takes: the header bytes, then the raw samples starting
        // at kRecordHeaderSize. The buffer already has the header's size, so the copy has room and
        // the insert lands right behind it.
        RecordHeader head;
        head.SetParam(header);
        std::copy(head.bytes.begin(), head.bytes.end(), file.begin());
        file.insert(file.end(), samples.begin(), samples.end());
        RecordData record;
        DecodeRecord(record, type, file);
        ASSERT_EQ(record.SampleCount(), 1001u);
        for (float v : record.samples) {
            if (type == 6) {
                EXPECT_GE(v, 30.0f);
                EXPECT_LE(v, 130.0f);
            } else {
                EXPECT_LT(v, 5000.0f);
            }
        }
    }
}

TEST(Download, RetriesAbsorbNotReadyAndWrongPacketReplies) {
    Rig rig(sim::SimMeterSet::Light, 100);
    ASSERT_TRUE(rig.link.ConnectDevice(nullptr));
    sim::SimMeter& meter = rig.hid->Meter(0);
    // Three bad replies of each sort are still absorbed; below, a fourth of either sort makes one
    // exchange fail.
    meter.Faults.notReadyReplies = 3;
    meter.Faults.wrongPacketReplies = 3;
    MeterParam header;
    std::vector<std::uint8_t> samples;
    ASSERT_TRUE(test::DownloadAll(rig.link, rig.protocol, header, samples));
    EXPECT_EQ(samples, meter.SampleBytes());

    meter.Faults.notReadyReplies = 4;
    std::uint8_t packet[60];
    EXPECT_FALSE(rig.protocol.ReadDataPacket(0, packet));
    EXPECT_EQ(rig.link.DeviceOpen(), 0);
    EXPECT_EQ(rig.link.Connected(), 1);

    // Cleared so that the failure below can only come from wrong-packet replies.
    meter.Faults.notReadyReplies = 0;
    meter.Faults.wrongPacketReplies = 4;
    EXPECT_FALSE(rig.protocol.ReadParams(MeterProtocol::kReadSetParam, header));
    EXPECT_EQ(rig.link.DeviceOpen(), 0);
    EXPECT_EQ(rig.hid->OpenHandles(), 0u);
}

TEST(Download, FailingCallsCloseAndTheNextExchangeReopens) {
    Rig rig(sim::SimMeterSet::Sound);
    ASSERT_TRUE(rig.link.ConnectDevice(nullptr));
    // Connecting does not open the device; the first exchange does. So one failing call hits the
    // open here, while the same fault further down hits the report, because the query in between
    // left the device open.
    rig.hid->Meter(0).Faults.failNextCalls = 1;
    EXPECT_FALSE(rig.protocol.QueryStatus());  // the open fails
    EXPECT_EQ(rig.link.DeviceOpen(), 0);
    EXPECT_TRUE(rig.protocol.QueryStatus());
    rig.hid->Meter(0).Faults.failNextCalls = 1;
    EXPECT_FALSE(rig.protocol.QueryStatus());  // the report fails
    EXPECT_EQ(rig.link.DeviceOpen(), 0);
    EXPECT_EQ(rig.hid->OpenHandles(), 0u);
    EXPECT_TRUE(rig.protocol.QueryStatus());
    EXPECT_EQ(rig.hid->OpenHandles(), 1u);
    // The second and fourth queries open the device successfully and the third finds it open,
    // hence 2 x 300 = 600.
    EXPECT_EQ(rig.clock.SleptMs(), 600u);  // two opens, 300 ms each, none for the failed one
}

// Pulls the meter out on every call of every exchange in turn: the exchange fails or finishes,
// the link ends up closed but connected, no handle is left open, and the meter works again once
// it is back and the owner has reconnected.
TEST(Download, UnplugInTheMiddleOfAnyExchange) {
    using Exchange = std::function<bool(MeterProtocol&)>;
    // Shared by every run through the lambdas' references, so the write sends whatever the block
    // holds by then.
    MeterParam block;
    std::uint8_t packet[60];
    const std::pair<const char*, Exchange> exchanges[] = {
        {"status", [](MeterProtocol& p) { return p.QueryStatus(); }},
        {"read set 1", [&](MeterProtocol& p) { return p.ReadParams(1, block); }},
        {"stop and read set 2", [&](MeterProtocol& p) { return p.ReadParams(128, block); }},
        {"write", [&](MeterProtocol& p) { return p.WriteParams(block); }},
        {"clock", [](MeterProtocol& p) { return p.SetClock(); }},
        {"data packet", [&](MeterProtocol& p) { return p.ReadDataPacket(3, packet); }},
    };
    for (const auto& [what, exchange] : exchanges) {
        for (std::uint32_t call = 1; call <= 5; ++call) {
            // A fresh rig per run keeps faults and the learnt path from carrying over. The watcher
            // exists before the unplug so that it can report it.
            Rig rig(sim::SimMeterSet::Light, 200);
            auto watcher = rig.hid->MakeWatcher();
            ASSERT_TRUE(rig.link.ConnectDevice(nullptr));
            // Set after connecting, so the count starts with the exchange, and the calls that open
            // the device are part of it.
            rig.hid->Meter(0).Faults.unplugAfterCalls = call;
            const bool result = exchange(rig.protocol);
            if (rig.hid->IsPlugged(0)) {
                EXPECT_TRUE(result) << what << " call " << call;
                continue;  // the exchange needed fewer calls
            }
            EXPECT_FALSE(result) << what << " call " << call;
            EXPECT_EQ(rig.link.DeviceOpen(), 0) << what;
            EXPECT_EQ(rig.link.Connected(), 1) << what;
            EXPECT_EQ(rig.hid->OpenHandles(), 0u) << what;
            EXPECT_FALSE(rig.protocol.QueryStatus()) << what;  // nothing to open now

            // The path is learnt when the device opens; a meter pulled out during the very
            // first open is not recognised when it returns.
            const bool known = !rig.link.DevicePath().empty();
            // Polling here also drains the removal, which leaves the replug as the single event
            // expected below.
            for (const DeviceEvent& event : watcher->Poll())
                EXPECT_EQ(rig.link.OnDeviceChange(event),
                          known ? DeviceChangeAction::Closed : DeviceChangeAction::None)
                    << what;
            rig.hid->Replug(0);
            const auto events = watcher->Poll();
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(rig.link.OnDeviceChange(events[0]),
                      known ? DeviceChangeAction::Reconnect : DeviceChangeAction::None);
            // OnDeviceChange returns an action for the owner to carry out, so the test connects by
            // itself, even where the action was None.
            ASSERT_TRUE(rig.link.ConnectDevice(nullptr));
            EXPECT_TRUE(rig.protocol.QueryStatus()) << what;
        }
    }
}

// The simulator as its own process, reached over the socket transport.
class SimulatorProcess {
public:
    // Any failure here leaves the object constructed but not Running, so a test has to check that
    // before using the socket.
    explicit SimulatorProcess(std::vector<std::string> args) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // mkdtemp overwrites the trailing X characters in place, so it needs a writable string.
        std::string pattern =
            (std::filesystem::path(runtime != nullptr ? runtime : "/tmp") / "meter-sim-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        socket_ = folder_ + "/meters.sock";
        args.insert(args.begin(), {TESSARO_METER_SIM, "--socket", socket_});
        // These pointers refer into the strings of args, which must not change or go away before
        // the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave the pid unspecified on failure, so it
        // is reset.
        if (::posix_spawn(&pid_, TESSARO_METER_SIM, nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        // Waits at most 500 x 10 ms = 5 s for the socket file. A timeout still counts as Running,
        // which is why the test checks the file as well.
        for (int i = 0; i < 500 && pid_ > 0 && !std::filesystem::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SimulatorProcess() {
        Stop();
        std::filesystem::remove_all(folder_);
    }
    // Asks the simulator to stop; its exit status.
    int Stop() {
        // A repeated call, such as the destructor's after an explicit Stop, returns the stored
        // status and does not signal a pid that has already been reaped.
        if (pid_ <= 0)
            return status_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // Death by a signal is reported as 128, so 0 means the simulator exited by itself with
        // success.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return status_;
    }
    [[nodiscard]] const std::string& Socket() const { return socket_; }
    [[nodiscard]] bool Running() const { return pid_ > 0; }

private:
    std::string folder_;
    std::string socket_;
    pid_t pid_ = -1;
    int status_ = -1;
};

TEST(Download, WholeRecordingThroughTheSimulatorProcess) {
    SimulatorProcess simulator({"--meter", "sound", "--meter", "light", "--product", "RXB-200 Lux",
                                "--samples", "777", "--interval", "1s", "--not-ready", "2",
                                "--seed", "11"});
    ASSERT_TRUE(simulator.Running());
    ASSERT_TRUE(std::filesystem::exists(simulator.Socket()));

    HidLibraryOn<SocketHidTransport> hid(simulator.Socket());
    SystemClock clock;
    std::int32_t deviceType = 7;
    MeterLink link(hid, clock, deviceType);
    CTestCtrl testCtrl;
    MeterProtocol protocol(link, testCtrl);

    // Sound first: its readings depend only on the seed, so an in-process twin must match.
    std::vector<std::u16string> offered;
    // The chooser receives the product names and returns the index of the one to connect: 0 picks
    // sound here, 1 picks light below.
    ASSERT_TRUE(link.ConnectDevice([&](const auto& names) {
        offered = names;
        return 0;
    }));
    EXPECT_EQ(offered, (std::vector<std::u16string>{u"RXA Sound Level Logger", u"RXB-200 Lux"}));
    EXPECT_EQ(link.DeviceType(), 6);
    MeterParam header;
    std::vector<std::uint8_t> samples;
    ASSERT_TRUE(test::DownloadAll(link, protocol, header, samples));
    EXPECT_EQ(header.TestRecords(), 777);

    ManualClock twinClock;
    SimHidLibrary twin(twinClock);
    // Repeats the command line's values for the first meter.
    sim::SimMeterConfig config = sim::DefaultMeterConfig(6, 0);
    config.storedSamples = 777;
    config.intervalSeconds = 1;
    config.seed = 11;
    EXPECT_EQ(samples, twin.AddMeter(config).SampleBytes());

    ASSERT_TRUE(link.ConnectDevice([](const auto&) { return 1; }));
    EXPECT_EQ(link.DeviceType(), 7);
    ASSERT_TRUE(test::DownloadAll(link, protocol, header, samples));
    // A light sample takes 3 bytes, so 777 of them make 2331.
    EXPECT_EQ(samples.size(), 777u * 3);
    EXPECT_TRUE(protocol.QueryStatus());
    EXPECT_EQ(testCtrl.Status.RecordCount(), 777);

    EXPECT_EQ(simulator.Stop(), 0);
    // The simulator itself must have removed the socket, as the folder is deleted only by the
    // destructor.
    EXPECT_FALSE(std::filesystem::exists(simulator.Socket()));
    // The peer is gone: the next exchange fails cleanly and the link stays connected.
    EXPECT_FALSE(protocol.QueryStatus());
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_FALSE(link.ConnectDevice(nullptr));
}

}  // namespace
}  // namespace tessaro
