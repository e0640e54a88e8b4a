/*
 * Turns status and parameter blocks, already converted to little-endian numbers, into texts and
 * flags for display. StatusToDisplay and ParamToText both reset their output first, so nothing
 * from an earlier block remains. The status path branches on the quantity the model measures,
 * while the parameter path fills the sound and the lux texts alike and leaves the choice to the
 * reader.
 */
#include "model/meter_texts.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "model/device_time.h"
#include "model/interval_unit.h"
#include "model/meter_param.h"
#include "model/meter_profile.h"
#include "model/meter_status.h"
#include "model/number_format.h"

namespace tessaro {

namespace {

// snprintf returns the length it wanted, not what it wrote, so a longer text is taken as the 95
// characters that fit. The arguments must match the format's types exactly.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n < 0)
        return {};
    return std::string(text, static_cast<std::size_t>(n) < sizeof text ? n : sizeof text - 1);
}

// Drop the fraction toward zero, saturating instead of overflowing for absurd values.
long long Cut(double v) {
    // NaN is the one value that differs from itself.
    if (!(v == v))
        return 0;  // NaN
    // Converting a double outside the range of long long is undefined, so values stop just short
    // of its limit of about 9.22e18.
    if (v >= 9.2e18)
        return 9'200'000'000'000'000'000LL;
    if (v <= -9.2e18)
        return -9'200'000'000'000'000'000LL;
    return static_cast<long long>(v);
}

}  // namespace

// Meant for values of zero or more, since Cut drops toward zero: 35.5 becomes 36 and 35.4 becomes
// 35.
std::int64_t RoundHalfUp(double v) {
    return Cut(v + 0.5);
}

// The limits come back unrounded in the unit the meter shows; the result is 1 for foot-candles and
// 0 for lux.
int LuxAlarmLimits(const MeterParam& block, std::pair<double, double>& limits) {
    double low = block.LuxAlarmLow();
    double high = block.LuxAlarmHigh();
    const bool footCandles = block.ShowsFootCandles();
    if (footCandles) {
        low /= kLuxPerFootCandle;
        high /= kLuxPerFootCandle;
    }
    limits = {low, high};
    return footCandles ? 1 : 0;
}

void StatusToDisplay(const MeterStatus* status, MeterDisplay* display, std::int32_t deviceType) {
    if (status == nullptr || display == nullptr)
        return;
    *display = MeterDisplay{};
    display->dateTime.AssignBytes(DeviceTimeToText(status->DeviceTime()));
    display->recordCount.AssignBytes(Format("%d", static_cast<int>(status->RecordCount())));

    const MeterProfile* profile = MeterProfileOf(deviceType);
    // An unknown model still gets its time and record count; everything else keeps its default.
    if (profile == nullptr)
        return;
    if (profile->quantity == MeterQuantity::SoundLevel) {
        const double v = status->NoiseValue() / 10.0;
        display->soundValue.AssignBytes(FormatFixed(v, 1, 5));
        // Limits are rounded to whole dB before the comparison, and equality counts as an alarm. A
        // high limit of 854 becomes 85, so a reading of 85.0 is already over.
        const auto lo = RoundHalfUp(status->NoiseAlarmLow() / 10.0);
        display->soundUnder = static_cast<double>(lo) >= v ? 1 : 0;
        const auto hi = RoundHalfUp(status->NoiseAlarmHigh() / 10.0);
        display->soundOver = static_cast<double>(hi) <= v ? 1 : 0;
        display->response = status->SampleLevel();
        display->weighting = status->NoiseLevel();
        return;
    }
    display->lightUnit = status->LuxUnit();
    const bool footCandles = (status->LuxUnit() & 0x0F) == 1;
    const std::uint32_t lux = status->LuxValue();
    double v = lux;
    if (footCandles)
        v /= kLuxPerFootCandle;
    // The limits are compared in lux, before any unit conversion.
    display->lightUnder = status->LuxAlarmLow() >= lux ? 1 : 0;
    display->lightOver = lux >= status->LuxAlarmHigh() ? 1 : 0;

    long long shown = 0;
    // The range is the power of ten the shown number is to be multiplied by: 5430 lux gives 543 in
    // range 1, and 25000 gives 250 in range 2. From 200000 lux on, the number stays at 1999.
    if (!footCandles) {
        if (v <= 1999) {
            display->lightRange = 0;
            shown = Cut(v);
        } else if (v <= 19999) {
            display->lightRange = 1;
            shown = Cut(v / 10);
        } else {
            display->lightRange = 2;
            shown = std::min(Cut(v / 100), 1999LL);
        }
        display->lightValue.AssignBytes(Format("%4lld", shown));
        return;
    }
    // From 199.95 on, the added 0.05 would reach 200.0, so larger values are shown without a
    // decimal.
    if (v < 199.95) {
        display->lightRange = 0;
        display->lightValue.AssignBytes(FormatFixed(v + 0.05, 1, 5));
        return;
    }
    if (v <= 1999) {
        display->lightRange = 0;
        // The same 0.05 makes 199.97 show as 200 instead of 199.
        shown = Cut(v + 0.05);
    } else {
        // Foot-candles stop at range 1, so the number stays at 1999 from 20000 on.
        display->lightRange = 1;
        shown = std::min(Cut(v / 10), 1999LL);
    }
    display->lightValue.AssignBytes(Format("%4lld", shown));
}

