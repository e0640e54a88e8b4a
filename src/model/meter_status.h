#pragma once

#include <cstddef>
#include <cstdint>

#include "model/byte_block.h"

namespace tessaro {

// Offsets of the status block.
struct MeterStatusLayout {
    static constexpr std::size_t kSize = 31;

    static constexpr std::size_t kDeviceTime = 0;
    static constexpr std::size_t kRecordCount = 4;
    static constexpr std::size_t kLuxValue = 6;         // DeviceType 7
    static constexpr std::size_t kLuxAlarmLow = 10;     // DeviceType 7
    static constexpr std::size_t kLuxAlarmHigh = 14;    // DeviceType 7
    static constexpr std::size_t kLuxUnit = 18;         // DeviceType 7
    static constexpr std::size_t kNoiseValue = 6;       // DeviceType 6
    static constexpr std::size_t kNoiseAlarmLow = 10;   // DeviceType 6
    static constexpr std::size_t kNoiseAlarmHigh = 12;  // DeviceType 6
    static constexpr std::size_t kSampleLevel = 14;     // DeviceType 6
    static constexpr std::size_t kNoiseLevel = 15;      // DeviceType 6
    static constexpr std::size_t kParamFlags = 19;
    static constexpr std::size_t kRecording = 20;
};

// The meter's 31-byte real-time status block (bytes 1..31 of status report 5), numbers held
// little-endian at their offsets once the report layer has converted them.
class MeterStatus : public MeterSettings<MeterStatusLayout> {
public:
    // Bits of ParamFlags.
    static constexpr std::uint8_t kHoldsSetParam = 0x01;     // parameter set 1 present
    static constexpr std::uint8_t kHoldsRecordParam = 0x02;  // parameter set 2, a recording

    [[nodiscard]] std::uint32_t DeviceTime() const { return U32(kDeviceTime); }
    void SetDeviceTime(std::uint32_t v) { SetU32(kDeviceTime, v); }
    [[nodiscard]] std::uint16_t RecordCount() const { return U16(kRecordCount); }
    void SetRecordCount(std::uint16_t v) { SetU16(kRecordCount, v); }

    [[nodiscard]] std::uint32_t LuxValue() const { return U32(kLuxValue); }
    void SetLuxValue(std::uint32_t v) { SetU32(kLuxValue, v); }
    [[nodiscard]] std::uint16_t NoiseValue() const { return U16(kNoiseValue); }
    void SetNoiseValue(std::uint16_t v) { SetU16(kNoiseValue, v); }

    [[nodiscard]] std::uint8_t ParamFlags() const { return U8(kParamFlags); }
    void SetParamFlags(std::uint8_t v) { SetU8(kParamFlags, v); }
    [[nodiscard]] std::uint8_t Recording() const { return U8(kRecording); }
    void SetRecording(std::uint8_t v) { SetU8(kRecording, v); }
};

}  // namespace tessaro
