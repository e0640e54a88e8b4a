#include "report/workbook_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "model/atomic_file.h"
#include "report/xml_check.h"
#include "report/zip_reader.h"

namespace tessaro {

namespace {

constexpr const char* kDataSheet = "Data Record";
constexpr const char* kParamSheet = "Parameters";
// Longest cell text taken into the workbook, in UTF-16 code units.
constexpr std::size_t kWorkbookCellChars = 99;
constexpr std::size_t kProgressRows = 4096;

// The library takes file names in UTF-8 on every system; string() would give the Windows code
// page there and lose any character outside it.
std::string Utf8Name(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return {reinterpret_cast<const char*>(utf8.data()), utf8.size()};
}

// Closes the workbook on every path; libxlsxwriter writes the file only when it is closed.
class Workbook {
public:
    explicit Workbook(const std::filesystem::path& path) {
        lxw_workbook_options options{};
        // Rows are written in order, so each sheet can go straight to its part of the file;
        // this keeps memory flat and is several times faster for long recordings.
        options.constant_memory = LXW_TRUE;
        // The library keeps each sheet in a temporary file until it closes the workbook. Those
        // go beside the target: the system's temporary folder may be small, or full, and the
        // library does not notice when its writes there fail.
        const std::filesystem::path folder = path.parent_path();
        tempFolder_ = Utf8Name(folder.empty() ? std::filesystem::path(".") : folder);
        options.tmpdir = tempFolder_.data();
        book_ = workbook_new_opt(Utf8Name(path).c_str(), &options);
    }
    ~Workbook() {
        if (book_ != nullptr)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    [[nodiscard]] lxw_workbook* get() const { return book_; }
    // Writes the file; returns the library's result.
    lxw_error Close() {
        lxw_workbook* book = book_;
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    std::string tempFolder_;
    lxw_workbook* book_ = nullptr;
};

// Writes rows into one sheet and remembers the last row that got a cell: the library leaves
// out empty cells, and rows without any cell.
class SheetWriter {
public:
    explicit SheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}

    lxw_error Titles(const ListTable& list) {
        for (std::size_t c = 0; c < list.ColumnCount(); ++c) {
            const lxw_error err = Text(0, c, list.columns[c], list.columns[c].size());
            if (err != LXW_NO_ERROR)
                return err;
        }
        return LXW_NO_ERROR;
    }

    // A numeric column holds the number the cell shows; text that is not a number stays text.
    lxw_error Number(std::size_t row, std::size_t col, std::u16string_view cell) {
        const std::string text = CellUtf8(cell, kWorkbookCellChars);
        double value = 0;
        const char* first = text.data();
        const char* last = first + text.size();
        const auto result = std::from_chars(first, last, value);
        if (!text.empty() && result.ec == std::errc() && result.ptr == last &&
            std::isfinite(value)) {
            Note(row);
            return worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                          static_cast<lxw_col_t>(col), value, nullptr);
        }
        return Write(row, col, text);
    }

    lxw_error Text(std::size_t row, std::size_t col, std::u16string_view cell,
                   std::size_t most = kWorkbookCellChars) {
        return Write(row, col, CellUtf8(cell, most));
    }

    // The 1-based number of the last row written, 0 for none.
    [[nodiscard]] std::size_t LastRow() const { return lastRow_; }

private:
    // Characters XML does not allow (most C0 controls, U+FFFE, U+FFFF, a lone surrogate) would
    // make the whole workbook unreadable; they are written as U+FFFD instead.
    static std::string CellUtf8(std::u16string_view cell, std::size_t most) {
        return XmlSafeUtf8(cell.substr(0, most));
    }

    lxw_error Write(std::size_t row, std::size_t col, const std::string& text) {
        if (!text.empty())
            Note(row);
        return worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                      static_cast<lxw_col_t>(col), text.c_str(), nullptr);
    }
    void Note(std::size_t row) { lastRow_ = std::max(lastRow_, row + 1); }

    lxw_worksheet* sheet_;
    std::size_t lastRow_ = 0;
};

bool Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
    return false;
}

// The parts every workbook of two sheets holds.
constexpr const char* kRequiredParts[] = {
    "[Content_Types].xml",
    "_rels/.rels",
    "docProps/app.xml",
    "docProps/core.xml",
    "xl/workbook.xml",
    "xl/_rels/workbook.xml.rels",
    "xl/styles.xml",
    "xl/theme/theme1.xml",
    "xl/worksheets/sheet1.xml",
    "xl/worksheets/sheet2.xml",
};
constexpr std::string_view kDataSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kParamSheetPart = "xl/worksheets/sheet2.xml";

