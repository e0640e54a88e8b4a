#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/record_file.h"

namespace tessaro::tools {

// A record file's bytes for the pictures: `count` samples of `deviceType` starting at `start`
// (device time), one a second, from `serial`; the samples are `base` + k % 7 (dB for sound, lux
// for light), so a table or trend of them shows a steady level.
inline std::vector<std::uint8_t> SampleRecordFile(std::int32_t deviceType, std::uint16_t count,
                                                  std::uint32_t start,
                                                  const std::string& serial = "SN0001",
                                                  int base = 600,
                                                  const std::u16string& name = u"Survey") {
    MeterParam param;
    param.SetSerialNumber(serial);
    param.SetTestName(name);
    param.SetStartTime(start);
    param.SetIntervalValue(1);
    param.SetIntervalUnit(0);
    param.SetTestRecords(count);
    const std::size_t b = RecordTypeOf(deviceType)->sampleBytes;
    std::vector<std::uint8_t> samples(count * b, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t v = static_cast<std::uint32_t>(base) + k % 7;
        samples[k * b] = static_cast<std::uint8_t>(v);
        samples[k * b + 1] = static_cast<std::uint8_t>(v >> 8);
        if (b == 3)
            samples[k * b + 2] = static_cast<std::uint8_t>(v >> 16);
    }
    std::vector<std::uint8_t> file = BuildRecordFile(deviceType, 1700000000, param, samples);
    const auto magic = *RecordMagic(deviceType);
    std::copy(magic.begin(), magic.end(), file.begin());
    return file;
}

}  // namespace tessaro::tools
