#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "report/list_table.h"
#include "report/record_summary.h"

namespace tessaro {

// Called now and then while rows are written, with the rows done and the rows in all.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Writes an Excel workbook (.xlsx) to `path` with three sheets, each with its titles in bold in
// its first row, which stays in view (frozen), and columns as wide as their texts:
//  - "Data Record": one column per record-list column, one row per record-list row; the cells
//    of column 0 and of columns 2 on are numbers, those of column 1 (the time) text. With the
//    row times of `extras`, a column "Date Time" right after "Time" holds each row's time as an
//    Excel date shown as yyyy-mm-dd hh:mm:ss;
//  - "Parameters": the parameter list's two columns, text except the counts (address, record
//    counts), which are numbers;
//  - "Summary": "Statistic" and "Value", one row per statistic of `extras`: counts and levels
//    as numbers, times as dates, durations as day fractions shown as [h]:mm:ss; an undefined
//    figure leaves its value empty.
// A character XML does not allow (most C0 controls, U+FFFE, U+FFFF, a lone surrogate) is
// written as U+FFFD.
// The file is written whole or not at all: the finished file is read back (CheckWorkbookFile)
// before it replaces an existing one. False with `error` filled on failure.
[[nodiscard]] bool ExportWorkbook(const std::filesystem::path& path, const ListTable& params,
                                  const ListTable& records, std::string* error = nullptr,
                                  const ExportProgress& progress = {},
                                  const ExportExtras& extras = {});

// Reads a workbook file back: every zip entry present and unpacking to its CRC, the parts of a
// three-sheet workbook there, each XML part a whole, well-formed document of characters XML
// allows, and the last row of "Data Record", of "Parameters" and (when given) of "Summary" the
// given 1-based row numbers (0: no rows). The problem found, or nothing.
[[nodiscard]] std::optional<std::string> CheckWorkbookFile(
    const std::filesystem::path& path, std::size_t dataLastRow, std::size_t paramLastRow,
    std::optional<std::size_t> summaryLastRow = std::nullopt);

}  // namespace tessaro
