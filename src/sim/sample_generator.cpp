#include "sim/sample_generator.h"

#include <algorithm>
#include <cmath>

namespace tessaro::sim {

SampleGenerator::SampleGenerator(std::int32_t deviceType, std::uint32_t seed)
    // A type that is no model reads like a sound level meter.
    : quantity_(MeterProfileOr(deviceType, kSoundMeter).quantity), random_(seed) {
    level_ = 45.0 + 15.0 * Uniform();
    cloud_ = 0.6 + 0.4 * Uniform();
}

std::uint32_t SampleGenerator::Next(std::uint32_t deviceTime, std::uint32_t stepSeconds) {
    if (quantity_ == MeterQuantity::Illuminance)
        return NextLight(deviceTime, stepSeconds);
    return NextSound(stepSeconds);
}

std::uint32_t SampleGenerator::NextSound(std::uint32_t stepSeconds) {
    // Background: a random walk pulled back towards 55 dB, kept within 40..70.
    const double step = std::min(1.0, std::sqrt(std::max<std::uint32_t>(stepSeconds, 1)) / 4.0);
    level_ += 0.1 * (55.0 - level_) + 2.0 * step * Gauss();
    level_ = std::clamp(level_, 40.0, 70.0);
    // Events: a door, a passing truck, a shout. They rise at once and die away over a few steps.
    if (event_ < 0.5 && Uniform() < 0.02) {
        event_ = 10.0 + 20.0 * Uniform();
        eventDecay_ = 0.5 + 0.4 * Uniform();
    } else {
        event_ *= eventDecay_;
    }
    const double total = level_ + event_ + 0.3 * Gauss();
    return static_cast<std::uint32_t>(std::lround(std::clamp(total, 30.0, 130.0) * 10.0));
}

std::uint32_t SampleGenerator::NextLight(std::uint32_t deviceTime, std::uint32_t stepSeconds) {
    constexpr double kPi = 3.14159265358979323846;
    const double hour = static_cast<double>(deviceTime % 86400) / 3600.0;
    // Daylight through a window: up from 6:00, highest at 12:30, gone by 19:00.
    double daylight = 0.0;
    if (hour > 6.0 && hour < 19.0)
        daylight = 1400.0 * std::pow(std::sin(kPi * (hour - 6.0) / 13.0), 1.5);
    const double drift = std::min(1.0, std::sqrt(std::max<std::uint32_t>(stepSeconds, 1)) / 8.0);
    cloud_ = std::clamp(cloud_ + 0.05 * drift * Gauss(), 0.35, 1.0);
    // Lamps in the morning and evening, a night light otherwise.
    double lamps = 3.0;
    if ((hour >= 6.5 && hour < 8.0) || (hour >= 18.0 && hour < 23.0))
        lamps = 320.0;
    const double lux = (daylight * cloud_ + lamps) * (1.0 + 0.01 * Gauss());
    return static_cast<std::uint32_t>(std::lround(std::max(lux, 0.0)));
}

}  // namespace tessaro::sim
