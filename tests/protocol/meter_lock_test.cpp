// Two programs, one meter: while one downloads from it or writes to it, the other is kept off
// it and told so, instead of taking some of the download's packets.

#include "link/meter_lock.h"

#include <gtest/gtest.h>

#include <set>

#include "link/meter_link.h"
#include "model/test_ctrl.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "recording_ui.h"
#include "socket_bench.h"

namespace tessaro {
namespace {

TEST(MeterLock, AnyDevicePathMakesOneSafeFileName) {
    const std::string long1(300, 'a');
    const std::string long2 = std::string(299, 'a') + "b";
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/dev/hidraw3", "meter-_2Fdev_2Fhidraw3.lock"},
        {"sim:/meter/0/sound", "meter-sim_3A_2Fmeter_2F0_2Fsound.lock"},
        {"..", "meter-...lock"},
        {std::string("a\0b", 3), "meter-a_00b.lock"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeterLock::FileName(c.path), c.name);
    std::set<std::string> names;
    for (const std::string& path : {long1, long2}) {
        const std::string name = MeterLock::FileName(path);
        EXPECT_LE(name.size(), 160u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 2u);
}

TEST(MeterLock, ExclusiveKeepsEveryoneElseOutSharedOnlyWriters) {
    MeterLock first("/dev/hidraw-lock-test");
    MeterLock second("/dev/hidraw-lock-test");
    EXPECT_TRUE(first.TryLock(MeterLock::Mode::Shared));
    EXPECT_TRUE(second.TryLock(MeterLock::Mode::Shared));
    EXPECT_FALSE(first.TryLock(MeterLock::Mode::Exclusive));
    second.Unlock();
    EXPECT_TRUE(first.TryLock(MeterLock::Mode::Exclusive));
    EXPECT_FALSE(second.TryLock(MeterLock::Mode::Shared));
    first.Unlock();
    EXPECT_TRUE(second.TryLock(MeterLock::Mode::Exclusive));
}

// One program's side: a link, its exchanges and its workflows on a library of its own.
struct Program {
    Program(HidLibrary& library, Clock& clock)
        : session(library, clock, deviceType, testCtrl, ui) {}
    std::int32_t deviceType = kDeviceTypeAtStart;
    CTestCtrl testCtrl;
    test::RecordingUi ui;
    InstrumentSession session;
    MeterLink& link = session.Link();
    CommandWorkflows& workflows = session.Workflows();
};

TEST(TwoPrograms, ADownloadKeepsTheOtherProgramOffTheMeterUntilItEnds) {
    test::Bench bench(/*overSocket=*/true);
    ASSERT_TRUE(bench.Ready());
    // The meters are looked at before the programs connect: holding the server drops them.
    const auto samples =
        bench.WithMeters([](sim::SimHidLibrary& m) { return m.Meter(0).SampleBytes(); });
    auto otherLibrary = bench.SecondClient();
    ASSERT_NE(otherLibrary, nullptr);
    Program one(bench.Library(), bench.GetClock());
    Program two(*otherLibrary, bench.GetClock());
    for (Program* p : {&one, &two})
        ASSERT_TRUE(p->link.ConnectDevice([](const auto&) { return 0; }));
    ASSERT_TRUE(two.workflows.OnReadParams().Done());

    // While the first downloads, the second asks for everything it can.
    std::vector<CommandResult> refused;
    std::size_t secondBytes = 0;
    bool polled = false;
    one.ui.onProgressStep = [&] {
        if (!refused.empty())
            return;
        refused.push_back(two.workflows.OnReadParams());
        refused.push_back(two.workflows.OnSetTime());
        const Download second = two.workflows.OnRecvTestData();
        refused.push_back(second.result);
        secondBytes = second.fileBytes.size();
        polled = !two.workflows.OnPollTimer(true, 0).Done();
    };
    const Download first = one.workflows.OnRecvTestData();
    ASSERT_EQ(first.result.outcome, CommandOutcome::Done);
    ASSERT_EQ(refused.size(), 3u);
    for (const CommandResult& result : refused) {
        EXPECT_EQ(result, (CommandResult{CommandOutcome::MeterBusy, CommandWorkflows::kMeterBusy}));
    }
    EXPECT_TRUE(polled);
    EXPECT_EQ(two.ui.warnings, std::vector<std::string>(3, CommandWorkflows::kMeterBusy));
    EXPECT_EQ(secondBytes, 0u);

    // The first download has every sample, as the meter holds them.
    ASSERT_EQ(first.fileBytes.size(), kRecordHeaderSize + samples.size());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(),
                   first.fileBytes.begin() + static_cast<std::ptrdiff_t>(kRecordHeaderSize)));

    // Once it has ended, the meter is the second program's again.
    two.ui.warnings.clear();
    EXPECT_TRUE(two.workflows.OnReadParams().Done());
    EXPECT_TRUE(two.ui.warnings.empty());
}

}  // namespace
}  // namespace tessaro
