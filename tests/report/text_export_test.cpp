/*
 * Pins down the bytes of the two exports of a recording, UTF-16 text and UTF-8 CSV. Both write the
 * parameter rows first, without that table's titles, and then the record list with its titles.
 * Small hand-made tables check quoting and cutting; other tests run a record through ParamTable
 * and FillRecords, so the cells are those the lists show. The CSV can also carry extras taken from
 * the filled rows: statistics and an ISO time column. Files are written into a temporary folder,
 * whose entry count shows what an export leaves behind.
 */
#include "report/text_export.h"

#include <gtest/gtest.h>

#include "../support/tz_guard.h"
#include "model/meter_param.h"
#include "model/text_encoding.h"
#include "report/param_rows.h"
#include "report/record_list.h"
#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::Device;
using test::Table;
using test::TempFolder;
using test::TzGuard;
using test::Utf16LeBytes;

TEST(WriteListText, ExactBytes) {
    const ListTable params =
        Table({u"Record Parameters", u"Content"},
              {{u"Address", u"1"}, {u"Test Name", u"Pr\u00fcf, \"B\" \u6d4b"}});
    const ListTable records =
        Table({u"Record", u"Time", u"Light(Lux)"}, {{u"1", u"05/03/15 10:20:30", u"123"}});
    const std::vector<std::uint8_t> bytes = TextExportBytes(params, records);
    // Cells go out as they are; only the titles of the record list are quoted.
    const std::u16string expected =
        u"Address,1\r\n"
        u"Test Name,Pr\u00fcf, \"B\" \u6d4b\r\n"
        u"\"Record\",\"Time\",\"Light(Lux)\"\r\n"
        u"1,05/03/15 10:20:30,123\r\n";
    EXPECT_EQ(bytes, Utf16LeBytes(expected, true));
    // The mark is also checked as plain bytes, apart from the helper that built the expected text.
    // The size is asserted first because the lines below index into the vector.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

// One vector is passed through three calls. The last argument decides about the title row, not the
// mark: title A is missing with false, title B appears with true. The mark comes from the call
// that finds the vector empty, even when the list has no columns, so later calls can append
// without putting a second one in the middle.
TEST(WriteListText, AppendsWithoutSecondMarkAndEmptyListsWriteNothing) {
    std::vector<std::uint8_t> file;
    WriteListText(file, ListTable{}, true);
    EXPECT_EQ(file, (std::vector<std::uint8_t>{0xFF, 0xFE}));
    WriteListText(file, Table({u"A"}, {{u"x"}}), false);
    WriteListText(file, Table({u"B"}, {}), true);
    EXPECT_EQ(file, Utf16LeBytes(u"x\r\n\"B\"\r\n", true));
}

// Titles are cut at 127 characters and cells at 49, here from 130 and 60. The quotes around a
// title come on top of its 127, so a cut title is still closed properly and the next column
// follows as usual.
TEST(WriteListText, CellsAndTitlesAreCut) {
    const std::u16string longCell(60, u'c');
    const std::u16string longTitle(130, u't');
    std::vector<std::uint8_t> file;
    WriteListText(file, Table({longTitle, u"B"}, {{longCell, u"y"}}), true);
    const std::u16string expected =
        u"\"" + std::u16string(127, u't') + u"\",\"B\"\r\n" + std::u16string(49, u'c') + u",y\r\n";
    EXPECT_EQ(file, Utf16LeBytes(expected, true));
}

TEST(ExportText, LightRecordingAsTheListsShowIt) {
    TzGuard tz(test::kBerlin);
    MeterParam param;
    param.SetAddress(1);
    param.SetSettingTime(Device(2015, 3, 5, 10, 0, 0));
    const RecordData record = test::MakeRecord(kDeviceTypeLight, {123.0f, 5000.0f},
                                               Device(2015, 3, 5, 10, 20, 30), 1, 0, param);
    // The parameters are read back from the record's header because the start time and the number
    // of readings expected below were never set on param itself.
    const MeterParam recorded = record.header.Param();
    const ListTable params = ParamTable(&recorded, kDeviceTypeLight, ParamListKind::Record);
    const RecordRows rows = FillRecords(record, std::nullopt);
    TempFolder folder;
    const auto path = folder.path() / "out.txt";
    std::string error;
    ASSERT_TRUE(ExportText(path, params, rows.table, &error)) << error;
    // Empty values such as the serial number still get their line and comma. Parameter times show
    // a four-digit year and list times a two-digit one. The second reading is one interval of 1
    // second after the first.
    const std::u16string expected =
        u"Address,1\r\nSerial Number,\r\nTest Name,\r\nSetting Time,05/03/2015 10:00:00\r\n"
        u"Total Records,0\r\nRecord Interval,1 sec\r\nImmediately/Manual,Manual\r\n"
        u"Lux Alarm,L:0 H:0 Lux\r\nStart Time,05/03/2015 10:20:30\r\nTest Records,2\r\n"
        u"Is Lux Alarm,\r\n"
        u"\"Record\",\"Time\",\"Light(Lux)\"\r\n"
        u"1,05/03/15 10:20:30,123\r\n"
        u"2,05/03/15 10:20:31,5000\r\n";
    EXPECT_EQ(test::ReadBytes(path), Utf16LeBytes(expected, true));

    // Exporting again with no rows replaces the file whole: no rows of the first export remain.
    const RecordRows none = FillRecords(record, BrowseBounds{0, 1});
    ASSERT_TRUE(ExportText(path, params, none.table, &error)) << error;
    const std::vector<std::uint8_t> again = test::ReadBytes(path);
    const std::u16string tail = u"\"Record\",\"Time\",\"Light(Lux)\"\r\n";
    const auto tailBytes = Utf16LeBytes(tail, false);
    // Guards the subtraction from end() below, which would otherwise leave the vector if the file
    // were shorter than the tail.
    ASSERT_GT(again.size(), tailBytes.size());
    // The bounds 0 to 1 shut out both readings, 123 and 5000, so the title row must be the very
    // last thing in the file. The tail is built without a mark because it sits in the middle of
    // the text.
    EXPECT_TRUE(std::equal(tailBytes.begin(), tailBytes.end(), again.end() - tailBytes.size()));
    // Two exports to the same path leave one entry, so no temporary file stays beside it.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

// How the file layer fails is the atomic writer's own test; here only that the export passes a
// failure on with its reason.
TEST(ExportText, FailureIsReportedWithTheReason) {
    TempFolder folder;
    const ListTable table = Table({u"A"}, {{u"1"}});
    std::string error;
    EXPECT_FALSE(ExportText(folder.path() / "missing" / "out.txt", table, table, &error));
    EXPECT_FALSE(error.empty());
    // A missing parent folder is not created on the way to the failure.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(CsvExport, SameCellsWithRfc4180Quoting) {
    const ListTable params =
        Table({u"Record Parameters", u"Content"}, {{u"Test Name", u"Hall, \"east\" \u00c4"},
                                                   {u"Is Lux Alarm", u"Low(Lux) "},
                                                   {u"Multi", u"a\nb"}});
    const ListTable records =
        Table({u"Record", u"Time", u"Light(Lux)"}, {{u"1", u"05/03/15 10:20:30", u"123"}});
    // A field is quoted when it holds a comma, a quote or a line break, and inner quotes are
    // doubled. The trailing space of the alarm cell survives without quotes. The line feed inside
    // a cell stays as it is, while rows end in CR LF. There is no byte order mark, and the titles
    // are bare, unlike in the text export.
    const std::string expected =
        "Test Name,\"Hall, \"\"east\"\" \xc3\x84\"\r\n"
        "Is Lux Alarm,Low(Lux) \r\n"
        "Multi,\"a\nb\"\r\n"
        "Record,Time,Light(Lux)\r\n"
        "1,05/03/15 10:20:30,123\r\n";
    EXPECT_EQ(CsvExportBytes(params, records), expected);

    TempFolder folder;
    std::string error;
    ASSERT_TRUE(ExportCsv(folder.path() / "out.csv", params, records, &error)) << error;
    const auto bytes = test::ReadBytes(folder.path() / "out.csv");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    EXPECT_FALSE(ExportCsv(folder.path() / "no" / "out.csv", params, records, &error));
}

TEST(CsvExport, IsoDateTimeBesideTimeAndStatisticsAfterTheParameters) {
    TzGuard tz("UTC0");
    MeterParam param;
    param.SetTestName(u"Hall");
    // Two readings on either side of midnight at the end of a year.
    const RecordData record = test::MakeRecord(kDeviceTypeLight, {120.0f, 80.0f},
                                               Device(2015, 12, 31, 23, 59, 30), 30, 0, param);
    const RecordRows rows = FillRecords(record, std::nullopt);
    const ListTable params = ParamTable(&param, kDeviceTypeLight, ParamListKind::Record);
    const std::string csv = CsvExportBytes(params, rows.table, ExportExtrasOf(rows));
    // The search text runs across line ends on purpose: it proves that the statistics start
    // directly after the last parameter row, which separate searches would not.
    EXPECT_NE(csv.find("Is Lux Alarm,\r\nSamples,2\r\nFirst Time,31/12/2015 23:59:30\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("Mean(Lux),100.0\r\n"), std::string::npos) << csv;
    // The last statistic is joined to the titles in the same way. The second reading comes 30
    // seconds after 23:59:30, so day, month and year all have to roll over in both time columns.
    EXPECT_NE(csv.find("Below Low Alarm,0:00:00\r\nRecord,Time,Date Time,Light(Lux)\r\n"
                       "1,31/12/15 23:59:30,2015-12-31T23:59:30,120\r\n"
                       "2,01/01/16 00:00:00,2016-01-01T00:00:00,80\r\n"),
              std::string::npos)
        << csv;
    EXPECT_TRUE(csv.ends_with("80\r\n"));

    // A browse that lets nothing through keeps the column in the header.
    const RecordRows none = FillRecords(record, BrowseBounds{0, 1});
    const std::string empty = CsvExportBytes(params, none.table, ExportExtrasOf(none));
    EXPECT_TRUE(empty.ends_with("Record,Time,Date Time,Light(Lux)\r\n")) << empty;
}

TEST(CsvExport, CellsASpreadsheetWouldRunAsFormulasAreWrittenAsText) {
    const struct {
        std::u16string cell;
        std::string field;
    } cases[] = {
        {u"=1+2", "\"'=1+2\""},
        {u"+1+2", "\"'+1+2\""},
        {u"-1+2", "\"'-1+2\""},
        {u"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {u"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {u"\t=1+2", "\"'\t=1+2\""},
        {u"\r=1+2", "\"'\r=1+2\""},
        {u"-", "\"'-\""},
        // Numbers stay numbers.
        {u"-12.5", "-12.5"},
        {u"-40", "-40"},
        {u"+3", "+3"},
        {u"-0.5", "-0.5"},
        // Only the first character counts.
        {u"a=1+2", "a=1+2"},
        {u"Hall -1", "Hall -1"},
        {u"", ""},
    };
    // A risky cell gets an apostrophe in front and is quoted as well, so =1+2 becomes "'=1+2". A
    // sign alone does not decide: -12.5 reads as a number in full and stays bare, while -1+2 and a
    // single - do not. Each cell is placed in both tables, because parameters and records must
    // follow the same rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.cell));
        const ListTable params =
            Table({u"Record Parameters", u"Content"}, {{u"Serial Number", c.cell}});
        const ListTable records =
            Table({u"Record", u"Time", u"Noise(dB)"}, {{u"1", u"05/03/15 10:20:30", c.cell}});
        EXPECT_EQ(CsvExportBytes(params, records),
                  "Serial Number," + c.field + "\r\nRecord,Time,Noise(dB)\r\n1,05/03/15 10:20:30," +
                      c.field + "\r\n");
        // The text export keeps the cell's characters exactly.
        EXPECT_EQ(TextExportBytes(params, records),
                  Utf16LeBytes(u"Serial Number," + c.cell +
                                   u"\r\n\"Record\",\"Time\",\"Noise(dB)\"\r\n1,"
                                   u"05/03/15 10:20:30," +
                                   c.cell + u"\r\n",
                               true));
    }
}

TEST(CsvExport, ATestNameAndSerialNumberOfARecordFileAreWrittenAsText) {
    MeterParam param;
    param.SetSerialNumber("=1+2");
    param.SetTestName(u"@cmd|'/C calc'!A0");  // 18 code units
    const RecordData record = test::MakeRecord(kDeviceTypeLight, {120.0f},
                                               Device(2015, 12, 31, 23, 59, 30), 30, 0, param);
    const MeterParam recorded = record.header.Param();
    const RecordRows rows = FillRecords(record, std::nullopt);
    const ListTable params = ParamTable(&recorded, kDeviceTypeLight, ParamListKind::Record);
    const std::string csv = CsvExportBytes(params, rows.table, ExportExtrasOf(rows));
    // The leading line break ties the match to the start of a row. Both names pass through the
    // record header before the export, so this covers text that arrives with a recording and not
    // only cells built by hand.
    EXPECT_NE(csv.find("\r\nSerial Number,\"'=1+2\"\r\nTest Name,\"'@cmd|'/C calc'!A0\"\r\n"),
              std::string::npos)
        << csv;
}

// Each part below ten is padded with a zero, and no zone is appended.
TEST(IsoDateTimeText, ExtendedFormatWithT) {
    EXPECT_EQ(IsoDateTimeText({2099, 1, 2, 3, 4, 5}), "2099-01-02T03:04:05");
    EXPECT_EQ(IsoDateTimeText({1970, 12, 31, 23, 59, 59}), "1970-12-31T23:59:59");
}

}  // namespace
}  // namespace tessaro
