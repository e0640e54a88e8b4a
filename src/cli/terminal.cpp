/*
 * Tells whether a stream is a terminal and escapes characters that could act on one.
 */
#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tessaro::cli {

namespace {

bool Reorders(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return stream != nullptr && ::_isatty(::_fileno(stream)) != 0;
#else
    return stream != nullptr && ::isatty(::fileno(stream)) != 0;
#endif
}

std::u16string ShownOnTerminal(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string shown;
    shown.reserve(text.size());
    for (const char16_t c : text) {
        if (c < 0x20 || c == 0x7F) {
            shown += u"\\x";
            // Two digits are enough below 0x80: 0x1B gives 1 and B, shown as `\x1B`.
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        } else if ((c >= 0x80 && c <= 0x9F) || Reorders(c)) {
            shown += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                shown += kHex[(c >> shift) & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace tessaro::cli
