#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/byte_block.h"

namespace tessaro {

// Offsets of the parameter block. Bytes 56..64 are read differently by the two models.
struct MeterParamLayout {
    static constexpr std::size_t kSize = 88;

    static constexpr std::size_t kAddress = 0;
    static constexpr std::size_t kSerialNumber = 1;
    static constexpr std::size_t kSerialNumberSize = 10;
    static constexpr std::size_t kTestName = 11;
    static constexpr std::size_t kTestNameUnits = 18;  // UTF-16 code units
    static constexpr std::size_t kClockAux = 49;
    static constexpr std::size_t kTotalRecords = 51;
    static constexpr std::size_t kIntervalValue = 53;
    static constexpr std::size_t kIntervalUnit = 54;
    static constexpr std::size_t kWorkLed = 55;
    static constexpr std::size_t kLuxAlarmLow = 56;     // DeviceType 7
    static constexpr std::size_t kLuxAlarmHigh = 60;    // DeviceType 7
    static constexpr std::size_t kLuxUnit = 64;         // DeviceType 7
    static constexpr std::size_t kSampleLevel = 56;     // DeviceType 6
    static constexpr std::size_t kNoiseAlarmLow = 57;   // DeviceType 6
    static constexpr std::size_t kNoiseAlarmHigh = 59;  // DeviceType 6
    static constexpr std::size_t kNoiseLevel = 61;      // DeviceType 6
    static constexpr std::size_t kAlarmMode = 65;
    static constexpr std::size_t kSettingTime = 66;
    static constexpr std::size_t kStartMode = 70;
    static constexpr std::size_t kStartTime = 71;
    static constexpr std::size_t kTestRecords = 75;
    static constexpr std::size_t kIsLowAlarm = 77;
    static constexpr std::size_t kIsHighAlarm = 78;
};

// The meter's 88-byte parameter block: the same bytes in memory, in record files and (after the
// byte-order conversion of the report layer) on the wire. Numbers are held little-endian at their
// offsets.
class MeterParam : public MeterSettings<MeterParamLayout> {
public:
    [[nodiscard]] std::uint8_t Address() const { return U8(kAddress); }
    void SetAddress(std::uint8_t v) { SetU8(kAddress, v); }

    // The ten serial-number bytes up to the first zero.
    [[nodiscard]] std::string SerialNumber() const;
    // Stores at most ten bytes and zero-fills the rest.
    void SetSerialNumber(std::string_view text);

    // The test name up to its first zero, at most 18 code units.
    [[nodiscard]] std::u16string TestName() const;
    // Stores at most 18 code units and zero-fills the rest.
    void SetTestName(std::u16string_view text);

    [[nodiscard]] std::uint16_t ClockAux() const { return U16(kClockAux); }
    void SetClockAux(std::uint16_t v) { SetU16(kClockAux, v); }
    [[nodiscard]] std::uint16_t TotalRecords() const { return U16(kTotalRecords); }
    void SetTotalRecords(std::uint16_t v) { SetU16(kTotalRecords, v); }
    [[nodiscard]] std::uint8_t IntervalValue() const { return U8(kIntervalValue); }
    void SetIntervalValue(std::uint8_t v) { SetU8(kIntervalValue, v); }
    // The stored unit code (see interval_unit.h); any byte may stand here.
    [[nodiscard]] std::uint8_t IntervalUnit() const { return U8(kIntervalUnit); }
    void SetIntervalUnit(std::uint8_t v) { SetU8(kIntervalUnit, v); }
    [[nodiscard]] std::uint8_t WorkLed() const { return U8(kWorkLed); }
    void SetWorkLed(std::uint8_t v) { SetU8(kWorkLed, v); }

    // Low nibble 1 means the meter shows foot-candles.
    [[nodiscard]] bool ShowsFootCandles() const { return (LuxUnit() & 0x0F) == 1; }

    [[nodiscard]] std::uint8_t AlarmMode() const { return U8(kAlarmMode); }
    void SetAlarmMode(std::uint8_t v) { SetU8(kAlarmMode, v); }
    [[nodiscard]] std::uint32_t SettingTime() const { return U32(kSettingTime); }
    void SetSettingTime(std::uint32_t v) { SetU32(kSettingTime, v); }
    [[nodiscard]] std::uint8_t StartMode() const { return U8(kStartMode); }
    void SetStartMode(std::uint8_t v) { SetU8(kStartMode, v); }
    [[nodiscard]] std::uint32_t StartTime() const { return U32(kStartTime); }
    void SetStartTime(std::uint32_t v) { SetU32(kStartTime, v); }
    [[nodiscard]] std::uint16_t TestRecords() const { return U16(kTestRecords); }
    void SetTestRecords(std::uint16_t v) { SetU16(kTestRecords, v); }
    [[nodiscard]] std::uint8_t IsLowAlarm() const { return U8(kIsLowAlarm); }
    void SetIsLowAlarm(std::uint8_t v) { SetU8(kIsLowAlarm, v); }
    [[nodiscard]] std::uint8_t IsHighAlarm() const { return U8(kIsHighAlarm); }
    void SetIsHighAlarm(std::uint8_t v) { SetU8(kIsHighAlarm, v); }
};

}  // namespace tessaro
