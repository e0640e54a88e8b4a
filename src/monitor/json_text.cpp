#include "monitor/json_text.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "model/device_time.h"
#include "model/text_encoding.h"

namespace tessaro {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            char32_t code = 0;
            const std::size_t n = DecodeUtf8(text, i, code);
            if (n == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    std::array<char, 8> hex{};
                    std::snprintf(hex.data(), hex.size(), "\\u%04x", u);
                    out += hex.data();
                } else {
                    out.push_back(c);
                }
        }
        ++i;
    }
    out.push_back('"');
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
    if (iso.size() < 5)
        return std::string(iso);
    // strftime gives +0100; ISO 8601 as JSON consumers read it wants +01:00.
    return std::string(iso.substr(0, iso.size() - 2)) + ":" +
           std::string(iso.substr(iso.size() - 2));
}

}  // namespace tessaro
