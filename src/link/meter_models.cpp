/*
 * Matches product strings against the model table and converts them between 8-bit, 16-bit and
 * UTF-8 text. WidenProductString turns a byte of 0x80 or more into a code from 0xFF80 up, and
 * ProductNameToUtf8 relies on that range to turn it back.
 */
#include "link/meter_models.h"

namespace tessaro {

std::optional<std::int32_t> DeviceTypeOfProduct(std::u16string_view productName) {
    for (const MeterModel& model : kMeterModels) {
        if (productName.starts_with(model.name))
            return model.deviceType;
    }
    return std::nullopt;
}

bool IsAdmittedProduct(std::u16string_view productName) {
    return productName.starts_with(u"RXA") || productName.starts_with(u"RXB");
}

std::u16string WidenProductString(std::string_view narrow, std::size_t limit) {
    std::u16string wide;
    for (std::size_t i = 0; i < narrow.size() && i < limit && narrow[i] != '\0'; ++i) {
        // Going through signed char gives the same code whether plain char is signed or not: 0xE9
        // becomes 0xFFE9, 'R' stays 0x0052.
        const auto code = static_cast<std::int16_t>(static_cast<signed char>(narrow[i]));
        wide.push_back(static_cast<char16_t>(code));
    }
    return wide;
}

std::string ProductNameToUtf8(std::u16string_view name) {
    std::string out;
    for (char16_t unit : name) {
        std::uint32_t code = unit;
        if (code >= 0xFF80)
            code &= 0xFF;  // undo the sign extension of an 8-bit character
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            // A widened 0xE9 arrives as 0xFFE9, is masked to 0xE9 and leaves as C3 A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace tessaro
