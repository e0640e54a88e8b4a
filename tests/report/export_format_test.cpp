#include "report/export_format.h"

#include <gtest/gtest.h>

#include "report_fixtures.h"

namespace tessaro {
namespace {

TEST(ExportFormatOf, WholePathDecidesIgnoringCase) {
    const std::pair<const char*, ExportFormat> cases[] = {
        {"out.txt", ExportFormat::Text},
        {"dir.x/OUT.TXT", ExportFormat::Text},
        {"dir/.txt", ExportFormat::Text},  // a full stop after the first character
        {"out.xls", ExportFormat::Workbook},
        {"out.XLS", ExportFormat::Workbook},
        {"out.oldxls", ExportFormat::Workbook},  // the last three characters decide
        {"out.xlsx", ExportFormat::Workbook},
        {"out.XlSx", ExportFormat::Workbook},
        {"out.csv", ExportFormat::Csv},
        {"out.Csv", ExportFormat::Csv},
        // Anything else is exported as text by the Record view; only ".txt" is Text.
        {"out.dat", ExportFormat::Unknown},
        {"out.pdf", ExportFormat::Unknown},
        {"out.txt.bak", ExportFormat::Unknown},
        {"out.txt ", ExportFormat::Unknown},
        {"out.", ExportFormat::Unknown},
        {"dir.txt/out", ExportFormat::Unknown},
        {"out", ExportFormat::None},
        {"dir/out", ExportFormat::None},
        {".txt", ExportFormat::None},
        {".xls", ExportFormat::None},
        {"", ExportFormat::None},
    };
    for (const auto& [path, format] : cases) {
        EXPECT_EQ(ExportFormatOf(path), format) << path;
    }
}

TEST(ExportLists, WritesTheFormatAsked) {
    test::TempFolder folder;
    ListTable list;
    list.columns = {u"A", u"B"};
    list.AddRow({u"1", u"x"});
    const std::pair<const char*, std::string> cases[] = {
        {"a.txt", std::string("\xFF\xFE", 2)},
        {"a.dat", std::string("\xFF\xFE", 2)},
        {"a.csv", "1,x"},
        {"a.xlsx", "PK"},
    };
    for (const auto& [name, start] : cases) {
        const auto path = folder.path() / name;
        std::string error;
        ASSERT_TRUE(ExportLists(path, ExportFormatOf(path), list, list, &error)) << error;
        const auto bytes = test::ReadBytes(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + start.size()), start) << name;
    }
    std::string error;
    EXPECT_FALSE(ExportLists(folder.path() / "a", ExportFormat::None, list, list, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a"));
}

}  // namespace
}  // namespace tessaro
