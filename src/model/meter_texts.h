#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/fixed_text.h"

namespace tessaro {

class MeterParam;
class MeterStatus;

// Lux per foot-candle, as the meter converts.
inline constexpr double kLuxPerFootCandle = 10.76391;

// The meter panel's display record, made from a status by StatusToDisplay.
struct MeterDisplay {
    FixedText<21> dateTime;
    FixedText<51> recordCount;
    FixedText<33> soundValue;
    FixedText<16> lightValue;
    std::int32_t soundUnder = 0;
    std::int32_t soundOver = 0;
    std::uint8_t response = 0;   // bit 0: SLOW
    std::uint8_t weighting = 0;  // bit 0: C
    std::int32_t lightUnder = 0;
    std::int32_t lightOver = 0;
    std::uint8_t lightUnit = 0;   // bit 0: FC
    std::uint8_t lightRange = 0;  // 0, 1 = X10, 2 = X100

    friend bool operator==(const MeterDisplay&, const MeterDisplay&) = default;
};

// The texts of one parameter block, for the parameter lists.
struct MeterParamText {
    FixedText<4> address;
    FixedText<11> serialNumber;
    FixedText<19> testName;
    FixedText<10> totalRecords;
    FixedText<10> testRecords;
    FixedText<20> recordInterval;
    FixedText<30> noiseAlarm;
    FixedText<10> sampleLevel;
    FixedText<10> noiseLevel;
    FixedText<40> luxAlarm;
    FixedText<21> settingTime;
    FixedText<21> startTime;
    FixedText<15> startMode;
    FixedText<20> isNoiseAlarm;
    FixedText<20> isLuxAlarm;

    friend bool operator==(const MeterParamText&, const MeterParamText&) = default;
};

// Round as the meter's texts do: add 0.5, then drop the fraction toward zero (-9.8 gives -9).
[[nodiscard]] std::int64_t RoundHalfUp(double v);

// Fills `display` from `status`; does nothing when either is null.
void StatusToDisplay(const MeterStatus* status, MeterDisplay* display, std::int32_t deviceType);

// Fills `text` from `block`; a null block only clears the text; a null text does nothing.
void ParamToText(const MeterParam* block, MeterParamText* text, std::int32_t deviceType);

// The light alarm limits in the unit the block shows; returns 1 for foot-candles, else 0.
int LuxAlarmLimits(const MeterParam& block, std::pair<double, double>& limits);

// The label used for the meter in texts ("Meter").
[[nodiscard]] std::string ModelLabel(std::int32_t deviceType);

}  // namespace tessaro
