/*
 * Formats text, numbers and local times as strings for JSON, keeping no state between calls.
 */
#include "monitor/json_text.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "model/device_time.h"
#include "report/json_value.h"

namespace tessaro {

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string JsonNumber(double value, int decimals) {
    if (!std::isfinite(value))
        return "null";
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

std::string IsoLocalTime(std::time_t t) {
    std::tm local{};
    if (!LocalTime(t, local))
        return "";
    std::array<char, 40> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
    const std::string_view iso(text.data(), n);
    // "2027-01-03T10:00:00+0100" has 24 characters, so the colon goes in after the 22nd. A text
    // under five characters, such as the empty one strftime leaves on failure, has no offset to
    // split.
    if (iso.size() < 5)
        return std::string(iso);
    // strftime gives +0100; ISO 8601 as JSON consumers read it wants +01:00.
    return std::string(iso.substr(0, iso.size() - 2)) + ":" +
           std::string(iso.substr(iso.size() - 2));
}

}  // namespace tessaro
