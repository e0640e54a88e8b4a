#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/device_time.h"

namespace tessaro {

struct RecordRows;

// Figures of the rows a record list shows (the whole recording or the browsed range), in the
// unit shown: dB, lux or foot-candles. A figure the rows cannot give is left empty: without rows
// only the count is known; the times covered need the recording's interval as well.
//
// Each sample stands for one interval of the recording: n samples cover n intervals, a sample
// above the high alarm adds one interval to the time above it, and the exposure adds the
// reading times the interval.
struct RecordStatistics {
    std::int32_t deviceType = 0;
    bool footCandles = false;      // light in foot-candles (else lux)
    bool cWeighting = false;       // sound taken with C frequency weighting (else A)
    int valueDecimals = 0;         // decimals of the readings as the list shows them
    std::uint32_t sampleStep = 0;  // seconds between two samples
    std::size_t count = 0;

    // Both meters.
    std::optional<CivilTime> firstTime;  // wall-clock times of the first and last row
    std::optional<CivilTime> lastTime;
    std::optional<std::int64_t> durationSeconds;   // count × interval
    std::optional<std::int64_t> secondsAboveHigh;  // samples strictly above the high alarm
    std::optional<std::int64_t> secondsBelowLow;   // samples strictly below the low alarm
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> mean;  // arithmetic mean of the readings

    // Sound: the energy mean (Leq, 10·log10 of the mean of 10^(L/10)) and the levels exceeded
    // for 10, 50 and 90 % of the time.
    std::optional<double> equivalentLevel;
    std::optional<double> l10;
    std::optional<double> l50;
    std::optional<double> l90;

    // Light: minimum / mean (empty while the mean is 0) and the exposure in lux·hours or
    // foot-candle·hours.
    std::optional<double> uniformity;
    std::optional<double> exposure;
};

[[nodiscard]] RecordStatistics ComputeStatistics(const RecordRows& rows);

// Whether a reading lies strictly above (or below) an alarm limit; a reading within the
// rounding of a 32-bit float of the limit is the limit itself.
[[nodiscard]] bool BeyondLimit(double value, double limit, bool above);

// The level exceeded for `percent` % of the time, exactly, from all the values (reordered in
// place): the (100 − percent)th percentile by the nearest-rank rule, that is the lowest of the
// values with at least (100 − percent) % of the values at or below it. So no more than
// `percent` % of the values lie above it. Over 1, 2, ... 100 this gives L10 = 90, L50 = 50 and
// L90 = 10; over half 40 and half 60, L50 = 40. Empty without values.
[[nodiscard]] std::optional<double> ExceededLevel(std::span<double> values, int percent);

}  // namespace tessaro
