#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessaro {

// The meter's 31-byte real-time status block (bytes 1..31 of status report 5), numbers held
// little-endian at their offsets once the report layer has converted them.
class MeterStatus {
public:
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

    // Bits of ParamFlags.
    static constexpr std::uint8_t kHoldsSetParam = 0x01;     // parameter set 1 present
    static constexpr std::uint8_t kHoldsRecordParam = 0x02;  // parameter set 2, a recording

    std::array<std::uint8_t, kSize> bytes{};

    void Clear() { bytes.fill(0); }
    [[nodiscard]] std::uint8_t* data() { return bytes.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return bytes.data(); }
    friend bool operator==(const MeterStatus&, const MeterStatus&) = default;

    [[nodiscard]] std::uint32_t DeviceTime() const { return U32(kDeviceTime); }
    void SetDeviceTime(std::uint32_t v) { SetU32(kDeviceTime, v); }
    [[nodiscard]] std::uint16_t RecordCount() const { return U16(kRecordCount); }
    void SetRecordCount(std::uint16_t v) { SetU16(kRecordCount, v); }

    [[nodiscard]] std::uint32_t LuxValue() const { return U32(kLuxValue); }
    void SetLuxValue(std::uint32_t v) { SetU32(kLuxValue, v); }
    [[nodiscard]] std::uint32_t LuxAlarmLow() const { return U32(kLuxAlarmLow); }
    void SetLuxAlarmLow(std::uint32_t v) { SetU32(kLuxAlarmLow, v); }
    [[nodiscard]] std::uint32_t LuxAlarmHigh() const { return U32(kLuxAlarmHigh); }
    void SetLuxAlarmHigh(std::uint32_t v) { SetU32(kLuxAlarmHigh, v); }
    [[nodiscard]] std::uint8_t LuxUnit() const { return bytes[kLuxUnit]; }
    void SetLuxUnit(std::uint8_t v) { bytes[kLuxUnit] = v; }

    [[nodiscard]] std::uint16_t NoiseValue() const { return U16(kNoiseValue); }
    void SetNoiseValue(std::uint16_t v) { SetU16(kNoiseValue, v); }
    [[nodiscard]] std::uint16_t NoiseAlarmLow() const { return U16(kNoiseAlarmLow); }
    void SetNoiseAlarmLow(std::uint16_t v) { SetU16(kNoiseAlarmLow, v); }
    [[nodiscard]] std::uint16_t NoiseAlarmHigh() const { return U16(kNoiseAlarmHigh); }
    void SetNoiseAlarmHigh(std::uint16_t v) { SetU16(kNoiseAlarmHigh, v); }
    [[nodiscard]] std::uint8_t SampleLevel() const { return bytes[kSampleLevel]; }
    void SetSampleLevel(std::uint8_t v) { bytes[kSampleLevel] = v; }
    [[nodiscard]] std::uint8_t NoiseLevel() const { return bytes[kNoiseLevel]; }
    void SetNoiseLevel(std::uint8_t v) { bytes[kNoiseLevel] = v; }

    [[nodiscard]] std::uint8_t ParamFlags() const { return bytes[kParamFlags]; }
    void SetParamFlags(std::uint8_t v) { bytes[kParamFlags] = v; }
    [[nodiscard]] std::uint8_t Recording() const { return bytes[kRecording]; }
    void SetRecording(std::uint8_t v) { bytes[kRecording] = v; }

private:
    [[nodiscard]] std::uint16_t U16(std::size_t at) const;
    [[nodiscard]] std::uint32_t U32(std::size_t at) const;
    void SetU16(std::size_t at, std::uint16_t v);
    void SetU32(std::size_t at, std::uint32_t v);
};

}  // namespace tessaro
