#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "../support/record_builder.h"
#include "../support/wall_clock.h"
#include "link/clock.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "sim/sim_hid_library.h"
#include "sim/sim_meter.h"

namespace tessaro::test {

// A recording as a download from a simulated meter gives it: `samples` samples, one every
// `intervalSeconds`, the last one taken at about `now`, decoded from a record-file buffer.
inline RecordData SimulatedRecording(std::int32_t deviceType, std::uint16_t samples,
                                     std::uint32_t intervalSeconds, std::time_t now) {
    ManualClock clock(now);
    sim::SimMeterConfig config = sim::DefaultMeterConfig(deviceType, 0);
    config.storedSamples = samples;
    config.intervalSeconds = intervalSeconds;
    sim::SimMeter meter(config, clock);
    std::vector<std::uint8_t> buffer(kRecordHeaderSize, 0);
    std::memcpy(&buffer[RecordHeader::kParam], meter.RecordParam().data(), MeterParam::kSize);
    const std::vector<std::uint8_t> bytes = meter.SampleBytes();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    RecordData record;
    DecodeRecord(record, deviceType, buffer);
    return record;
}

// A recording with exactly these values, started at `start`, one sample every `interval` in
// `unit` (0 seconds, 1 minutes, 2 hours), with the alarm limits and unit of `param`.
inline RecordData ExactRecording(std::int32_t deviceType, std::vector<float> values,
                                 std::uint32_t start, std::uint8_t interval = 1,
                                 std::uint8_t unit = 0, MeterParam param = {}) {
    param.SetSerialNumber("SN42");
    param.SetTestName(u"Bench");
    return MakeRecord(deviceType, std::move(values), start, interval, unit, param);
}

}  // namespace tessaro::test
