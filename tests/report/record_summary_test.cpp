/*
 * Checks how statistics become labelled rows for display and export, and how durations and export
 * extras are formed. RowsOf runs the chain from recording to rows, through FillRecords,
 * ComputeStatistics and SummaryRows, and Utf8 reduces the result to pairs of strings that compare
 * and print easily. Several tests address rows by position, so inserting or moving a row in
 * SummaryRows means adjusting their indices as well as the full lists.
 */
#include "report/record_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../support/decimal_comma_locale.h"
#include "../support/tz_guard.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Keeps only label and text. Kind, number and decimals drop out here and are checked on the
// SummaryRow itself.
Rows Utf8(const std::vector<SummaryRow>& rows) {
    Rows out;
    for (const auto& row : rows)
        out.emplace_back(Utf16ToUtf8(row.label), Utf16ToUtf8(row.value));
    return out;
}

std::vector<SummaryRow> RowsOf(const RecordData& record,
                               const std::optional<BrowseBounds>& bounds = std::nullopt) {
    return SummaryRows(ComputeStatistics(FillRecords(record, bounds)));
}

TEST(SummaryRows, SoundAsPrinted) {
    TzGuard tz("UTC0");
    // The 30 s steps cross midnight, so the last of the four samples falls on the next day. Limits
    // of 45.0 and 55.0 dB leave one sample below and one above, 30 s each.
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {40.0f, 50.0f, 60.0f, 50.0f},
                         Device(2015, 3, 5, 23, 59, 0), 30, 0, test::SoundAlarms(450, 550));
    const Rows expected = {
        {"Samples", "4"},
        {"First Time", "05/03/2015 23:59:00"},
        {"Last Time", "06/03/2015 00:00:30"},
        {"Duration", "0:02:00"},
        {"LAeq(dB)", "54.81"},  // 10·log10((1e4 + 2e5 + 1e6) / 4)
        {"Lmax(dB)", "60.0"},
        {"Lmin(dB)", "40.0"},
        {"L10(dB)", "60.0"},
        {"L50(dB)", "50.0"},
        {"L90(dB)", "40.0"},
        {"Above High Alarm", "0:00:30"},
        {"Below Low Alarm", "0:00:30"},
    };
    EXPECT_EQ(Utf8(RowsOf(record)), expected);
}

TEST(SummaryRows, LightInFootCandlesAsPrinted) {
    TzGuard tz("UTC0");
    // 100 and 200 fc for an hour each.
    const RecordData record =
        test::MakeRecord(kDeviceTypeLight, {1076.391f, 2152.782f}, Device(2015, 3, 5, 10, 0, 0), 1,
                         2, test::LightAlarms(1200, 5000, true));
    // The limits are 1200 and 5000 lux: the first reading, 1076.391 lux, lies below for its hour
    // and the second lies between them. Uniformity is 100 / 150, and the exposure 100 + 200 over
    // an hour each.
    const Rows expected = {
        {"Samples", "2"},
        {"First Time", "05/03/2015 10:00:00"},
        {"Last Time", "05/03/2015 11:00:00"},
        {"Duration", "2:00:00"},
        {"Minimum(FC)", "100.0"},
        {"Mean(FC)", "150.00"},
        {"Maximum(FC)", "200.0"},
        {"Uniformity", "0.67"},
        {"Exposure(FC\u00b7h)", "300.00"},
        {"Above High Alarm", "0:00:00"},
        {"Below Low Alarm", "1:00:00"},
    };
    EXPECT_EQ(Utf8(RowsOf(record)), expected);
}

TEST(SummaryRows, EnergyMeanNamedAfterTheWeighting) {
    TzGuard tz("UTC0");
    for (const std::uint8_t weighting : {0, 1}) {
        MeterParam param;
        param.SetNoiseLevel(weighting);
        const RecordData record = test::MakeRecord(kDeviceTypeSound, {40.0f, 60.0f},
                                                   Device(2015, 3, 5, 23, 59, 0), 30, 0, param);
        const Rows rows = Utf8(RowsOf(record));
        // Row 4 is the energy mean, after count, first time, last time and duration. The weighting
        // changes its name only; the value is the same for both.
        EXPECT_EQ(rows[4].first, weighting == 0 ? "LAeq(dB)" : "LCeq(dB)");
        EXPECT_EQ(rows[4].second, "57.03");
    }
}

