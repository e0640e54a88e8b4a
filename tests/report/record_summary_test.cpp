#include "report/record_summary.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "../support/decimal_comma_locale.h"
#include "../support/tz_guard.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;

std::vector<std::pair<std::string, std::string>> Utf8(const std::vector<SummaryRow>& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : rows)
        out.emplace_back(Utf16ToUtf8(row.label), Utf16ToUtf8(row.value));
    return out;
}

TEST(Summarize, SoundWithEnergyAverage) {
    TzGuard tz("UTC0");
    const RecordData record = test::MakeRecord(kDeviceTypeSound, {40.0f, 50.0f, 60.0f, 50.0f},
                                               Device(2015, 3, 5, 23, 59, 0), 30, 0);
    const RecordSummary summary = Summarize(FillRecords(record, std::nullopt));
    EXPECT_EQ(summary.count, 4u);
    EXPECT_DOUBLE_EQ(summary.minimum, 40.0);
    EXPECT_DOUBLE_EQ(summary.maximum, 60.0);
    EXPECT_DOUBLE_EQ(summary.mean, 50.0);
    ASSERT_TRUE(summary.equivalentLevel);
    const double expected = 10 * std::log10((1e4 + 1e5 + 1e6 + 1e5) / 4);
    EXPECT_NEAR(*summary.equivalentLevel, expected, 1e-9);  // 54.8 dB, well above the mean
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Samples", "4"},
        {"First Time", "05/03/2015 23:59:00"},
        {"Last Time", "06/03/2015 00:00:30"},
        {"Minimum(dB)", "40.0"},
        {"Maximum(dB)", "60.0"},
        {"Mean(dB)", "50.00"},
        {"LAeq(dB)", "54.81"},
    };
    EXPECT_EQ(Utf8(SummaryRows(summary)), rows);
}

TEST(SummaryRows, EnergyMeanNamedAfterTheWeighting) {
    TzGuard tz("UTC0");
    for (const std::uint8_t weighting : {0, 1}) {
        MeterParam param;
        param.SetNoiseLevel(weighting);
        const RecordData record = test::MakeRecord(kDeviceTypeSound, {40.0f, 60.0f},
                                                   Device(2015, 3, 5, 23, 59, 0), 30, 0, param);
        const auto rows = Utf8(SummaryRows(Summarize(FillRecords(record, std::nullopt))));
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[6].first, weighting == 0 ? "LAeq(dB)" : "LCeq(dB)");
    }
}

TEST(Summarize, EnergyAverageOfLoudAndEqualLevels) {
    // Levels far above what 10^(L/10) can hold in a double must not overflow.
    RecordRows rows;
    rows.deviceType = kDeviceTypeSound;
    rows.values = {3200.0, 3200.0};
    rows.localTimes.resize(2);
    EXPECT_NEAR(*Summarize(rows).equivalentLevel, 3200.0, 1e-9);
}

TEST(Summarize, LightInFootCandlesHasNoEnergyAverage) {
    TzGuard tz("UTC0");
    MeterParam param;
    param.SetLuxUnit(1);
    const RecordData record = test::MakeRecord(kDeviceTypeLight, {1076.391f, 2152.782f},
                                               Device(2015, 3, 5, 10, 0, 0), 1, 0, param);
    const RecordSummary summary = Summarize(FillRecords(record, std::nullopt));
    EXPECT_FALSE(summary.equivalentLevel);
    EXPECT_NEAR(summary.mean, 150.0, 1e-4);
    const auto rows = Utf8(SummaryRows(summary));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"Minimum(FC)", "100.0"}));
    EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"Mean(FC)", "150.00"}));
}

TEST(Summarize, NothingShown) {
    const RecordData record =
        test::MakeRecord(kDeviceTypeLight, {5.0f}, Device(2015, 3, 5, 10, 0, 0));
    const RecordSummary summary = Summarize(FillRecords(record, BrowseBounds{0, 1}));
    EXPECT_EQ(summary.count, 0u);
    const auto rows = Utf8(SummaryRows(summary));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Samples", "0"}));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].second, "") << rows[i].first;
    EXPECT_EQ(rows[4].first, "Maximum(Lux)");
}

TEST(SummaryRows, DecimalPointWhateverTheLocale) {
    RecordRows rows;
    rows.deviceType = kDeviceTypeSound;
    rows.valueDecimals = 1;
    rows.values = {45.3, 50.0};
    rows.localTimes.resize(2);
    const RecordSummary summary = Summarize(rows);
    const test::DecimalCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const auto texts = Utf8(SummaryRows(summary));
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[3].second, "45.3");
    EXPECT_EQ(texts[4].second, "50.0");
    EXPECT_EQ(texts[5].second, "47.65");
    EXPECT_EQ(texts[6].second, "48.26");
}

}  // namespace
}  // namespace tessaro
