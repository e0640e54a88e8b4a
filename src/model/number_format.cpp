/*
 * Prints through std::to_chars into a stack buffer, then pads on the left: 2.5 with one decimal
 * and width 5 gets two leading spaces.
 */
#include "model/number_format.h"

#include <array>
#include <charconv>

namespace tessaro {

std::string FormatFixed(double value, int decimals, int width) {
    std::array<char, 400> text{};  // the widest double in fixed notation fits
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    // A result too long for the buffer becomes empty text, which is still padded.
    std::string out(text.data(), result.ec == std::errc() ? result.ptr : text.data());
    if (static_cast<int>(out.size()) < width) {
        out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
    }
    return out;
}

}  // namespace tessaro