void ParamToText(const MeterParam* block, MeterParamText* text, std::int32_t /*deviceType*/) {
    if (text == nullptr)
        return;
    *text = MeterParamText{};
    if (block == nullptr)
        return;

    // Address 255 leaves the text empty.
    if (block->Address() != 255)
        text->address.AssignBytes(Format("%d", block->Address()));
    // Each of the ten bytes widened to one character; the zero fill ends the text.
    std::u16string serial;
    for (std::size_t i = 0; i < MeterParam::kSerialNumberSize; ++i) {
        serial.push_back(static_cast<char16_t>(block->bytes[MeterParam::kSerialNumber + i]));
    }
    text->serialNumber.Assign(serial);
    text->testName.Assign(block->TestName());
    text->totalRecords.AssignBytes(Format("%d", static_cast<int>(block->TotalRecords())));
    text->testRecords.AssignBytes(Format("%d", static_cast<int>(block->TestRecords())));

    // Every code names a unit here, counted round the three.
    static constexpr std::array<const char*, kIntervalUnitCount> kUnits = {"sec", "min", "hour"};
    // The remainder keeps the index inside the array: code 4 reads "min".
    text->recordInterval.AssignBytes(Format("%d %s", block->IntervalValue(),
                                            kUnits[block->IntervalUnit() % kIntervalUnitCount]));
    // Sound and lux limits share bytes of the block, so of these texts just the ones for the
    // block's own model mean anything; the profile's parameter rows pick them.
    text->noiseAlarm.AssignBytes(Format("L:%lld H:%lld dB",
                                        RoundHalfUp(block->NoiseAlarmLow() / 10.0),
                                        RoundHalfUp(block->NoiseAlarmHigh() / 10.0)));
    text->sampleLevel.AssignBytes(block->SampleLevel() == 0 ? "FAST" : "SLOW");
    text->noiseLevel.AssignBytes(block->NoiseLevel() == 0 ? "A" : "C");

    std::pair<double, double> limits;
    const bool footCandles = LuxAlarmLimits(*block, limits) == 1;
    text->luxAlarm.AssignBytes(Format("L:%lld H:%lld %s", RoundHalfUp(limits.first),
                                      RoundHalfUp(limits.second), footCandles ? "FC" : "Lux"));

    text->settingTime.AssignBytes(DeviceTimeToText(block->SettingTime()));
    // A start time of 0 stays blank, whereas a setting time of 0 shows the date of instant 0.
    if (block->StartTime() != 0)
        text->startTime.AssignBytes(DeviceTimeToText(block->StartTime()));
    text->startMode.AssignBytes(block->StartMode() != 0 ? "Immediately" : "Manual");

    // With both flags set the noise text is "Low(dB) High(dB) ", trailing space included; with
    // neither it is empty.
    std::string noise;
    std::string lux;
    if (block->IsLowAlarm() != 0) {
        noise += "Low(dB) ";
        lux += "Low(Lux) ";
    }
    if (block->IsHighAlarm() != 0) {
        noise += "High(dB) ";
        lux += "High(Lux) ";
    }
    text->isNoiseAlarm.AssignBytes(noise);
    text->isLuxAlarm.AssignBytes(lux);
}

// The label is the same for every type.
std::string ModelLabel(std::int32_t /*deviceType*/) {
    return "Meter";
}

}  // namespace tessaro
