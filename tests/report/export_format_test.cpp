/*
 * Checks the route from a typed file name to an exported file. ExportFormatOf reads a format from
 * the path alone, ExportTargetOf combines that with the type chosen beside the name and may change
 * the path, and ExportLists writes the lists in the format it is given. Unknown and None differ:
 * the first is still written as text, the second is refused.
 */
#include "report/export_format.h"

#include <gtest/gtest.h>

#include "report_fixtures.h"

namespace tessaro {
namespace {

// The path is searched as one string, not split into folder and name. So "dir/.txt" is Text while
// ".txt", whose full stop comes first, is None, and "dir.txt/out" is Unknown because its last full
// stop lies in the folder.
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

// An extension that is not known stays part of the name: "site.2024.12" becomes
// "site.2024.12.txt". A trailing full stop is reused, not doubled, and a path that ends in a
// folder has no name to extend, so it exports nothing.
TEST(ExportTargetOf, AKnownExtensionDecidesElseTheChosenType) {
    struct {
        const char* chosen;
        ExportFormat type;  // the type chosen beside the name
        const char* path;
        ExportFormat format;
    } const cases[] = {
        {"report", ExportFormat::Text, "report.txt", ExportFormat::Text},
        {"report", ExportFormat::Csv, "report.csv", ExportFormat::Csv},
        {"report", ExportFormat::Workbook, "report.xlsx", ExportFormat::Workbook},
        {"dir.x/report", ExportFormat::Csv, "dir.x/report.csv", ExportFormat::Csv},
        {"site.2024.12", ExportFormat::Text, "site.2024.12.txt", ExportFormat::Text},
        {"report.", ExportFormat::Text, "report.txt", ExportFormat::Text},
        {"reportxls", ExportFormat::Text, "reportxls.txt", ExportFormat::Text},
        // A known extension wins over the type chosen.
        {"report.CSV", ExportFormat::Workbook, "report.CSV", ExportFormat::Csv},
        {"report.txt", ExportFormat::Csv, "report.txt", ExportFormat::Text},
        {"report.XlSx", ExportFormat::Text, "report.XlSx", ExportFormat::Workbook},
        // The workbook is written as .xlsx, so that is its name.
        {"report.XLS", ExportFormat::Text, "report.xlsx", ExportFormat::Workbook},
        {"dir/a.xls", ExportFormat::None, "dir/a.xlsx", ExportFormat::Workbook},
        // Without a chosen type only a known extension exports.
        {"report", ExportFormat::None, "report", ExportFormat::None},
        {"report.dat", ExportFormat::Unknown, "report.dat", ExportFormat::None},
        {"dir/", ExportFormat::Text, "dir/", ExportFormat::None},
    };
    for (const auto& c : cases) {
        const ExportTarget target = ExportTargetOf(c.chosen, c.type);
        // Path comparison keeps letter case on POSIX systems, so "report.CSV" must come back as
        // typed.
        EXPECT_EQ(target.path, std::filesystem::path(c.path)) << c.chosen;
        EXPECT_EQ(target.format, c.format) << c.chosen;
    }
}

TEST(ExportLists, WritesTheFormatAsked) {
    test::TempFolder folder;
    ListTable list;
    list.columns = {u"A", u"B"};
    list.AddRow({u"1", u"x"});
    // The first bytes tell the formats apart: FF FE is the UTF-16 little-endian byte order mark,
    // and PK opens the ZIP archive that an .xlsx file is. The CSV begins directly with the data
    // row, without the column names.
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
        // Taking start.size() bytes needs a file at least that long; the longest start here is
        // three bytes.
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + start.size()), start) << name;
    }
    std::string error;
    // A refused export must leave a message and no file, not even an empty one.
    EXPECT_FALSE(ExportLists(folder.path() / "a", ExportFormat::None, list, list, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a"));
}

}  // namespace
}  // namespace tessaro
