#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// One row of the model table: a product string beginning with `name` is that model.
struct MeterModel {
    std::u16string_view name;
    std::int32_t deviceType;
};

// Searched in this order, not by length: the first row whose name begins the product string wins,
// so "RXBN..." is type 7 through "RXB" and the "RXBN" row never matches first.
inline constexpr std::array<MeterModel, 8> kMeterModels{{
    {u"RXDK", 3},
    {u"RXA", 6},
    {u"RXB", 7},
    {u"RXD", 1},
    {u"RXE", 2},
    {u"RXF", 4},
    {u"RXG", 5},
    {u"RXBN", 8},
}};

// The DeviceType of the first model whose name begins `productName`; empty when none does.
[[nodiscard]] std::optional<std::int32_t> DeviceTypeOfProduct(std::u16string_view productName);

// Whether discovery lists a device of this product string: only the sound ("RXA...") and the
// light ("RXB...") meters.
[[nodiscard]] bool IsAdmittedProduct(std::u16string_view productName);

// Widens an 8-bit product string character by character, each character sign-extended to a
// 16-bit code, up to the first zero or `limit` characters.
[[nodiscard]] std::u16string WidenProductString(std::string_view narrow, std::size_t limit);

// The 16-bit text as UTF-8 for terminals and logs; codes that sign extension produced
// (0xFF80..0xFFFF) come back as the Latin-1 characters they were.
[[nodiscard]] std::string ProductNameToUtf8(std::u16string_view name);

}  // namespace tessaro
