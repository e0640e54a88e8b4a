#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report/list_table.h"
#include "report/record_summary.h"

namespace tessaro {

// Longest cell text and column title the export takes, in UTF-16 code units.
inline constexpr std::size_t kExportCellChars = 49;
inline constexpr std::size_t kExportTitleChars = 127;

// Appends the lines of one list to a text export held in `file` (UTF-16 little-endian; an empty
// `file` first gets the byte-order mark FF FE). With `withHeader`, a line of the column titles,
// each between double quotes, comes first. Cells are written as they are, separated by commas,
// each line ending in CR LF.
void WriteListText(std::vector<std::uint8_t>& file, const ListTable& list, bool withHeader);

// The whole text export: the parameter rows without a header, then the record list with its
// header line.
[[nodiscard]] std::vector<std::uint8_t> TextExportBytes(const ListTable& params,
                                                        const ListTable& records);

// The same cells as UTF-8 comma-separated values with RFC 4180 quoting (a field holding a comma,
// a double quote, CR or LF is quoted, its quotes doubled) and CR LF line ends, no byte-order mark.
// With `extras`, the statistics follow the parameter rows as label,value lines, and the row
// times give a column "Date Time" right after "Time" with each row's time in ISO 8601
// (2015-03-05T10:20:30, local time as the meter counts it): spreadsheets read dd/mm/yy as
// mm/dd/yy in some locales, never this. Each mark of `extras` is a line after the statistics:
// "Mark", its from and to times, kind, note, author and time of marking.
// A cell that a spreadsheet would run as a formula (one starting with =, +, -, @, a tab or CR that
// is not a plain number such as -12.5) is written as text: an apostrophe first, between quotes.
[[nodiscard]] std::string CsvExportBytes(const ListTable& params, const ListTable& records,
                                         const ExportExtras& extras = {});

// "YYYY-MM-DDThh:mm:ss" of a wall-clock time.
[[nodiscard]] std::string IsoDateTimeText(const CivilTime& time);

// Appends one comma-separated field with RFC 4180 quoting: as it is, or between double quotes
// with its quotes doubled when it holds a comma, a double quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view utf8);
void AppendCsvField(std::string& out, std::u16string_view cell);

// Write the export to `path`, replacing any file there, whole or not at all. False with `error`
// filled on failure; an existing file is then left as it was.
[[nodiscard]] bool ExportText(const std::filesystem::path& path, const ListTable& params,
                              const ListTable& records, std::string* error = nullptr);
[[nodiscard]] bool ExportCsv(const std::filesystem::path& path, const ListTable& params,
                             const ListTable& records, std::string* error = nullptr,
                             const ExportExtras& extras = {});

}  // namespace tessaro
