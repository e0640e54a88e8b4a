#include "report/text_export.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "model/atomic_file.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

// The limit counts UTF-16 code units; a shorter text comes back whole.
std::u16string_view Cut(std::u16string_view text, std::size_t most) {
    return text.substr(0, most);
}

void PutText(std::vector<std::uint8_t>& file, std::u16string_view text) {
    // Grow once per text, then store the code units little-endian in place.
    const std::size_t at = file.size();
    // Resizing may move the buffer, so the write pointer is taken only afterwards. Each unit takes
    // two bytes, low byte first: 'A' becomes 41 00 in hex.
    file.resize(at + 2 * text.size());
    std::uint8_t* out = file.data() + at;
    for (const char16_t unit : text) {
        *out++ = static_cast<std::uint8_t>(unit & 0xFF);
        *out++ = static_cast<std::uint8_t>(unit >> 8);
    }
}

// One line of comma-separated fields, ending in CR LF.
template <class Field>
void PutCsvLine(std::string& out, std::size_t n, const Field& field) {
    for (std::size_t c = 0; c < n; ++c) {
        if (c > 0)
            out.push_back(',');
        // The callback appends the field itself and may add further ones with their own commas,
        // which is how PutCsvList inserts its date column.
        field(c);
    }
    out += "\r\n";
}

