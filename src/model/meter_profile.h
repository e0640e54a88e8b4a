#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/device_type.h"

namespace tessaro {

struct MeterParamText;

// What a meter measures. The two quantities keep different fields in the same bytes of the
// status and parameter blocks (a 16-bit noise level in tenths of dB, a 32-bit illuminance in
// lux), are summed up by different statistics and drawn on different panels.
enum class MeterQuantity : std::uint8_t {
    SoundLevel,
    Illuminance,
};

// One byte-order flip of a report's conversion table: the 2 or 4 bytes at `offset` reversed.
struct ByteFlip {
    std::uint8_t offset;
    std::uint8_t width;
};

// One row of a parameter list: its caption and the text of the block it shows.
struct ParamRowDef {
    std::u16string_view label;
    std::u16string_view (*field)(const MeterParamText&);
};

// The numbers the alarm boxes of Set Parameters take.
struct AlarmRange {
    int low;
    int high;
};

// What a simulated meter of the model holds before anyone sets it up.
struct SimulatedSetup {
    std::string_view product;       // the USB product string
    std::string_view pathName;      // the last part of its device path
    std::string_view serialPrefix;  // its serial number is this and 1000000 + its ordinal
    std::string_view serialNumber;
    std::u16string_view testName;
    std::uint32_t alarmLow;  // in the block's unit: tenths of dB or lux
    std::uint32_t alarmHigh;
};

// Everything the program tells the two meter models apart by, as plain data: one constant per
// model, looked up once by DeviceType. Code reads these fields instead of comparing types.
struct MeterProfile {
    std::int32_t deviceType;
    MeterQuantity quantity;

    // Record files and data packets.
    RecordTypeInfo record;

    // The fields of the status block (report 5) and of the parameter block (reports 6 and 7 in,
    // report 2 out) that travel big-endian.
    std::span<const ByteFlip> statusReceivedFlips;
    std::span<const ByteFlip> paramReceivedFlips;
    std::span<const ByteFlip> paramSentFlips;

    // Set Parameters: the Total Records choices (the last is the most the meter records), the
    // alarm defaults in the block's unit, and the range the alarm boxes take in each unit they
    // show (lux and foot-candles; the sound meter has one).
    std::span<const int> totalRecordsChoices;
    std::uint32_t defaultAlarmLow;
    std::uint32_t defaultAlarmHigh;
    std::array<AlarmRange, 2> alarmRanges;

    // The record list and exports: the value column as first set up (title, width), its title
    // once filled, and the unit of values, each in the meter's unit and in foot-candles.
    std::u16string_view listValueColumn;
    int listValueWidth;
    std::u16string_view valueTitle;
    std::u16string_view valueTitleFootCandles;
    std::u16string_view valueUnit;
    std::u16string_view valueUnitFootCandles;

    // The parameter lists' rows.
    std::span<const ParamRowDef> paramRows;

    // The meter panel: the face picture's resource number and the arc bar's scale (segment n is
    // lit from arcFrom + n * arcStep on).
    int facePicture;
    double arcFrom;
    double arcStep;

    // The trend: the legend set and how the top of the value axis is rounded up.
    int legendSet;
    double trendRoundUp;
    long long trendTopUnit;

    SimulatedSetup simulated;
};

extern const MeterProfile kSoundMeter;  // DeviceType 6
extern const MeterProfile kLightMeter;  // DeviceType 7

// Both models, sound first.
[[nodiscard]] std::span<const MeterProfile* const> MeterProfiles();

// The profile of `deviceType`, or null for a type that is not one of the two models.
[[nodiscard]] const MeterProfile* MeterProfileOf(std::int32_t deviceType);

// The profile of `deviceType`, or `fallback` where a caller must still show something for an
// unknown type.
[[nodiscard]] const MeterProfile& MeterProfileOr(std::int32_t deviceType,
                                                 const MeterProfile& fallback);

// Whether `deviceType` is one of the two models.
[[nodiscard]] bool IsKnownModel(std::int32_t deviceType);

// Whether `deviceType` is a known model measuring `quantity`.
[[nodiscard]] bool Measures(std::int32_t deviceType, MeterQuantity quantity);

}  // namespace tessaro
