// Downloads the largest recording of each meter type from the in-process simulated meters with
// no latency, and the same packets from a library that only hands out canned replies, which
// leaves the exchanges' own cost. "per_packet" is the time of one packet (request + reply).

#include <benchmark/benchmark.h>

#include <cstring>

#include "link/clock.h"
#include "link/meter_link.h"
#include "model/device_type.h"
#include "model/test_ctrl.h"
#include "protocol/meter_protocol.h"
#include "protocol/report_codec.h"
#include "sim/sim_hid_library.h"

namespace {

using namespace tessaro;

// Answers every data request at once with the same samples.
class CannedDevice final : public HidDevice {
public:
    using HidDevice::HidDevice;
    HidTransfer GetInputReport(std::span<std::uint8_t> report) override {
        std::memset(report.data() + 1, 0x42, report.size() - 1);
        return HidTransfer::Done;
    }
    HidTransfer SetOutputReport(std::span<const std::uint8_t>) override {
        return HidTransfer::Done;
    }
};

class CannedTransport : public HidTransport {
public:
    std::uint32_t CountDevices(HidIds) override { return 1; }
    std::optional<HidDeviceStrings> DeviceStrings(std::uint32_t, HidIds) override {
        return HidDeviceStrings{product, "canned"};
    }
    std::unique_ptr<HidDevice> Open(std::uint32_t, HidIds) override {
        return std::make_unique<CannedDevice>(HidDeviceInfo{product, "canned", 64, 64});
    }
    // A meter of this program alone: no lock to take.
    std::optional<std::string> SharedScope() const override { return std::nullopt; }

    std::string product;
};

std::size_t PacketsOf(std::int32_t deviceType, std::size_t samples) {
    const std::size_t n = report::SamplesPerPacket(deviceType);
    return (samples + n - 1) / n;
}

void DownloadPackets(benchmark::State& state, HidLibrary& hid, Clock& clock,
                     std::int32_t expectedType, std::size_t samples) {
    std::int32_t deviceType = 0;
    MeterLink link(hid, clock, deviceType);
    CTestCtrl testCtrl;
    MeterProtocol protocol(link, testCtrl);
    if (!link.ConnectDevice(nullptr) || link.DeviceType() != expectedType) {
        state.SkipWithError("no meter");
        return;
    }
    const std::size_t packets = PacketsOf(deviceType, samples);
    std::vector<std::uint8_t> buffer(samples * report::BytesPerSample(deviceType) + 60);
    for (auto _ : state) {
        for (std::size_t i = 0; i < packets; ++i) {
            const std::size_t at =
                i * report::SamplesPerPacket(deviceType) * report::BytesPerSample(deviceType);
            if (!protocol.ReadDataPacket(static_cast<std::uint16_t>(i),
                                         std::span(buffer).subspan(at, 60))) {
                state.SkipWithError("packet failed");
                return;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["packets"] = static_cast<double>(packets);
    state.counters["per_packet"] = benchmark::Counter(
        static_cast<double>(packets),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DownloadFromSimulator(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const RecordTypeInfo* info = RecordTypeOf(type);
    ManualClock clock;
    auto hid = sim::MakeSimulatedMeters(
        type == kDeviceTypeSound ? sim::SimMeterSet::Sound : sim::SimMeterSet::Light,
        {static_cast<std::uint16_t>(info->mostSamples), 1, 1}, &clock);
    // Stop and read parameter set 2 once, as a download does before its packets.
    DownloadPackets(state, *hid, clock, type, info->mostSamples);
}
BENCHMARK(BM_DownloadFromSimulator)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMillisecond);

void BM_DownloadProtocolOnly(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    HidLibraryOn<CannedTransport> hid;
    hid.product = type == kDeviceTypeSound ? "RXA canned" : "RXB canned";
    ManualClock clock;
    DownloadPackets(state, hid, clock, type, RecordTypeOf(type)->mostSamples);
}
BENCHMARK(BM_DownloadProtocolOnly)
    ->Arg(kDeviceTypeSound)
    ->Arg(kDeviceTypeLight)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
