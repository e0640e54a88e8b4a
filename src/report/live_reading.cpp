/*
 * Picks the sound or light fields of a meter's status by its profile and scales them to the
 * displayed unit, so that value and limits can be compared directly.
 */
#include "report/live_reading.h"

#include "model/meter_profile.h"
#include "model/meter_status.h"
#include "model/meter_texts.h"

namespace tessaro {

std::optional<LiveReading> ReadingOf(const MeterStatus& status, std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    if (profile == nullptr)
        return std::nullopt;
    LiveReading reading;
    // AlarmLimits starts with a hold of 10 s, so it has to be set to 0 here.
    reading.meterLimits.holdSeconds = 0;
    if (profile->quantity == MeterQuantity::SoundLevel) {
        // The sound fields count tenths: 652 becomes 65.2 dB.
        reading.value = status.NoiseValue() / 10.0;
        reading.unit = "dB";
        reading.weighting = (status.NoiseLevel() & 1) != 0 ? "C" : "A";
        reading.meterLimits.low = status.NoiseAlarmLow() / 10.0;
        reading.meterLimits.high = status.NoiseAlarmHigh() / 10.0;
        return reading;
    }
    // Only the low four bits select the unit; any value but 1 means lux.
    const bool footCandles = (status.LuxUnit() & 0x0F) == 1;
    const double scale = footCandles ? 1.0 / kLuxPerFootCandle : 1.0;
    reading.value = status.LuxValue() * scale;
    reading.unit = footCandles ? "FC" : "Lux";
    reading.meterLimits.low = status.LuxAlarmLow() * scale;
    reading.meterLimits.high = status.LuxAlarmHigh() * scale;
    return reading;
}

}  // namespace tessaro
