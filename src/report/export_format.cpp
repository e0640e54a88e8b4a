#include "report/export_format.h"

#include <string>

#include "report/text_export.h"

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

bool ExportLists(const std::filesystem::path& path, ExportFormat format, const ListTable& params,
                 const ListTable& records, std::string* error, const ExportProgress& progress) {
    switch (format) {
        case ExportFormat::Workbook:
            return ExportWorkbook(path, params, records, error, progress);
        case ExportFormat::Csv:
            return ExportCsv(path, params, records, error);
        case ExportFormat::Text:
        case ExportFormat::Unknown:
            return ExportText(path, params, records, error);
        case ExportFormat::None:
            break;
    }
    if (error != nullptr)
        *error = "the file name has no extension";
    return false;
}

}  // namespace tessaro
