/*
 * Checks that FormatFixed gives the same text as printf with a decimal point, then that a locale
 * with a decimal comma does not change what StatusToDisplay shows.
 */
#include "model/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "../support/decimal_comma_locale.h"
#include "model/device_type.h"
#include "model/meter_status.h"
#include "model/meter_texts.h"

namespace tessaro {
namespace {

TEST(FormatFixed, MatchesPrintfInTheCLocale) {
    // 0.25 is an exact tie at one decimal, and 1e15 outgrows the width of 5, which is a minimum
    // and must not cut digits.
    const double values[] = {0,      0.05,  0.25, 0.35, 65.5,    92.90387, 199.977,
                             6553.5, -9.85, 1e-9, 1e15, 123.456, 0.95,     99.95};
    for (const double v : values) {
        for (const int decimals : {0, 1, 2}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%5.*f", decimals, v);
            EXPECT_EQ(FormatFixed(v, decimals, 5), expected) << v << " " << decimals;
        }
    }
}

TEST(FormatFixed, IgnoresTheUsersDecimalComma) {
    const test::DecimalCommaLocale comma;
    // Without such a locale the check would pass while proving nothing, so it is reported as
    // skipped.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    MeterStatus status;
    status.SetNoiseValue(655);
    MeterDisplay display;
    StatusToDisplay(&status, &display, kDeviceTypeSound);
    EXPECT_EQ(display.soundValue.Utf8(), " 65.5");
}

}  // namespace
}  // namespace tessaro