// An XML part must be a whole, well-formed document starting with its declaration: a part the
// library copied from a temporary file that failed is cut at one end, and a character XML does
// not allow makes every reader refuse the file.
std::optional<std::string> CheckXmlPart(std::string_view xml) {
    if (auto problem = CheckXmlDocument(xml))
        return problem;
    if (!xml.starts_with("<?xml"))
        return "does not start with an XML declaration";
    return std::nullopt;
}

// The number in the last <row r="N"> of a sheet, 0 when it has no rows.
std::optional<std::size_t> LastSheetRow(std::string_view sheet) {
    constexpr std::string_view kRow = "<row r=\"";
    const std::size_t at = sheet.rfind(kRow);
    if (at == std::string_view::npos)
        return 0;
    std::size_t row = 0;
    const char* first = sheet.data() + at + kRow.size();
    const auto result = std::from_chars(first, sheet.data() + sheet.size(), row);
    if (result.ec != std::errc() || result.ptr == first)
        return std::nullopt;
    return row;
}

}  // namespace

std::optional<std::string> CheckWorkbookFile(const std::filesystem::path& path,
                                             std::size_t dataLastRow, std::size_t paramLastRow) {
    std::vector<bool> seen(std::size(kRequiredParts), false);
    const auto problem = CheckZipArchive(
        path, [&](std::string_view name, std::string_view data) -> std::optional<std::string> {
            for (std::size_t i = 0; i < std::size(kRequiredParts); ++i) {
                if (name == kRequiredParts[i])
                    seen[i] = true;
            }
            if (!name.ends_with(".xml") && !name.ends_with(".rels"))
                return std::nullopt;
            if (auto xml = CheckXmlPart(data))
                return xml;
            const bool dataSheet = name == kDataSheetPart;
            if (dataSheet || name == kParamSheetPart) {
                const std::size_t expected = dataSheet ? dataLastRow : paramLastRow;
                const auto last = LastSheetRow(data);
                if (!last || *last != expected) {
                    return "holds " + (last ? std::to_string(*last) : std::string("unreadable")) +
                           " rows instead of " + std::to_string(expected);
                }
            }
            return std::nullopt;
        });
    if (problem)
        return "the workbook is incomplete: " + *problem;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i])
            return std::string("the workbook is incomplete: ") + kRequiredParts[i] + " is missing";
    }
    return std::nullopt;
}

bool ExportWorkbook(const std::filesystem::path& path, const ListTable& params,
                    const ListTable& records, std::string* error, const ExportProgress& progress) {
    // A sheet holds at most 1048576 rows and 16384 columns; no recording comes near that.
    if (records.RowCount() >= LXW_ROW_MAX || records.ColumnCount() > LXW_COL_MAX ||
        params.RowCount() >= LXW_ROW_MAX || params.ColumnCount() > LXW_COL_MAX) {
        return Fail(error, "too many rows or columns for a workbook");
    }
    // The library reports a file it cannot create only when it closes the workbook, and then
    // also prints to stderr; creating the temporary file here first gives a quiet and early
    // answer. The library then writes into that file by its (short) name.
    AtomicFile file(path);
    if (!file.Created())
        return Fail(error, file.Error());
    Workbook book(file.TempPath());
    if (book.get() == nullptr)
        return Fail(error, "cannot create the workbook");
    lxw_worksheet* dataSheet = workbook_add_worksheet(book.get(), kDataSheet);
    lxw_worksheet* infoSheet = workbook_add_worksheet(book.get(), kParamSheet);
    if (dataSheet == nullptr || infoSheet == nullptr)
        return Fail(error, "cannot add the worksheets");
    SheetWriter data(dataSheet);
    SheetWriter info(infoSheet);

    const std::size_t total = records.RowCount() + params.RowCount();
    lxw_error err = data.Titles(records);
    for (std::size_t r = 0; r < records.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < records.ColumnCount() && err == LXW_NO_ERROR; ++c) {
            err = c == 1 ? data.Text(r + 1, c, records.Cell(r, c))
                         : data.Number(r + 1, c, records.Cell(r, c));
        }
        if (progress && (r + 1) % kProgressRows == 0)
            progress(r + 1, total);
    }
    if (err == LXW_NO_ERROR)
        err = info.Titles(params);
    for (std::size_t r = 0; r < params.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < params.ColumnCount() && err == LXW_NO_ERROR; ++c)
            err = info.Text(r + 1, c, params.Cell(r, c));
    }
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));

    err = book.Close();
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));
    // The library does not see every failed write (a full disk, a file-size limit) and then
    // reports success for a workbook with parts cut short or empty. Only a file read back whole
    // replaces the target.
    if (auto problem = CheckWorkbookFile(file.TempPath(), data.LastRow(), info.LastRow()))
        return Fail(error, *problem);
    if (!file.Commit())
        return Fail(error, file.Error());
    if (progress)
        progress(total, total);
    return true;
}

}  // namespace tessaro
