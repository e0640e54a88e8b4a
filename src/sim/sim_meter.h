#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "protocol/report_codec.h"
#include "sim/sample_generator.h"

namespace tessaro {
class Clock;
}

namespace tessaro::sim {

struct SimMeterConfig {
    std::int32_t deviceType = 6;
    std::string product;  // must begin with "RXA" (sound) or "RXB" (light) to be admitted
    std::string path;     // device path, unique among the simulated meters
    std::string serialNumber;
    std::uint32_t seed = 1;
    bool hasParameters = true;  // a meter fresh from the factory holds no parameter set
    // A finished recording already stored, taken at `intervalSeconds` up to now.
    std::uint16_t storedSamples = 0;
    std::uint32_t intervalSeconds = 60;
    // Device time at start; 0 takes the clock's local time.
    std::uint32_t startDeviceTime = 0;
    std::uint16_t inputReportLength = 64;
    std::uint16_t outputReportLength = 64;
};

// Faults a test or a demo can switch on. The library-level ones (failing calls, unplugging,
// latency) are applied by the simulated library around every call that reaches the meter.
struct SimFaults {
    std::uint32_t failNextCalls = 0;       // the next N calls reaching the meter fail
    std::uint32_t unplugAfterCalls = 0;    // the meter is pulled out on the Nth call from now
    std::uint32_t latencyMs = 0;           // each call takes this long
    std::uint32_t wrongPacketReplies = 0;  // the next N replies to reports 6/7 carry the
                                           // other packet number
    std::uint32_t notReadyReplies = 0;     // each requested data packet answers "not ready"
                                           // this many times first
};

// The firmware of one meter, written from the report layouts: a clock, parameter sets 1 and 2,
// the recording, the status report, the two-packet parameter transfer and the data packets.
// Time comes from the clock it is given; recording catches up whenever the meter is asked.
class SimMeter {
public:
    SimMeter(SimMeterConfig config, Clock& clock);

    [[nodiscard]] const SimMeterConfig& Config() const { return config_; }
    SimFaults Faults;
    // The live reading held at a value (tenths of dB, or lux) instead of the generated one: a
    // test or the Simulator menu steers the level past an alarm limit and back. The menu sets
    // it on the window's thread while the link's worker reads the meter, hence atomic.
    void SteerReading(std::optional<std::uint32_t> value) {
        steered_.store(value ? static_cast<std::int64_t>(*value) : -1);
    }
    [[nodiscard]] std::optional<std::uint32_t> SteeredReading() const {
        const std::int64_t v = steered_.load();
        return v < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(v));
    }

    // Report exchanges, report id in byte 0. False when the report is unknown or too short.
    [[nodiscard]] bool GetInputReport(std::span<std::uint8_t> report);
    [[nodiscard]] bool SetOutputReport(std::span<const std::uint8_t> report);

    // The button on the meter: starts a recording whose parameters wait for it.
    void PressButton();

    // What the meter holds, in host order.
    [[nodiscard]] std::uint32_t DeviceTime();
    [[nodiscard]] const MeterParam& SetParam() const { return setParam_; }
    [[nodiscard]] const MeterParam& RecordParam() const { return recordParam_; }
    [[nodiscard]] std::uint8_t ParamFlags() const;
    [[nodiscard]] bool Recording();
    [[nodiscard]] std::uint16_t RecordCount();
    [[nodiscard]] const std::vector<std::uint32_t>& Samples();
    // The stored samples as the data packets carry them (little-endian, 2 or 3 bytes each).
    [[nodiscard]] std::vector<std::uint8_t> SampleBytes();
    [[nodiscard]] std::uint16_t ClockAux() const { return clockAux_; }

private:
    // Whether the blocks hold the sound meter's alarm (16-bit tenths of dB) or the light
    // meter's (32-bit lux).
    [[nodiscard]] bool Noise() const { return profile_->quantity == MeterQuantity::SoundLevel; }
    [[nodiscard]] std::uint32_t IntervalSeconds(const MeterParam& param) const;
    void StartRecording();
    void StopRecording();
    void CatchUp();
    void TakeSample(std::uint32_t at);
    [[nodiscard]] std::uint32_t LiveReading(std::uint32_t now);
    void FillStatus(std::span<std::uint8_t> report);
    void FillParams(std::uint8_t id, std::span<std::uint8_t> report);
    void FillData(std::span<std::uint8_t> report);
    void TakeParamPacket(std::span<const std::uint8_t> report);
    [[nodiscard]] report::ParamImage WireImage(const MeterParam& param) const;

    SimMeterConfig config_;
    const MeterProfile* profile_;  // of config_.deviceType; a sound meter for any other type
    Clock& clock_;
    std::uint32_t timeBase_ = 0;  // device time at tickBase_
    std::uint32_t tickBase_ = 0;
    std::uint16_t clockAux_ = 0;

    MeterParam setParam_;
    MeterParam recordParam_;
    bool hasSetParam_ = false;
    bool hasRecordParam_ = false;
    bool recording_ = false;
    std::uint32_t recordStartTick_ = 0;
    std::vector<std::uint32_t> samples_;
    SampleGenerator generator_;
    SampleGenerator live_;

    report::ParamImage writeImage_{};
    bool writePacket0_ = false;
    std::uint8_t nextParamPacket_[2] = {0, 0};  // reports 6 and 7 each alternate packets 0 and 1
    std::optional<std::uint16_t> requestedPacket_;
    std::uint32_t notReadyLeft_ = 0;
    std::atomic<std::int64_t> steered_{-1};
};

}  // namespace tessaro::sim