// Whether a cell is a plain decimal number ("-12.5", "+3", "40"): a spreadsheet reads it as that
// number, never as a formula, so a sign in front of it stays as it is.
bool IsPlainNumber(std::u16string_view cell) {
    std::size_t at = 0;
    if (at < cell.size() && (cell[at] == u'-' || cell[at] == u'+'))
        ++at;
    bool digits = false;
    bool point = false;
    for (; at < cell.size(); ++at) {
        const char16_t c = cell[at];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// One cell of the CSV export. Spreadsheets run a cell that starts with =, +, - or @ (or a tab or
// CR before one) as a formula, so a serial number or test name "=1+2" from a meter or a crafted
// record file would run in the user's spreadsheet. Such a cell, unless it is a plain number, is
// written after an apostrophe, which makes it text, and between quotes (OWASP's advice on CSV
// injection).
void AppendCsvCell(std::string& out, std::u16string_view cell) {
    const bool risky = !cell.empty() && std::u16string_view(u"=+-@\t\r").find(cell.front()) !=
                                            std::u16string_view::npos;
    if (!risky || IsPlainNumber(cell)) {
        AppendCsvField(out, cell);
        return;
    }
    out += "\"'";
    for (const char c : Utf16ToUtf8(cell)) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

// A list's lines; with `rowTimes` (one per row), the ISO time of each row follows its column 1.
void PutCsvList(std::string& out, const ListTable& list, bool withHeader,
                const std::optional<std::vector<CivilTime>>& rowTimes = std::nullopt) {
    const std::size_t n = list.ColumnCount();
    if (n == 0)
        return;
    const bool withDates = rowTimes && n >= 2 && rowTimes->size() == list.RowCount();
    if (withHeader) {
        PutCsvLine(out, n, [&](std::size_t c) {
            AppendCsvCell(out, Cut(list.columns[c], kExportTitleChars));
            if (withDates && c == 1)
                out += ",Date Time";
        });
    }
    for (std::size_t r = 0; r < list.RowCount(); ++r) {
        PutCsvLine(out, n, [&](std::size_t c) {
            AppendCsvCell(out, Cut(list.Cell(r, c), kExportCellChars));
            if (withDates && c == 1) {
                out.push_back(',');
                out += IsoDateTimeText((*rowTimes)[r]);
            }
        });
    }
}

bool Fail(std::string* error, std::string why) {
    // The caller may pass null when it does not want the reason. The result is always false, so a
    // failing function can return this call directly.
    if (error != nullptr)
        *error = std::move(why);
    return false;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
    // Only a comma, a quote or a line break makes quotes necessary; other text is appended
    // unchanged.
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += utf8;
        return;
    }
    out.push_back('"');
    for (const char c : utf8) {
        // A quote inside a quoted field is written twice: 5" becomes "5""".
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendCsvField(std::string& out, std::u16string_view cell) {
    // Nearly every cell is plain ASCII that needs no quotes: copy it as it is.
    bool plain = true;
    // Units from 0x80 up take more than one byte in UTF-8, so they need the conversion below and
    // cannot be copied as a single char.
    for (const char16_t unit : cell) {
        if (unit >= 0x80 || unit == u',' || unit == u'"' || unit == u'\r' || unit == u'\n') {
            plain = false;
            break;
        }
    }
    if (plain) {
        for (const char16_t unit : cell)
            out.push_back(static_cast<char>(unit));
        return;
    }
    AppendCsvField(out, Utf16ToUtf8(cell));
}

void WriteListText(std::vector<std::uint8_t>& file, const ListTable& list, bool withHeader) {
    // The mark FF FE belongs at the very start, so only a call that finds the file empty writes
    // it. It comes before the column check, so even a list without columns leaves a marked file.
    if (file.empty()) {
        file.push_back(0xFF);
        file.push_back(0xFE);
    }
    // A list without columns has empty lines only, and an empty line is written as nothing.
    const std::size_t n = list.ColumnCount();
    if (n == 0)
        return;
    if (withHeader) {
        for (std::size_t c = 0; c < n; ++c) {
            // Titles are always put in quotes here, unlike the cells below.
            PutText(file, u"\"");
            PutText(file, Cut(list.columns[c], kExportTitleChars));
            PutText(file, u"\"");
            PutText(file, c + 1 < n ? u"," : u"\r\n");
        }
    }
    const std::size_t rows = list.RowCount();
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            PutText(file, Cut(list.Cell(r, c), kExportCellChars));
            PutText(file, c + 1 < n ? u"," : u"\r\n");
        }
    }
}

std::vector<std::uint8_t> TextExportBytes(const ListTable& params, const ListTable& records) {
    std::vector<std::uint8_t> file;
    // About 2 bytes per character and some 30 characters per record row.
    file.reserve(2 + (params.cells.size() + records.cells.size()) * 24 + 256);
    // This call must come first: it writes the byte order mark, and the record list is then
    // appended without a second one.
    WriteListText(file, params, false);
    WriteListText(file, records, true);
    return file;
}

std::string IsoDateTimeText(const CivilTime& t) {
    char text[40];
    // The T between date and time keeps the text free of blanks, as in 2024-03-05T08:07:09.
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month,
                                t.day, t.hour, t.minute, t.second);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

std::string CsvExportBytes(const ListTable& params, const ListTable& records,
                           const ExportExtras& extras) {
    std::string out;
    out.reserve((params.cells.size() + records.cells.size()) * 12 + records.RowCount() * 20 + 256);
    PutCsvList(out, params, false);
    for (const SummaryRow& row : extras.statistics) {
        PutCsvLine(out, 2, [&](std::size_t c) {
            AppendCsvCell(out, std::u16string_view(c == 0 ? row.label : row.value));
        });
    }
    for (const auto& mark : extras.marks.rows) {
        PutCsvLine(out, mark.size() + 1, [&](std::size_t c) {
            AppendCsvField(out, std::string_view(c == 0 ? std::string_view("Mark")
                                                        : std::string_view(mark[c - 1].text)));
        });
    }
    PutCsvList(out, records, true, extras.rowTimes);
    return out;
}

bool ExportText(const std::filesystem::path& path, const ListTable& params,
                const ListTable& records, std::string* error) {
    const std::vector<std::uint8_t> bytes = TextExportBytes(params, records);
    std::string why;
    // The content is complete before the file is touched, so the write is the only step here that
    // reports an error.
    if (!WriteFileAtomically(path, bytes, &why))
        return Fail(error, why);
    return true;
}

bool ExportCsv(const std::filesystem::path& path, const ListTable& params, const ListTable& records,
               std::string* error, const ExportExtras& extras) {
    const std::string text = CsvExportBytes(params, records, extras);
    // The span only looks at the string's bytes, so text must stay alive and unchanged until the
    // write is done.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    std::string why;
    if (!WriteFileAtomically(path, bytes, &why))
        return Fail(error, why);
    return true;
}

}  // namespace tessaro
