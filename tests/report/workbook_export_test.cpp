#include "report/workbook_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "report_fixtures.h"

namespace tessaro {
namespace {

using test::TempFolder;

ListTable Table(std::vector<std::u16string> columns,
                std::vector<std::vector<std::u16string>> rows) {
    ListTable table;
    table.columns = std::move(columns);
    for (auto& row : rows)
        table.AddRow(std::move(row));
    return table;
}

bool HaveUnzip() {
    return std::system("unzip -v >/dev/null 2>&1") == 0;
}

// One part of the workbook's zip container, read with unzip.
std::string Part(const std::filesystem::path& book, const char* part) {
    const std::string command = "unzip -p '" + book.string() + "' " + part;
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return out;
}

const ListTable kParams = Table({u"Record Parameters", u"Content"},
                                {{u"Address", u"1"}, {u"Test Name", u"O'Brien <&> \u00c4"}});

TEST(ExportWorkbook, TwoSheetsWithTitlesNumbersAndTexts) {
    const ListTable records =
        Table({u"Record", u"Time", u"Noise(dB)"},
              {{u"1", u"05/03/15 10:20:30", u"45.3"}, {u"2", u"05/03/15 10:20:31", u"130.0"}});
    TempFolder folder;
    const auto path = folder.path() / "out.xlsx";
    std::string error;
    std::vector<std::size_t> progress;
    ASSERT_TRUE(ExportWorkbook(path, kParams, records, &error,
                               [&](std::size_t done, std::size_t total) {
                                   EXPECT_EQ(total, 4u);
                                   progress.push_back(done);
                               }))
        << error;
    EXPECT_EQ(progress.back(), 4u);
    const auto bytes = test::ReadBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(folder.EntryCount(), 1u);

    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    const std::string book = Part(path, "xl/workbook.xml");
    const auto data = book.find("name=\"Data Record\"");
    const auto info = book.find("name=\"Parameters\"");
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(info, std::string::npos);
    EXPECT_LT(data, info);

    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<t>Noise(dB)</t>"), std::string::npos);
    EXPECT_NE(sheet1.find("<c r=\"A2\"><v>1</v></c>"), std::string::npos) << sheet1;
    EXPECT_NE(sheet1.find("<t>05/03/15 10:20:30</t>"), std::string::npos);
    EXPECT_NE(sheet1.find("<c r=\"C2\"><v>45.3</v></c>"), std::string::npos);
    EXPECT_NE(sheet1.find("<c r=\"C3\"><v>130</v></c>"), std::string::npos);
    EXPECT_EQ(sheet1.find("r=\"A4\""), std::string::npos);

    const std::string sheet2 = Part(path, "xl/worksheets/sheet2.xml");
    EXPECT_NE(sheet2.find("<t>Record Parameters</t>"), std::string::npos);
    EXPECT_NE(sheet2.find("<t>Content</t>"), std::string::npos);
    // The address is text on this sheet, and a quote in a name is kept as it is.
    EXPECT_NE(sheet2.find("<t>1</t>"), std::string::npos) << sheet2;
    EXPECT_NE(sheet2.find("<t>O'Brien &lt;&amp;&gt; \xc3\x84</t>"), std::string::npos) << sheet2;
}

TEST(ExportWorkbook, NoRowsGivesTitlesOnly) {
    TempFolder folder;
    const auto path = folder.path() / "empty.xlsx";
    std::string error;
    ASSERT_TRUE(
        ExportWorkbook(path, kParams, Table({u"Record", u"Time", u"Light(FC)"}, {}), &error))
        << error;
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    const std::string sheet1 = Part(path, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet1.find("<t>Light(FC)</t>"), std::string::npos);
    EXPECT_EQ(sheet1.find("r=\"A2\""), std::string::npos);
}

TEST(ExportWorkbook, NameOutsideAsciiIsKeptExactly) {
    TempFolder folder;
    const std::filesystem::path name(u8"Messung Gr\u00f6\u00dfe \u6771\u4eac.xlsx");
    std::string error;
    ASSERT_TRUE(ExportWorkbook(folder.path() / name, kParams, kParams, &error)) << error;
    ASSERT_EQ(folder.EntryCount(), 1u);
    const auto entry = *std::filesystem::directory_iterator(folder.path());
    EXPECT_TRUE(entry.path().filename() == name) << entry.path().filename().string();
    const auto bytes = test::ReadBytes(entry.path());
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("PK\x03\x04", 4));
}

TEST(ExportWorkbook, FailureWritesNothing) {
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ExportWorkbook(folder.path() / "missing" / "out.xlsx", kParams, kParams, &error));
    EXPECT_FALSE(error.empty());

    // A folder in the way is not replaced, and no temporary file stays behind.
    std::filesystem::create_directory(folder.path() / "taken.xlsx");
    error.clear();
    EXPECT_FALSE(ExportWorkbook(folder.path() / "taken.xlsx", kParams, kParams, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken.xlsx"));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

}  // namespace
}  // namespace tessaro
