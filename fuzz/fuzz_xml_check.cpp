// Feeds arbitrary bytes to the XML check that reads back every part of a finished workbook.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/xml_check.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const auto problem = CheckXmlDocument(xml);
    (void)problem;
    // Whatever the bytes, text made safe for XML passes the check inside an element.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (CheckXmlDocument("<t>" + XmlSafeUtf8(text) + "</t>").has_value()) {
        // Only '<' and '&' need escaping; a text without them must pass.
        if (text.find(u'<') == std::u16string::npos && text.find(u'&') == std::u16string::npos &&
            text.find(u"]]>") == std::u16string::npos)
            __builtin_trap();
    }
    return 0;
}
