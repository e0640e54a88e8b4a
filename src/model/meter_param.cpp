/*
 * Reads and writes the parameter block's two text fields, the serial number as single bytes and
 * the test name as little-endian 16-bit units; either may fill its field with no terminating zero.
 */
#include "model/meter_param.h"

#include "model/byte_order.h"

namespace tessaro {

std::string MeterParam::SerialNumber() const {
    std::string text;
    for (std::size_t i = 0; i < kSerialNumberSize && bytes[kSerialNumber + i] != 0; ++i) {
        text.push_back(static_cast<char>(bytes[kSerialNumber + i]));
    }
    return text;
}

void MeterParam::SetSerialNumber(std::string_view text) {
    for (std::size_t i = 0; i < kSerialNumberSize; ++i) {
        bytes[kSerialNumber + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    }
}

std::u16string MeterParam::TestName() const {
    std::u16string text;
    for (std::size_t i = 0; i < kTestNameUnits; ++i) {
        // Unit i takes bytes 11 + 2i and 12 + 2i, so the last one, unit 17, ends at byte 46.
        const char16_t unit = LoadLE16(&bytes[kTestName + 2 * i]);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

void MeterParam::SetTestName(std::u16string_view text) {
    for (std::size_t i = 0; i < kTestNameUnits; ++i) {
        StoreLE16(&bytes[kTestName + 2 * i], i < text.size() ? text[i] : 0);
    }
}

}  // namespace tessaro
