#pragma once

#include <filesystem>
#include <string>

#include "report/list_table.h"
#include "report/workbook_export.h"

namespace tessaro {

enum class ExportFormat {
    None,      // no full stop after the path's first character: nothing is exported
    Text,      // .txt: the program's UTF-16 text export
    Workbook,  // ending in xls (.xls) or .xlsx: the Excel workbook
    Csv,       // .csv: UTF-8 comma-separated values
    Unknown,  // anything else; the Record view exports it as text, the command-line tool refuses it
};

// The export a chosen path asks for, from the whole path (not only its last component), ignoring
// case. The caller removes blanks around the path first, as the Record view does.
[[nodiscard]] ExportFormat ExportFormatOf(const std::filesystem::path& path);

// Writes the parameter list and the record list in `format` (Unknown is written as text, as the
// Record view does; None writes nothing and fails). Whole or not at all; false with `error`
// filled on failure.
[[nodiscard]] bool ExportLists(const std::filesystem::path& path, ExportFormat format,
                               const ListTable& params, const ListTable& records,
                               std::string* error = nullptr, const ExportProgress& progress = {});

}  // namespace tessaro
