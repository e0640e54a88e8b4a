#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
// Appends `code` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t code);
// Decodes the strictly formed UTF-8 character at `at` into `code` (no overlong forms, no
// surrogates, nothing past U+10FFFF): its length, or 0 when the bytes there are not UTF-8.
[[nodiscard]] std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& code);
// Each byte widened to one UTF-16 code unit.
[[nodiscard]] std::u16string WidenBytes(std::string_view text);

}  // namespace tessaro
