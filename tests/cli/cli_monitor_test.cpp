// tessaro-cli monitor in-process against simulated meters on a manual clock: the meter's level
// steered past its limit, the meter pulled out and put back, another meter in its place.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <functional>
#include <map>

#include "cli_fixture.h"
#include "model/device_type.h"
#include "scripted_clock.h"

namespace tessaro::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class CliMonitorTest : public CliTest {
protected:
    Result Monitor(std::vector<std::string> args) {
        args.insert(args.begin(), {"tessaro-cli", "--simulate", "monitor"});
        std::ostringstream out;
        std::ostringstream err;
        cli::CliContext context;
        context.out = &out;
        context.err = &err;
        context.clock = &script_;
        context.makeLibrary = [this](const cli::GlobalOptions&, std::string&) {
            return std::make_unique<HidLibrary>(library_->Transport());
        };
        const int code = cli::RunCli(args, context);
        return {code, out.str(), err.str()};
    }
    ScriptedClock script_{clock_};
};

TEST_F(CliMonitorTest, AnAlarmWithAHoldTimeIsRaisedOnceAndClearedOnce) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    meter.SteerReading(600);  // 60.0 dB
    script_.At(10, [&] { meter.SteerReading(950); });
    script_.At(19, [&] { meter.SteerReading(500); });  // 9 s above: too short
    script_.At(30, [&] { meter.SteerReading(950); });
    script_.At(60, [&] { meter.SteerReading(600); });
    const auto csv = Path("live.csv");
    const Result r =
        Monitor({"--high", "85", "--hold", "10", "--csv", csv.string(), "--duration", "90s"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "Time,Alarm,Side,Reading,Limit,Unit");
    EXPECT_THAT(lines[1], HasSubstr(",raised,high,95.0,85.0,dB"));
    EXPECT_THAT(lines[2], HasSubstr(",cleared,high,60.0,85.0,dB"));
    const auto log = Lines(Slurp(csv));
    // A header, 90 readings and the two alarm lines.
    EXPECT_EQ(log.size(), 1u + 90u + 2u);
    EXPECT_EQ(log[1].substr(19), ",60.0,dB,");
}

TEST_F(CliMonitorTest, TheMetersOwnLimitsServeByDefault) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    const double high = meter.SetParam().NoiseAlarmHigh() / 10.0;
    meter.SteerReading(static_cast<std::uint32_t>((high + 5) * 10));
    const Result r = Monitor({"--hold", "2", "--duration", "10s"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(",raised,high,"));
}

TEST_F(CliMonitorTest, AnUnpluggedMeterIsAGapAndTheSameMeterResumes) {
    AddMeter(kDeviceTypeLight, 0);
    script_.At(10, [&] { library_->Unplug(0); });
    script_.At(20, [&] { library_->Replug(0); });
    const auto csv = Path("live.csv");
    const Result r =
        Monitor({"--csv", csv.string(), "--duration", "30s", "--hold", "0", "--high", "1000000"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("No reading: "));
    EXPECT_THAT(r.err, HasSubstr("Readings again"));
    const std::string log = Slurp(csv);
    EXPECT_THAT(log, HasSubstr("No reading: "));
    EXPECT_THAT(log, HasSubstr(",,,Readings again\n"));
    // About 20 readings: 10 before the unplug, 10 after (the first poll back reads the
    // meter's serial number before its status).
    const auto lines = Lines(log);
    std::size_t readings = 0;
    for (const auto& l : lines)
        readings += l.find(",Lux,") != std::string::npos ? 1 : 0;
    EXPECT_GE(readings, 18u);
    EXPECT_LE(readings, 21u);
}

TEST_F(CliMonitorTest, AnotherMeterInItsPlaceIsNotLoggedAsIt) {
    AddMeter(kDeviceTypeSound, 0);
    script_.At(5, [&] {
        library_->Unplug(0);
        AddMeter(kDeviceTypeSound, 0);  // another serial number, another path
    });
    const auto csv = Path("live.csv");
    const Result r = Monitor({"--csv", csv.string(), "--duration", "15s"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("No reading: "));
    EXPECT_THAT(r.err, Not(HasSubstr("Readings again")));
}

TEST_F(CliMonitorTest, UsageErrors) {
    AddMeter(kDeviceTypeSound, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--interval", "0"},
             {"--high", "abc"},
             {"--low", "90", "--high", "20"},
             {"--duration", "5 weeks"},
             {"--duration", "0s"},
             {"--duration", "0.0000001s"},  // no millisecond once rounded
             {"--mqtt", "mqtt://user:pw@localhost"},
             {"--mqtt", "ftp://x"},
             {"--bogus"},
         }) {
        const Result r = Monitor(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "") << r.err;
    }
}

TEST_F(CliMonitorTest, ADiskThatFillsIsSaidOnceAndTheRunFails) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    AddMeter(kDeviceTypeSound, 0);
    const Result r = Monitor({"--csv", "/dev/full", "--duration", "5s"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("Can not be saved"));
}

}  // namespace
}  // namespace tessaro::test

namespace tessaro::test {
namespace {

TEST_F(CliMonitorTest, AConfigurationFileGivesOptionsAndTheCommandLineWins) {
    sim::SimMeter& meter = AddMeter(kDeviceTypeSound, 0);
    meter.SteerReading(900);
    const auto conf = Path("monitor.conf");
    const auto csv = Path("from-conf.csv");
    {
        std::ofstream f(conf);
        f << "# test\nhigh = 95\nhold = 0\ncsv = " << csv.string() << "\nduration = 5s\n";
    }
    // 90 dB is below the file's 95 but above the command line's 80.
    Result r = Monitor({"--config", conf.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::exists(csv));
    r = Monitor({"--config", conf.string(), "--high", "80"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(",raised,high,90.0,80.0,dB"));
    // A FIFO in place of the file is refused without waiting on it.
    const auto fifo = Path("fifo.conf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    r = Monitor({"--config", fifo.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not a regular file"));
    std::ofstream(Path("bad.conf")) << "simulate = both\n";
    r = Monitor({"--config", Path("bad.conf").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("line 1: unknown key 'simulate'"));
}

}  // namespace
}  // namespace tessaro::test
