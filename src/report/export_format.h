#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "report/list_table.h"
#include "report/workbook_export.h"

namespace tessaro {

enum class ExportFormat {
    None,      // no full stop after the path's first character: nothing is exported
    Text,      // .txt: the program's UTF-16 text export
    Workbook,  // ending in xls (.xls) or .xlsx: the Excel workbook
    Csv,       // .csv: UTF-8 comma-separated values
    Unknown,   // anything else
};

// The export a chosen path asks for, from the whole path (not only its last component), ignoring
// case. The caller removes blanks around the path first, as the Record view does (and asks
// before replacing the name it then writes, see NeedsReplaceQuestion).
[[nodiscard]] ExportFormat ExportFormatOf(const std::filesystem::path& path);

// The file an export writes and the format it is written in.
struct ExportTarget {
    std::filesystem::path path;
    ExportFormat format = ExportFormat::None;
};

// Where and how an export goes, from the name chosen and the type chosen beside it (the save
// dialog's "Files of type"; None where there is no such choice). A file name ending in ".txt",
// ".csv" or ".xlsx" (any case) keeps its name and decides the format; one ending in ".xls" is a
// workbook whose ".xls" becomes ".xlsx", since the workbook is written in that format. Any other
// name takes the chosen type and its extension is appended; without a chosen type the result
// is None (nothing to export).
[[nodiscard]] ExportTarget ExportTargetOf(const std::filesystem::path& chosen,
                                          ExportFormat chosenType);

// Whether writing `target` must first ask before replacing a file. A save dialog asks about the
// name exactly as it returns it (`confirmed`); a program that writes another name (blanks around
// it removed, an extension added or changed) asks again when that name is taken, also by a
// link that leads nowhere.
[[nodiscard]] bool NeedsReplaceQuestion(const std::filesystem::path& confirmed,
                                        const std::filesystem::path& target);

// The extension a format's files get: ".txt", ".csv" or ".xlsx"; empty for None and Unknown.
[[nodiscard]] std::string_view ExportExtension(ExportFormat format);

// Writes the parameter list and the record list in `format` (Unknown is written as text, as the
// Record view does; None writes nothing and fails). Whole or not at all; false with `error`
// filled on failure.
// With `extras`, the workbook and the CSV file add the row times and the statistics.
[[nodiscard]] bool ExportLists(const std::filesystem::path& path, ExportFormat format,
                               const ListTable& params, const ListTable& records,
                               std::string* error = nullptr, const ExportProgress& progress = {},
                               const ExportExtras& extras = {});

}  // namespace tessaro
