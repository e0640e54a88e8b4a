/*
 * Covers the table that turns a product name into a device type and decides whether the meter is
 * admitted, and the conversion of product strings between bytes, UTF-16 and UTF-8. The table cases
 * run as one parameterized test.
 */
#include "link/meter_models.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// No deviceType means that no row matches. Admission is a separate answer: RXD-9 has type 1 and is
// still refused.
struct ModelCase {
    std::u16string product;
    std::optional<std::int32_t> deviceType;
    bool admitted;
};

class ModelTableTest : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelTableTest, FirstMatchingRowInTableOrderAndAdmission) {
    const ModelCase& c = GetParam();
    EXPECT_EQ(DeviceTypeOfProduct(c.product), c.deviceType);
    EXPECT_EQ(IsAdmittedProduct(c.product), c.admitted);
}

INSTANTIATE_TEST_SUITE_P(
    Products, ModelTableTest,
    testing::Values(ModelCase{u"RXA", 6, true}, ModelCase{u"RXA-20 Sound", 6, true},
                    ModelCase{u"RXB", 7, true}, ModelCase{u"RXB Light Logger", 7, true},
                    // "RXB" stands before "RXBN": the RXBN row never matches first.
                    ModelCase{u"RXBN-1", 7, true},
                    // The table is searched in order, not by length.
                    ModelCase{u"RXDK", 3, false}, ModelCase{u"RXD-9", 1, false},
                    ModelCase{u"RXE", 2, false}, ModelCase{u"RXF", 4, false},
                    ModelCase{u"RXG", 5, false},
                    // Only a prefix counts.
                    ModelCase{u"Meter RXB", std::nullopt, false},
                    ModelCase{u"rxb", std::nullopt, false}, ModelCase{u"RX", std::nullopt, false},
                    ModelCase{u"", std::nullopt, false}));

TEST(WidenProductString, SignExtendsEachCharacterAndStopsAtZeroOrLimit) {
    // The byte 0xE9 is -23 as a signed char, and widening that to 16 bits gives 0xFFE9, not
    // 0x00E9.
    EXPECT_EQ(WidenProductString(std::string_view("RXB\xE9x", 5), 260),
              (std::u16string{u'R', u'X', u'B', char16_t(0xFFE9), u'x'}));
    // The length 8 is given so that the zero and "tail" are part of the view; built from the
    // literal alone, it would already end at the zero.
    EXPECT_EQ(WidenProductString(std::string_view("RXA\0tail", 8), 260), u"RXA");
    EXPECT_EQ(WidenProductString("RXBLONG", 3), u"RXB");
    // The way back uses the low byte alone: 0xFFE9 becomes U+00E9, which is C3 A9 in UTF-8.
    EXPECT_EQ(ProductNameToUtf8(WidenProductString("RXB\xE9", 260)), "RXB\xC3\xA9");
}

}  // namespace
}  // namespace tessaro
