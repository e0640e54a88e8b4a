#include "report/export_format.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ExportFormatOf, ByExtensionIgnoringCase) {
    const std::pair<const char*, ExportFormat> cases[] = {
        {"out.txt", ExportFormat::Text},      {"dir.x/OUT.TXT", ExportFormat::Text},
        {"out.xlsx", ExportFormat::Workbook}, {"out.XLS", ExportFormat::Workbook},
        {"out.csv", ExportFormat::Csv},       {"out.Csv", ExportFormat::Csv},
        {"out.dat", ExportFormat::Unknown},   {"out.txt.bak", ExportFormat::Unknown},
        {"out", ExportFormat::None},          {"dir.txt/out", ExportFormat::None},
        {".txt", ExportFormat::None},         {"out.", ExportFormat::Unknown},
    };
    for (const auto& [path, format] : cases) {
        EXPECT_EQ(ExportFormatOf(path), format) << path;
    }
}

}  // namespace
}  // namespace tessaro
