#pragma once

#include <filesystem>

namespace tessaro {

enum class ExportFormat {
    None,      // no extension: nothing is exported
    Text,      // .txt: the program's UTF-16 text export
    Workbook,  // .xlsx or .xls: the Excel workbook
    Csv,       // .csv: UTF-8 comma-separated values
    Unknown,   // any other extension; the Record view exports it as text
};

// The export a file name asks for, by its extension, ignoring case.
[[nodiscard]] ExportFormat ExportFormatOf(const std::filesystem::path& path);

}  // namespace tessaro
