#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"

namespace tessaro::test {

// A recording of `deviceType` with exactly these samples, started at `start`, one sample per
// `interval` in `unit` (0 s, 1 min, 2 h), with the rest of its parameters from `param`.
inline RecordData MakeRecord(std::int32_t deviceType, std::vector<float> samples,
                             std::uint32_t start, std::uint8_t interval = 1, std::uint8_t unit = 0,
                             MeterParam param = {}) {
    param.SetStartTime(start);
    param.SetIntervalValue(interval);
    param.SetIntervalUnit(unit);
    param.SetTestRecords(static_cast<std::uint16_t>(samples.size()));
    RecordData record;
    record.header.SetParam(param);
    record.deviceType = deviceType;
    record.samples = std::move(samples);
    return record;
}

// A download's buffer as a record file keeps it: the header, whose parameters count `samples`
// samples, and that many samples of `deviceType`, all bytes zero.
inline std::vector<std::uint8_t> RecordBuffer(std::int32_t deviceType, std::uint16_t samples) {
    std::vector<std::uint8_t> buffer(
        kRecordHeaderSize + samples * RecordTypeOf(deviceType)->sampleBytes, 0);
    MeterParam param;
    param.SetTestRecords(samples);
    RecordHeader header;
    header.SetParam(param);
    std::copy(header.bytes.begin(), header.bytes.end(), buffer.begin());
    return buffer;
}

}  // namespace tessaro::test
