/*
 * Merges the user's alarm settings with the meter's own limits, judges whether the result can be
 * used, and turns typed text into numbers. The check works on the merged limits, so a single limit
 * from the user is also held against the meter's opposite one. Parsing refuses only what is no
 * finite number; ranges are left to the check.
 */
#include "report/alarm_settings.h"

#include <charconv>
#include <cmath>

namespace tessaro {

namespace {

// Far beyond any meter's range, near enough that a typo of many digits is caught.
constexpr double kLargestLimit = 1e7;

}  // namespace

std::string AlarmSettingsProblem(const AlarmSettings& settings, const AlarmLimits& meterLimits) {
    for (const auto& limit : {settings.high, settings.low}) {
        // NaN compares false with everything, so without the finite test it would pass this size
        // check and the low/high comparison below. Only the user's own limits are measured here,
        // not the meter's.
        if (limit && (!std::isfinite(*limit) || std::fabs(*limit) > kLargestLimit))
            return "A limit must be a number between -10000000 and 10000000.";
    }
    const AlarmLimits watched = EffectiveLimits(settings, meterLimits);
    // Equal limits are refused too. A user's high of 50 with the low left empty fails against a
    // meter low of 60.
    if (watched.high && watched.low && *watched.low >= *watched.high)
        return "The low limit must be below the high limit.";
    if (!std::isfinite(settings.holdSeconds) || settings.holdSeconds < 0 ||
        settings.holdSeconds > kLongestHoldSeconds)
        return "The hold time must be between 0 and 86400 seconds.";
    return {};
}

AlarmLimits EffectiveLimits(const AlarmSettings& settings, const AlarmLimits& meterLimits) {
    AlarmLimits limits;
    // A side counts as given when it holds a value, so a limit of 0 still replaces the meter's. A
    // side that neither gives stays empty.
    limits.high = settings.high ? settings.high : meterLimits.high;
    limits.low = settings.low ? settings.low : meterLimits.low;
    limits.holdSeconds = settings.holdSeconds;
    return limits;
}

TypedNumber ParseTypedNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    TypedNumber typed;
    if (text.empty())
        return typed;
    std::string number(text);
    for (char& c : number) {
        if (c == ',')
            c = '.';
        // Letters are turned away here because from_chars would accept "inf", "nan" and exponents
        // such as "1e5".
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        if (!allowed) {
            typed.bad = true;
            return typed;
        }
    }
    // from_chars reads the point whatever the locale (a window's locale may use a comma).
    std::string_view digits(number);
    // from_chars takes a leading minus but no plus.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The end pointer catches text that only starts as a number: "1,234.5" has become "1.234.5"
    // and parsing stops at the second point.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !std::isfinite(v)) {
        typed.bad = true;
        return typed;
    }
    typed.value = v;
    return typed;
}

}  // namespace tessaro
