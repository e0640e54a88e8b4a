#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
// Each byte widened to one UTF-16 code unit.
[[nodiscard]] std::u16string WidenBytes(std::string_view text);

}  // namespace tessaro
