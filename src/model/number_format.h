#pragma once

#include <string>

namespace tessaro {

// "%*.*f" of `value` without the C library's locale: the Qt windows switch LC_NUMERIC to the
// user's locale, but the meter's texts always use a decimal point.
[[nodiscard]] std::string FormatFixed(double value, int decimals, int width = 0);

}  // namespace tessaro
