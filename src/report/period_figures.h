#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "model/device_time.h"

namespace tessaro {

struct SurveySample;

// The energy mean of levels, each weighted by the time it stands for:
// 10·lg(Σ wᵢ·10^(Lᵢ/10) / Σ wᵢ). The sum is kept relative to the loudest level so far, so no
// level a record can hold overflows it.
class EnergyMean {
public:
    void Add(double level, double weight);
    [[nodiscard]] bool Empty() const { return weight_ <= 0; }
    [[nodiscard]] std::optional<double> Level() const;
    // The level of the summed energy per unit of `per` (instead of the weights' sum).
    [[nodiscard]] std::optional<double> LevelPer(double per) const;

private:
    double reference_ = -std::numeric_limits<double>::infinity();
    double sum_ = 0;  // Σ w·10^((L - reference)/10)
    double weight_ = 0;
};

// The daylight bands, in lux whatever the unit shown: below 100, 100 to 300, 300 to 3000 and
// above 3000 lx (a reading of exactly 100 or 300 lx belongs to the band above it, 3000 lx to the
// band below it).
inline constexpr std::size_t kDaylightBands = 4;
[[nodiscard]] std::size_t DaylightBandOf(double lux);

// The figures of the samples of one stretch of time (a period, a part of a survey day).
struct PeriodFigures {
    std::int64_t start = 0;  // instants: [start, end)
    std::int64_t end = 0;
    CivilTime startLocal{};  // the local clock at start and at end
    CivilTime endLocal{};
    std::size_t count = 0;
    double coverage = 0;        // the time the samples cover as a share of the stretch, in %
    std::size_t aboveHigh = 0;  // samples strictly above their recording's high alarm

    std::optional<double> minimum;  // sound: Lmin; light: the least reading
    std::optional<double> maximum;  // sound: Lmax
    // Sound: the equivalent level and the levels exceeded for 10 and 90 % of the samples.
    std::optional<double> level;
    std::optional<double> l10;
    std::optional<double> l90;
    // Light: the mean weighted by time, the exposure (unit·h) and the seconds in each band.
    std::optional<double> mean;
    std::optional<double> exposure;
    std::array<std::int64_t, kDaylightBands> bandSeconds{};
};

// How much a FigureAccumulator works out: everything; everything but the levels exceeded
// (which need every level kept); or only the count, the coverage and the alarms.
enum class FigureDetail { Full, NoExceeded, CountsOnly };

// Collects the samples of one stretch and gives its figures.
class FigureAccumulator {
public:
    FigureAccumulator(bool sound, std::span<const double> alarmHigh,
                      FigureDetail detail = FigureDetail::Full)
        : sound_(sound), detail_(detail), alarmHigh_(alarmHigh) {}

    void Add(const SurveySample& sample);
    // The figures of what was added, for the stretch [start, end); the collected samples are
    // cleared for the next stretch.
    [[nodiscard]] PeriodFigures Finish(std::int64_t start, std::int64_t end);

private:
    bool sound_;
    FigureDetail detail_;
    std::span<const double> alarmHigh_;  // by recording
    std::vector<double> levels_;
    EnergyMean energy_;
    std::size_t count_ = 0;
    std::size_t aboveHigh_ = 0;
    double covered_ = 0;
    double weightedSum_ = 0;
    double weight_ = 0;
    double plainSum_ = 0;
    double low_ = 0;
    double high_ = 0;
    std::array<std::int64_t, kDaylightBands> bands_{};
};

}  // namespace tessaro
