/*
 * Sums up samples one at a time and turns the sums into the figures of a stretch of time.
 * FigureAccumulator::Add feeds sound levels to an EnergyMean and light readings to time-weighted
 * sums; Finish reads them out and resets them for the next stretch. The alarm limits are held as a
 * span, so the caller's array has to outlive the accumulator.
 */
#include "report/period_figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/local_clock.h"
#include "report/record_statistics.h"
#include "report/survey_campaign.h"

namespace tessaro {

namespace {

constexpr double kNepersPerDecibel = std::numbers::ln10 / 10.0;

}  // namespace

void EnergyMean::Add(double level, double weight) {
    if (!(weight > 0) || !std::isfinite(level))
        return;
    // A new loudest level becomes the reference, so no exponent rises above 0. With 80 dB then 90
    // dB at weight 1, the sum 1 shrinks to 0.1 and grows to 1.1, giving 90 + 10·lg(1.1 / 2) = 87.4
    // dB. For the first level the factor is exp(-inf) = 0 and the sum stays 0.
    if (level > reference_) {
        sum_ = sum_ * std::exp((reference_ - level) * kNepersPerDecibel);
        reference_ = level;
    }
    sum_ += weight * std::exp((level - reference_) * kNepersPerDecibel);
    weight_ += weight;
}

std::optional<double> EnergyMean::Level() const {
    return LevelPer(weight_);
}

std::optional<double> EnergyMean::LevelPer(double per) const {
    if (weight_ <= 0 || !(per > 0) || !(sum_ > 0))
        return std::nullopt;
    return reference_ + 10.0 * std::log10(sum_ / per);
}

std::size_t DaylightBandOf(double lux) {
    if (lux < 100)
        return 0;
    if (lux < 300)
        return 1;
    if (lux <= 3000)
        return 2;
    return 3;
}

void FigureAccumulator::Add(const SurveySample& s) {
    const double v = s.value;
    ++count_;
    covered_ += s.interval;
    if (s.recording < alarmHigh_.size() && BeyondLimit(v, alarmHigh_[s.recording], true))
        ++aboveHigh_;
    if (detail_ == FigureDetail::CountsOnly)
        return;
    // The first sample seeds both extremes, which is why Finish need not reset low_ and high_.
    if (count_ == 1) {
        low_ = v;
        high_ = v;
    } else {
        low_ = std::min(low_, v);
        high_ = std::max(high_, v);
    }
    // A recording without an interval still counts each sample once in the means.
    const double weight = s.interval > 0 ? s.interval : 0;
    if (sound_) {
        if (detail_ == FigureDetail::Full)
            levels_.push_back(v);
        energy_.Add(v, weight > 0 ? weight : 1e-9);
    } else {
        weightedSum_ += v * weight;
        weight_ += weight;
        plainSum_ += v;
        bands_[DaylightBandOf(s.lux)] += s.interval;
    }
}

PeriodFigures FigureAccumulator::Finish(std::int64_t start, std::int64_t end) {
    PeriodFigures f;
    f.start = start;
    f.end = end;
    f.startLocal = WallCivil(WallSeconds(start));
    f.endLocal = WallCivil(WallSeconds(end));
    f.count = count_;
    f.aboveHigh = aboveHigh_;
    const double length = static_cast<double>(end - start);
    // The intervals can add up to more than the stretch, as when the last one runs past its end:
    // 3700 s in 3600 s shows 100 %.
    if (length > 0)
        f.coverage = std::min(100.0, covered_ * 100.0 / length);
    if (count_ > 0 && detail_ != FigureDetail::CountsOnly) {
        f.minimum = low_;
        f.maximum = high_;
        if (sound_) {
            f.level = energy_.Level();
            // The nearest-rank rule of the statistics, by count of samples.
            if (detail_ == FigureDetail::Full) {
                f.l10 = ExceededLevel(levels_, 10);
                f.l90 = ExceededLevel(levels_, 90);
            }
        } else {
            f.mean = weight_ > 0 ? weightedSum_ / weight_ : plainSum_ / static_cast<double>(count_);
            // Unit·seconds over 3600 give unit·hours: 500 lx for 7200 s is 1000 lx·h.
            if (weight_ > 0)
                f.exposure = weightedSum_ / 3600.0;
            f.bandSeconds = bands_;
        }
    }
    levels_.clear();
    energy_ = EnergyMean();
    count_ = 0;
    aboveHigh_ = 0;
    covered_ = 0;
    weightedSum_ = 0;
    weight_ = 0;
    plainSum_ = 0;
    bands_ = {};
    return f;
}

}  // namespace tessaro
