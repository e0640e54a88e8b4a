/*
 * Keeps what differs between the two meters as constant tables and finds the right set by
 * DeviceType. Each profile refers to flip tables, choices and parameter rows that live as long as
 * the program, so callers may keep pointers into it. The other queries by type go through
 * MeterProfileOf, so what counts as a known model is settled by one list.
 */
#include "model/meter_profile.h"

#include "model/meter_param.h"
#include "model/meter_status.h"
#include "model/meter_texts.h"

namespace tessaro {

namespace {

using S = MeterStatus;
using P = MeterParam;

// ByteFlip keeps its offset in one byte, and the cast would silently wrap anything above 255. The
// 31-byte and 88-byte blocks stay well below that.
constexpr std::uint8_t Offset(std::size_t offset) {
    return static_cast<std::uint8_t>(offset);
}

// Single-byte fields need no entry. As an example, the noise value arriving as 01 F4 at offset 6
// is turned to F4 01, which reads little-endian as 500, or 50.0 dB.
constexpr ByteFlip kStatusSound[] = {{Offset(S::kDeviceTime), 4},
                                     {Offset(S::kRecordCount), 2},
                                     {Offset(S::kNoiseValue), 2},
                                     {Offset(S::kNoiseAlarmLow), 2},
                                     {Offset(S::kNoiseAlarmHigh), 2}};
// The light meter keeps 4-byte numbers at offsets 6 and 10, where the sound meter has 2-byte ones,
// so the two models cannot share a table.
constexpr ByteFlip kStatusLight[] = {{Offset(S::kDeviceTime), 4},
                                     {Offset(S::kRecordCount), 2},
                                     {Offset(S::kLuxValue), 4},
                                     {Offset(S::kLuxAlarmLow), 4},
                                     {Offset(S::kLuxAlarmHigh), 4}};
// The test name has no entry in the parameter tables, so its 16-bit units are kept in the byte
// order they arrive in.
constexpr ByteFlip kParamReceivedSound[] = {
    {Offset(P::kClockAux), 2},       {Offset(P::kTotalRecords), 2}, {Offset(P::kNoiseAlarmLow), 2},
    {Offset(P::kNoiseAlarmHigh), 2}, {Offset(P::kSettingTime), 4},  {Offset(P::kStartTime), 4},
    {Offset(P::kTestRecords), 2}};
// The lux limits cover bytes 56 to 63, which overlap the sound meter's sample level, noise limits
// and noise level.
constexpr ByteFlip kParamReceivedLight[] = {
    {Offset(P::kClockAux), 2},     {Offset(P::kTotalRecords), 2}, {Offset(P::kLuxAlarmLow), 4},
    {Offset(P::kLuxAlarmHigh), 4}, {Offset(P::kSettingTime), 4},  {Offset(P::kStartTime), 4},
    {Offset(P::kTestRecords), 2}};
// StartTime and TestRecords are sent in host order: the meter keeps its own.
constexpr ByteFlip kParamSentSound[] = {{Offset(P::kClockAux), 2},
                                        {Offset(P::kTotalRecords), 2},
                                        {Offset(P::kNoiseAlarmLow), 2},
                                        {Offset(P::kNoiseAlarmHigh), 2},
                                        {Offset(P::kSettingTime), 4}};
constexpr ByteFlip kParamSentLight[] = {{Offset(P::kClockAux), 2},
                                        {Offset(P::kTotalRecords), 2},
                                        {Offset(P::kLuxAlarmLow), 4},
                                        {Offset(P::kLuxAlarmHigh), 4},
                                        {Offset(P::kSettingTime), 4}};

// The last sound choice equals the 32512 samples its record file can hold; the light list ends at
// 21000, below its file's 21336.
constexpr int kSoundTotals[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 32512};
constexpr int kLightTotals[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 21000};

// Each field is reached through a small function so the tables below read like the lists.
#define TESSARO_FIELD(name) [](const MeterParamText& t) { return t.name.View(); }

// The lambdas capture nothing, so they convert to the plain function pointers of ParamRowDef. Each
// returns a view into the MeterParamText it is given, which must therefore outlive the view.
constexpr ParamRowDef kSoundRows[] = {
    {u"Address", TESSARO_FIELD(address)},
    {u"Serial Number", TESSARO_FIELD(serialNumber)},
    {u"Test Name", TESSARO_FIELD(testName)},
    {u"Setting Time", TESSARO_FIELD(settingTime)},
    {u"Total Records", TESSARO_FIELD(totalRecords)},
    {u"Record Interval", TESSARO_FIELD(recordInterval)},
    {u"Immediately/Manual", TESSARO_FIELD(startMode)},
    {u"Noise Alarm", TESSARO_FIELD(noiseAlarm)},
    {u"Sample Level", TESSARO_FIELD(sampleLevel)},
    {u"Noise Level", TESSARO_FIELD(noiseLevel)},
    {u"Start Time", TESSARO_FIELD(startTime)},
    {u"Test Records", TESSARO_FIELD(testRecords)},
    {u"Is Noise Alarm", TESSARO_FIELD(isNoiseAlarm)},
};

// Eleven rows against the sound meter's thirteen: Sample Level and Noise Level have no counterpart
// here, and the alarm rows read the lux texts.
constexpr ParamRowDef kLightRows[] = {
    {u"Address", TESSARO_FIELD(address)},
    {u"Serial Number", TESSARO_FIELD(serialNumber)},
    {u"Test Name", TESSARO_FIELD(testName)},
    {u"Setting Time", TESSARO_FIELD(settingTime)},
    {u"Total Records", TESSARO_FIELD(totalRecords)},
    {u"Record Interval", TESSARO_FIELD(recordInterval)},
    {u"Immediately/Manual", TESSARO_FIELD(startMode)},
    {u"Lux Alarm", TESSARO_FIELD(luxAlarm)},
    {u"Start Time", TESSARO_FIELD(startTime)},
    {u"Test Records", TESSARO_FIELD(testRecords)},
    {u"Is Lux Alarm", TESSARO_FIELD(isLuxAlarm)},
};

#undef TESSARO_FIELD

}  // namespace

// constinit has the profile filled at compile time, so static initializers elsewhere can read it
// in any order. Alarm defaults are in tenths, 300 being 30 dB, while the box range of 0 to 150 is
// in whole dB. The foot-candle entries repeat the dB texts, so code choosing by unit needs no
// special case for this model. Arc segment 10 lights from 30 + 10 * 2 = 50 dB.
constinit const MeterProfile kSoundMeter{
    .deviceType = kDeviceTypeSound,
    .quantity = MeterQuantity::SoundLevel,
    .record = kSoundRecordType,
    .statusReceivedFlips = kStatusSound,
    .paramReceivedFlips = kParamReceivedSound,
    .paramSentFlips = kParamSentSound,
    .totalRecordsChoices = kSoundTotals,
    .defaultAlarmLow = 300,
    .defaultAlarmHigh = 1300,
    .alarmRanges = {{{0, 150}, {0, 150}}},
    .listValueColumn = u"Noise(dB)",
    .listValueWidth = 75,
    .valueTitle = u"Noise(dB)",
    .valueTitleFootCandles = u"Noise(dB)",
    .valueUnit = u"dB",
    .valueUnitFootCandles = u"dB",
    .paramRows = kSoundRows,
    .facePicture = 328,
    .arcFrom = 30.0,
    .arcStep = 2.0,
    .legendSet = 0,
    .trendRoundUp = 9.9,
    .trendTopUnit = 10,
    .simulated = {"RXA Sound Level Logger", "sound", "SND", "SND0000001", u"Workshop noise", 350,
                  850},
};

// Alarm defaults are whole lux here, not tenths. The second range is the first in foot-candles,
// 200000 lux being about 18580. Arc segment 10 lights from 0 + 10 * 50 = 500.
constinit const MeterProfile kLightMeter{
    .deviceType = kDeviceTypeLight,
    .quantity = MeterQuantity::Illuminance,
    .record = kLightRecordType,
    .statusReceivedFlips = kStatusLight,
    .paramReceivedFlips = kParamReceivedLight,
    .paramSentFlips = kParamSentLight,
    .totalRecordsChoices = kLightTotals,
    .defaultAlarmLow = 100,
    .defaultAlarmHigh = 1000,
    .alarmRanges = {{{0, 200000}, {0, 18580}}},
    .listValueColumn = u"LUX",
    .listValueWidth = 80,
    .valueTitle = u"Light(Lux)",
    .valueTitleFootCandles = u"Light(FC)",
    .valueUnit = u"Lux",
    .valueUnitFootCandles = u"FC",
    .paramRows = kLightRows,
    .facePicture = 329,
    .arcFrom = 0.0,
    .arcStep = 50.0,
    .legendSet = 1,
    .trendRoundUp = 99.9,
    .trendTopUnit = 100,
    .simulated = {"RXB Light Logger", "light", "LUX", "LUX0000001", u"Office light", 50, 1000},
};

namespace {

// A profile missing from this list is an unknown model to every lookup below. The order is also
// the one MeterProfiles hands out.
constexpr const MeterProfile* kProfiles[] = {&kSoundMeter, &kLightMeter};

}  // namespace

std::span<const MeterProfile* const> MeterProfiles() {
    return kProfiles;
}

// The first match wins, so each profile needs a DeviceType of its own.
const MeterProfile* MeterProfileOf(std::int32_t deviceType) {
    for (const MeterProfile* profile : kProfiles) {
        if (profile->deviceType == deviceType)
            return profile;
    }
    return nullptr;
}

// The fallback comes back by reference, so it must outlive the result; a temporary would leave it
// dangling.
const MeterProfile& MeterProfileOr(std::int32_t deviceType, const MeterProfile& fallback) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? *profile : fallback;
}

bool IsKnownModel(std::int32_t deviceType) {
    return MeterProfileOf(deviceType) != nullptr;
}

// An unknown type gives false for both quantities, so "not sound" does not imply "light".
bool Measures(std::int32_t deviceType, MeterQuantity quantity) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr && profile->quantity == quantity;
}

// Points at the copy inside the profile, not at kSoundRecordType or kLightRecordType, so compare
// fields rather than addresses.
const RecordTypeInfo* RecordTypeOf(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    return profile != nullptr ? &profile->record : nullptr;
}

}  // namespace tessaro
