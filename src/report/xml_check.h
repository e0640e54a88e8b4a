#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Whether XML 1.0 allows `c` anywhere in a document: tab, line feed, carriage return and
// U+0020 to U+10FFFF except the surrogates, U+FFFE and U+FFFF.
[[nodiscard]] constexpr bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// UTF-16 text as UTF-8 that an XML document can hold: every character XML does not allow (the
// other C0 controls, U+FFFE, U+FFFF, an unpaired surrogate) becomes U+FFFD.
[[nodiscard]] std::string XmlSafeUtf8(std::u16string_view text);

// Reads a UTF-8 XML document as a parser would, without a DTD: valid UTF-8 of characters XML
// allows, an optional declaration, exactly one root element with every element closed in order,
// quoted attributes named once, references to the five predefined entities or to characters XML
// allows, and comments, processing instructions and CDATA sections closed. Returns the first
// problem found (with its byte offset), or nothing for a well-formed document.
[[nodiscard]] std::optional<std::string> CheckXmlDocument(std::string_view xml);

}  // namespace tessaro
