#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tessaro {

// `text` as a JSON string literal, quotes included. Bytes that are not valid UTF-8 become U+FFFD
// so a consumer's strict parser never fails on a meter's odd test name.
[[nodiscard]] std::string JsonString(std::string_view text);
// A finite number with `decimals` decimals; `null` for NaN and infinities.
[[nodiscard]] std::string JsonNumber(double value, int decimals);
// Local time as ISO 8601 with its offset: "2027-01-03T10:00:00+01:00".
[[nodiscard]] std::string IsoLocalTime(std::time_t t);

}  // namespace tessaro