TEST(SummaryRows, WithoutRowsOnlyTheCountIsShown) {
    TzGuard tz("UTC0");
    for (const std::int32_t type : {kDeviceTypeSound, kDeviceTypeLight}) {
        const RecordData record = test::MakeRecord(type, {5.0f}, Device(2015, 3, 5, 10, 0, 0));
        // Bounds are seconds as mktime counts them, so 0 to 1 is the start of 1970 and excludes
        // the sample from 2015.
        const std::vector<SummaryRow> rows = RowsOf(record, BrowseBounds{0, 1});
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Utf16ToUtf8(rows[0].value), "0");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_FALSE(rows[i].Defined()) << Utf16ToUtf8(rows[i].label);
        }
    }
}

TEST(SummaryRows, NumbersAreThoseShownAndKindsTellHowToWriteThem) {
    TzGuard tz("UTC0");
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {45.3f, 50.0f}, Device(2015, 3, 5, 10, 0, 0), 1, 1);
    const std::vector<SummaryRow> rows = RowsOf(record);
    EXPECT_EQ(rows[0].kind, SummaryKind::Count);
    EXPECT_EQ(rows[0].number, 2.0);
    EXPECT_EQ(rows[1].kind, SummaryKind::Time);
    EXPECT_EQ(rows[1].time.year, 2015);
    EXPECT_EQ(rows[3].kind, SummaryKind::Duration);
    EXPECT_EQ(rows[3].number, 120.0);
    // The level kept as a float (45.29999924) is written as the 45.3 shown.
    EXPECT_EQ(rows[6].kind, SummaryKind::Number);
    EXPECT_EQ(rows[6].decimals, 1);
    // Exact equality on purpose: the widened float would differ from the double 45.3 and fail.
    EXPECT_EQ(rows[6].number, 45.3);
    EXPECT_EQ(rows[4].decimals, 2);
    EXPECT_EQ(Utf16ToUtf8(rows[4].value), "48.26");
    // The unrounded mean is about 48.257 dB. The number carries the same two decimals as the text,
    // so a sheet that takes the number agrees with one that shows the text.
    EXPECT_EQ(rows[4].number, 48.26);
}

TEST(SummaryRows, DecimalPointWhateverTheLocale) {
    TzGuard tz("UTC0");
    const RecordData record =
        test::MakeRecord(kDeviceTypeSound, {45.3f, 50.0f}, Device(2015, 3, 5, 10, 0, 0), 1, 1);
    const test::DecimalCommaLocale comma;
    // The locale object has to stay alive until the rows are made below; without a suitable locale
    // the test would prove nothing and is skipped.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const Rows texts = Utf8(RowsOf(record));
    EXPECT_EQ(texts[4].second, "48.26");
    EXPECT_EQ(texts[5].second, "50.0");
    EXPECT_EQ(texts[6].second, "45.3");
}

TEST(DurationText, HoursKeepCounting) {
    // Minutes and seconds are padded to two digits, hours are not, and they do not roll over into
    // days: 30 hours stay 30:00:00.
    EXPECT_EQ(DurationText(0), u"0:00:00");
    EXPECT_EQ(DurationText(59), u"0:00:59");
    EXPECT_EQ(DurationText(3600 + 62), u"1:01:02");
    EXPECT_EQ(DurationText(30 * 3600), u"30:00:00");
    EXPECT_EQ(DurationText(32512LL * 3600), u"32512:00:00");
}

TEST(ExportExtrasOf, RowTimesAndStatisticsOfTheRowsShown) {
    TzGuard tz("UTC0");
    const RecordData record =
        test::MakeRecord(kDeviceTypeLight, {1.0f, 2.0f, 3.0f}, Device(2015, 3, 5, 10, 0, 0), 1, 1);
    const BrowseBounds bounds{test::Local(2015, 3, 5, 10, 1, 0), test::Local(2015, 3, 5, 10, 9, 0)};
    const ExportExtras extras = ExportExtrasOf(FillRecords(record, bounds));
    ASSERT_TRUE(extras.rowTimes);
    // One time for each row shown: the bounds from 10:01 to 10:09 drop the sample at 10:00 and
    // keep two. The statistics count the same two rows.
    ASSERT_EQ(extras.rowTimes->size(), 2u);
    EXPECT_EQ((*extras.rowTimes)[0].minute, 1);
    EXPECT_EQ((*extras.rowTimes)[1].minute, 2);
    EXPECT_EQ(Utf16ToUtf8(extras.statistics[0].value), "2");
}

}  // namespace
}  // namespace tessaro
