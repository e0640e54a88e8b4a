#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// The meter's 88-byte parameter block: the same bytes in memory, in record files and (after the
// byte-order conversion of the report layer) on the wire. Numbers are held little-endian at their
// offsets; bytes 56..64 are read differently by the two models.
class MeterParam {
public:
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

    std::array<std::uint8_t, kSize> bytes{};

    void Clear() { bytes.fill(0); }
    [[nodiscard]] std::uint8_t* data() { return bytes.data(); }
    [[nodiscard]] const std::uint8_t* data() const { return bytes.data(); }
    friend bool operator==(const MeterParam&, const MeterParam&) = default;

    [[nodiscard]] std::uint8_t Address() const { return bytes[kAddress]; }
    void SetAddress(std::uint8_t v) { bytes[kAddress] = v; }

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
    [[nodiscard]] std::uint8_t IntervalValue() const { return bytes[kIntervalValue]; }
    void SetIntervalValue(std::uint8_t v) { bytes[kIntervalValue] = v; }
    [[nodiscard]] std::uint8_t IntervalUnit() const { return bytes[kIntervalUnit]; }
    void SetIntervalUnit(std::uint8_t v) { bytes[kIntervalUnit] = v; }
    [[nodiscard]] std::uint8_t WorkLed() const { return bytes[kWorkLed]; }
    void SetWorkLed(std::uint8_t v) { bytes[kWorkLed] = v; }

    [[nodiscard]] std::uint32_t LuxAlarmLow() const { return U32(kLuxAlarmLow); }
    void SetLuxAlarmLow(std::uint32_t v) { SetU32(kLuxAlarmLow, v); }
    [[nodiscard]] std::uint32_t LuxAlarmHigh() const { return U32(kLuxAlarmHigh); }
    void SetLuxAlarmHigh(std::uint32_t v) { SetU32(kLuxAlarmHigh, v); }
    [[nodiscard]] std::uint8_t LuxUnit() const { return bytes[kLuxUnit]; }
    void SetLuxUnit(std::uint8_t v) { bytes[kLuxUnit] = v; }
    // Low nibble 1 means the meter shows foot-candles.
    [[nodiscard]] bool ShowsFootCandles() const { return (LuxUnit() & 0x0F) == 1; }

    [[nodiscard]] std::uint8_t SampleLevel() const { return bytes[kSampleLevel]; }
    void SetSampleLevel(std::uint8_t v) { bytes[kSampleLevel] = v; }
    [[nodiscard]] std::uint16_t NoiseAlarmLow() const { return U16(kNoiseAlarmLow); }
    void SetNoiseAlarmLow(std::uint16_t v) { SetU16(kNoiseAlarmLow, v); }
    [[nodiscard]] std::uint16_t NoiseAlarmHigh() const { return U16(kNoiseAlarmHigh); }
    void SetNoiseAlarmHigh(std::uint16_t v) { SetU16(kNoiseAlarmHigh, v); }
    [[nodiscard]] std::uint8_t NoiseLevel() const { return bytes[kNoiseLevel]; }
    void SetNoiseLevel(std::uint8_t v) { bytes[kNoiseLevel] = v; }

    [[nodiscard]] std::uint8_t AlarmMode() const { return bytes[kAlarmMode]; }
    void SetAlarmMode(std::uint8_t v) { bytes[kAlarmMode] = v; }
    [[nodiscard]] std::uint32_t SettingTime() const { return U32(kSettingTime); }
    void SetSettingTime(std::uint32_t v) { SetU32(kSettingTime, v); }
    [[nodiscard]] std::uint8_t StartMode() const { return bytes[kStartMode]; }
    void SetStartMode(std::uint8_t v) { bytes[kStartMode] = v; }
    [[nodiscard]] std::uint32_t StartTime() const { return U32(kStartTime); }
    void SetStartTime(std::uint32_t v) { SetU32(kStartTime, v); }
    [[nodiscard]] std::uint16_t TestRecords() const { return U16(kTestRecords); }
    void SetTestRecords(std::uint16_t v) { SetU16(kTestRecords, v); }
    [[nodiscard]] std::uint8_t IsLowAlarm() const { return bytes[kIsLowAlarm]; }
    void SetIsLowAlarm(std::uint8_t v) { bytes[kIsLowAlarm] = v; }
    [[nodiscard]] std::uint8_t IsHighAlarm() const { return bytes[kIsHighAlarm]; }
    void SetIsHighAlarm(std::uint8_t v) { bytes[kIsHighAlarm] = v; }

private:
    [[nodiscard]] std::uint16_t U16(std::size_t at) const;
    [[nodiscard]] std::uint32_t U32(std::size_t at) const;
    void SetU16(std::size_t at, std::uint16_t v);
    void SetU32(std::size_t at, std::uint32_t v);
};

}  // namespace tessaro
