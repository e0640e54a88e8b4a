/*
 * Checks the two-column list of meter parameters that is built from a MeterParam block. The device
 * type picks the rows, the list kind picks the first heading, and the block supplies the texts.
 * SampleBlock holds the settings both device types share, each test adds its own alarm limits, and
 * Utf8Rows turns the resulting table into pairs that are compared whole, so both the order and the
 * wording of the rows are fixed here. The null block, the unknown type and the column widths are
 * covered last.
 */
#include "report/param_rows.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "model/text_encoding.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::TzGuard;

// Reads cells 0 and 1 of each row, so the table must have two columns. UTF-8 pairs keep a failed
// comparison readable.
std::vector<std::pair<std::string, std::string>> Utf8Rows(const ListTable& table) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        rows.emplace_back(Utf16ToUtf8(table.Cell(r, 0)), Utf16ToUtf8(table.Cell(r, 1)));
    }
    return rows;
}

// Both callers create their TzGuard first, so the times are built and printed under the same zone.
MeterParam SampleBlock() {
    MeterParam p;
    p.SetAddress(7);
    p.SetSerialNumber("SN-0042");
    p.SetTestName(u"Hall \u00c4, east");
    p.SetSettingTime(Device(2015, 3, 5, 10, 0, 0));
    p.SetTotalRecords(500);
    // Unit 1 stands for minutes, so this value and the next line give "2 min" in the list.
    p.SetIntervalValue(2);
    p.SetIntervalUnit(1);
    p.SetStartMode(1);
    p.SetStartTime(Device(2015, 3, 5, 10, 20, 30));
    p.SetTestRecords(123);
    // With the high flag alone set, the last row names just that side and keeps its trailing
    // space, as in "High(dB) ".
    p.SetIsHighAlarm(1);
    return p;
}

TEST(ParamTable, SoundRowsInDisplayOrder) {
    TzGuard tz(test::kBerlin);
    MeterParam p = SampleBlock();
    // Noise limits are stored in tenths of a decibel and shown whole: 305 is 30.5 and rounds up to
    // 31, 1300 becomes 130.
    p.SetNoiseAlarmLow(305);
    p.SetNoiseAlarmHigh(1300);
    p.SetSampleLevel(1);
    const ListTable table = ParamTable(&p, kDeviceTypeSound, ParamListKind::Record);
    EXPECT_EQ(table.columns, (std::vector<std::u16string>{u"Record Parameters", u"Content"}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Address", "7"},
        {"Serial Number", "SN-0042"},
        {"Test Name", "Hall \xc3\x84, east"},
        {"Setting Time", "05/03/2015 10:00:00"},
        {"Total Records", "500"},
        {"Record Interval", "2 min"},
        {"Immediately/Manual", "Immediately"},
        {"Noise Alarm", "L:31 H:130 dB"},
        {"Sample Level", "SLOW"},
        {"Noise Level", "A"},
        {"Start Time", "05/03/2015 10:20:30"},
        {"Test Records", "123"},
        {"Is Noise Alarm", "High(dB) "},
    };
    EXPECT_EQ(Utf8Rows(table), expected);
}

TEST(ParamTable, LightRowsInDisplayOrder) {
    TzGuard tz(test::kBerlin);
    MeterParam p = SampleBlock();
    // The limits are stored in lux even when the unit is FC. At about 10.764 lux to one FC, 1076
    // shows as 100 and 10764 as 1000.
    p.SetLuxAlarmLow(1076);
    p.SetLuxAlarmHigh(10764);
    p.SetLuxUnit(1);
    p.SetStartTime(0);  // not started: the row stays empty
    const ListTable table = ParamTable(&p, kDeviceTypeLight, ParamListKind::Setting);
    EXPECT_EQ(table.columns, (std::vector<std::u16string>{u"Setting Parameters", u"Content"}));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Address", "7"},
        {"Serial Number", "SN-0042"},
        {"Test Name", "Hall \xc3\x84, east"},
        {"Setting Time", "05/03/2015 10:00:00"},
        {"Total Records", "500"},
        {"Record Interval", "2 min"},
        {"Immediately/Manual", "Immediately"},
        {"Lux Alarm", "L:100 H:1000 FC"},
        {"Start Time", ""},
        {"Test Records", "123"},
        {"Is Lux Alarm", "High(Lux) "},
    };
    EXPECT_EQ(Utf8Rows(table), expected);
}

TEST(ParamRows, WithoutTextOnlyLabelsAndUnknownTypeHasNoRows) {
    // A null block is allowed and still yields the full set of labels for the type, with empty
    // values.
    const auto rows = ParamRows(nullptr, kDeviceTypeLight);
    ASSERT_EQ(rows.size(), 11u);
    for (const ParamRow& row : rows)
        EXPECT_TRUE(row.value.empty());
    EXPECT_EQ(rows[10].label, u"Is Lux Alarm");

    EXPECT_TRUE(ParamRows(nullptr, 0).empty());
    // The headings do not depend on the device type, so an unknown type gives an empty table that
    // still has two columns.
    const ListTable none = ParamTable(nullptr, 0, ParamListKind::Record);
    EXPECT_EQ(none.ColumnCount(), 2u);
    EXPECT_EQ(none.RowCount(), 0u);
}

TEST(ParamListColumns, WidthsOfTheThreeLists) {
    // The second argument selects the width set: false gives 160 and 200, true the narrower 125
    // and 150.
    const auto meter = ParamListColumns(ParamListKind::Setting, false);
    ASSERT_EQ(meter.size(), 2u);
    EXPECT_EQ(meter[0].title, u"Setting Parameters");
    EXPECT_EQ(meter[0].width, 160);
    EXPECT_EQ(meter[1].width, 200);
    const auto view = ParamListColumns(ParamListKind::Record, true);
    EXPECT_EQ(view[0].title, u"Record Parameters");
    EXPECT_EQ(view[0].width, 125);
    EXPECT_EQ(view[1].width, 150);
}

}  // namespace
}  // namespace tessaro
