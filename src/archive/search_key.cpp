#include "archive/search_key.h"

#include "model/text_encoding.h"

namespace tessaro::archive {

namespace {

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))  // À..Þ without ×
        return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
        // Latin Extended-A pairs: even upper, odd lower, except the block 0x139..0x148 and
        // 0x179..0x17E where the pairs start on odd code points.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs ? (c % 2 == 1) : (c % 2 == 0))
            return c + 1;
        return c;
    }
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)  // Greek capitals
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)  // Cyrillic А..Я
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)  // Ѐ..Џ
        return c + 80;
    return c;
}

}  // namespace

std::string SearchKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, at, code);
        if (length == 0) {
            // Not UTF-8: the byte is kept as it is, so such text still finds itself.
            key.push_back(text[at]);
            ++at;
            continue;
        }
        AppendUtf8(key, FoldCase(code));
        at += length;
    }
    return key;
}

}  // namespace tessaro::archive
