#include "report/export_format.h"

#include <string>

namespace tessaro {

ExportFormat ExportFormatOf(const std::filesystem::path& path) {
    // A leading full stop alone (".txt") names a hidden file, not an extension.
    const std::string extension = path.filename().extension().string();
    if (extension.empty())
        return ExportFormat::None;
    std::string lower;
    for (const char c : extension) {
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (lower == ".txt")
        return ExportFormat::Text;
    if (lower == ".xls" || lower == ".xlsx")
        return ExportFormat::Workbook;
    if (lower == ".csv")
        return ExportFormat::Csv;
    return ExportFormat::Unknown;
}

}  // namespace tessaro
