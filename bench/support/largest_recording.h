#pragma once

// The largest recording of a meter type (the most samples a record file holds), one sample a
// minute from 5 March 2015 10:20:30 in Central Europe, with levels that wander like a day's and
// alarm limits inside their range: what the benchmarks of statistics, pictures and reports use.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "model/device_time.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_data.h"
#include "model/record_file.h"

namespace tessaro::bench {

inline RecordData LargestRecording(std::int32_t deviceType) {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const std::size_t count = RecordTypeOf(deviceType)->mostSamples;
    const bool sound = deviceType == kDeviceTypeSound;
    MeterParam param;
    param.SetSerialNumber(sound ? "SND1000000" : "LUX1000000");
    param.SetTestName(sound ? u"Workshop noise" : u"Office light");
    param.SetIntervalValue(1);
    param.SetIntervalUnit(1);
    param.SetStartTime(static_cast<std::uint32_t>(DaysFromCivil(2015, 3, 5) * 86400 + 37230));
    param.SetTestRecords(static_cast<std::uint16_t>(count));
    param.SetNoiseAlarmLow(400);
    param.SetNoiseAlarmHigh(700);
    param.SetLuxAlarmLow(5000);
    param.SetLuxAlarmHigh(35000);
    RecordData record;
    record.header.SetParam(param);
    record.deviceType = deviceType;
    record.samples.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double wave = std::sin(static_cast<double>(k) / 500.0);
        const auto jitter = static_cast<double>((k * 7919) % (sound ? 37 : 997));
        record.samples[k] = sound ? static_cast<float>((550 + 250 * wave + jitter) / 10)
                                  : static_cast<float>(20000 + 19000 * wave + jitter);
    }
    return record;
}

}  // namespace tessaro::bench
