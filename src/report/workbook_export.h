#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "report/list_table.h"

namespace tessaro {

// Called now and then while rows are written, with the rows done and the rows in all.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Writes an Excel workbook (.xlsx) to `path` with two sheets, each with the column titles in its
// first row:
//  - "Data Record": one column per record-list column, one row per record-list row; the cells
//    of column 0 and of columns 2 on are numbers, those of column 1 (the time) text;
//  - "Parameters": the parameter list's two columns, all text.
// A character XML does not allow (most C0 controls, U+FFFE, U+FFFF, a lone surrogate) is
// written as U+FFFD.
// The file is written whole or not at all: the finished file is read back (CheckWorkbookFile)
// before it replaces an existing one. False with `error` filled on failure.
[[nodiscard]] bool ExportWorkbook(const std::filesystem::path& path, const ListTable& params,
                                  const ListTable& records, std::string* error = nullptr,
                                  const ExportProgress& progress = {});

// Reads a workbook file back: every zip entry present and unpacking to its CRC, the parts of a
// two-sheet workbook there, each XML part a whole, well-formed document of characters XML
// allows, and the last row of "Data Record" and of "Parameters" the given 1-based row numbers
// (0: no rows). The problem found, or nothing.
[[nodiscard]] std::optional<std::string> CheckWorkbookFile(const std::filesystem::path& path,
                                                           std::size_t dataLastRow,
                                                           std::size_t paramLastRow);

}  // namespace tessaro
