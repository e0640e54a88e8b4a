/*
 * Works out the figures of the rows shown, and supplies the alarm and percentile rules that the
 * period figures use too. ComputeStatistics finds the extremes, the sum and the alarm counts in
 * one pass, then branches: sound gets the energy mean and the exceeded levels, light the
 * uniformity and the exposure. The energy sum is taken relative to the loudest level, so the pass
 * that finds it has to come first.
 */
#include "report/record_statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/meter_profile.h"
#include "report/record_list.h"

namespace tessaro {

// Readings are kept as 32-bit floats: 85.1 dB reads back as 85.09999847. A reading this close
// to an alarm limit is taken as the limit itself.
bool BeyondLimit(double value, double limit, bool above) {
    // At a limit of 85.1 the tolerance is 0.0000851, while the float is off by about 0.0000015.
    // The floor of 1.0 keeps a tolerance of 0.000001 at a limit of 0.
    const double tolerance = 1e-6 * std::max(1.0, std::abs(limit));
    return above ? value > limit + tolerance : value < limit - tolerance;
}

std::optional<double> ExceededLevel(std::span<double> values, int percent) {
    if (values.empty())
        return std::nullopt;
    const std::uint64_t n = values.size();
    const std::uint64_t share = static_cast<std::uint64_t>(100 - std::clamp(percent, 0, 100));
    // Rank (1-based) of the nearest-rank percentile: ceil(share · n / 100), at least the first.
    const std::uint64_t rank = std::max<std::uint64_t>(1, (share * n + 99) / 100);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

RecordStatistics ComputeStatistics(const RecordRows& rows) {
    RecordStatistics s;
    s.deviceType = rows.deviceType;
    s.footCandles = rows.footCandles;
    s.cWeighting = rows.cWeighting;
    s.valueDecimals = rows.valueDecimals;
    s.sampleStep = rows.sampleStep;
    s.count = rows.values.size();
    if (s.count == 0)
        return s;
    const std::span<const double> values(rows.values);
    const auto n = static_cast<double>(s.count);

    if (!rows.localTimes.empty()) {
        s.firstTime = rows.localTimes.front();
        s.lastTime = rows.localTimes.back();
    }

    double low = values.front();
    double high = values.front();
    double sum = 0;
    std::int64_t above = 0;
    std::int64_t below = 0;
    for (const double v : values) {
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        above += BeyondLimit(v, rows.alarmHigh, true) ? 1 : 0;
        below += BeyondLimit(v, rows.alarmLow, false) ? 1 : 0;
    }
    s.minimum = low;
    s.maximum = high;
    s.mean = sum / n;
    // Without an interval the times stay empty instead of reading 0 seconds.
    if (s.sampleStep > 0) {
        const auto step = static_cast<std::int64_t>(s.sampleStep);
        s.durationSeconds = static_cast<std::int64_t>(s.count) * step;
        s.secondsAboveHigh = above * step;
        s.secondsBelowLow = below * step;
    }

    if (Measures(rows.deviceType, MeterQuantity::SoundLevel)) {
        // Powers relative to the loudest level stay within range for any level; exp is several
        // times faster than pow(10, x).
        constexpr double kNepersPerDecibel = std::numbers::ln10 / 10.0;
        double energy = 0;
        for (const double v : values)
            energy += std::exp((v - high) * kNepersPerDecibel);
        // The loudest level itself adds 1, so the logarithm never gets 0. Levels of 60 and 70 dB
        // give 70 + 10·lg(1.1 / 2) = 67.4 dB.
        s.equivalentLevel = high + 10.0 * std::log10(energy / n);

        // A copy, because ExceededLevel reorders its values and the rows have to keep their time
        // order.
        std::vector<double> levels(values.begin(), values.end());
        s.l10 = ExceededLevel(levels, 10);
        s.l50 = ExceededLevel(levels, 50);
        s.l90 = ExceededLevel(levels, 90);
    } else {
        if (*s.mean > 0)
            s.uniformity = low / *s.mean;
        if (s.sampleStep > 0)
            s.exposure = sum * static_cast<double>(s.sampleStep) / 3600.0;
    }
    return s;
}

}  // namespace tessaro
