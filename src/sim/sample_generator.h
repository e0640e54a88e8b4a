#pragma once

#include <cstdint>
#include <random>

#include "model/meter_profile.h"

namespace tessaro::sim {

// Readings that look like a real meter's, as the meter stores them: tenths of a decibel for the
// sound level meter, whole lux for the light meter. Deterministic for a given seed.
class SampleGenerator {
public:
    SampleGenerator(std::int32_t deviceType, std::uint32_t seed);

    // The reading taken at `deviceTime`, `stepSeconds` after the previous one. Sound wanders
    // around 40..70 dB with the occasional louder event; light follows the day at the meter's
    // local time with clouds drifting over and lamps in the evening.
    [[nodiscard]] std::uint32_t Next(std::uint32_t deviceTime, std::uint32_t stepSeconds);

private:
    [[nodiscard]] std::uint32_t NextSound(std::uint32_t stepSeconds);
    [[nodiscard]] std::uint32_t NextLight(std::uint32_t deviceTime, std::uint32_t stepSeconds);
    [[nodiscard]] double Uniform() { return uniform_(random_); }
    [[nodiscard]] double Gauss() { return gauss_(random_); }

    MeterQuantity quantity_;
    std::mt19937 random_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    std::normal_distribution<double> gauss_{0.0, 1.0};
    double level_ = 52.0;      // background sound level, dB
    double event_ = 0.0;       // extra level of a loud event, dB
    double eventDecay_ = 0.0;  // per step
    double cloud_ = 0.9;       // share of daylight getting through
};

}  // namespace tessaro::sim
