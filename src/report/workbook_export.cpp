#include "report/workbook_export.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "model/atomic_file.h"
#include "model/text_encoding.h"

namespace tessaro {

namespace {

constexpr const char* kDataSheet = "Data Record";
constexpr const char* kParamSheet = "Parameters";
// Longest cell text taken into the workbook, in UTF-16 code units.
constexpr std::size_t kWorkbookCellChars = 99;
constexpr std::size_t kProgressRows = 4096;

// Closes the workbook on every path; libxlsxwriter writes the file only when it is closed.
class Workbook {
public:
    explicit Workbook(const std::filesystem::path& path) {
        lxw_workbook_options options{};
        // Rows are written in order, so each sheet can go straight to its part of the file;
        // this keeps memory flat and is several times faster for long recordings.
        options.constant_memory = LXW_TRUE;
        // The library takes the file name in UTF-8 on every system; string() would give the
        // Windows code page there and lose any character outside it.
        const std::u8string utf8 = path.u8string();
        const std::string name(reinterpret_cast<const char*>(utf8.data()), utf8.size());
        book_ = workbook_new_opt(name.c_str(), &options);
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
    lxw_workbook* book_ = nullptr;
};

std::string CellUtf8(std::u16string_view cell) {
    return Utf16ToUtf8(cell.substr(0, kWorkbookCellChars));
}

// A numeric column holds the number the cell shows; text that is not a number stays text.
lxw_error WriteNumberCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                          std::u16string_view cell) {
    const std::string text = CellUtf8(cell);
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto result = std::from_chars(first, last, value);
    if (!text.empty() && result.ec == std::errc() && result.ptr == last && std::isfinite(value)) {
        return worksheet_write_number(sheet, row, col, value, nullptr);
    }
    return worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
}

lxw_error WriteTextCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                        std::u16string_view cell) {
    const std::string text = CellUtf8(cell);
    return worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
}

lxw_error WriteTitles(lxw_worksheet* sheet, const ListTable& list) {
    for (std::size_t c = 0; c < list.ColumnCount(); ++c) {
        const std::string title = Utf16ToUtf8(list.columns[c]);
        const lxw_error err =
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), title.c_str(), nullptr);
        if (err != LXW_NO_ERROR)
            return err;
    }
    return LXW_NO_ERROR;
}

bool Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
    return false;
}

}  // namespace

bool ExportWorkbook(const std::filesystem::path& path, const ListTable& params,
                    const ListTable& records, std::string* error, const ExportProgress& progress) {
    // A sheet holds at most 1048576 rows and 16384 columns; no recording comes near that.
    if (records.RowCount() >= LXW_ROW_MAX || records.ColumnCount() > LXW_COL_MAX ||
        params.RowCount() >= LXW_ROW_MAX || params.ColumnCount() > LXW_COL_MAX) {
        return Fail(error, "too many rows or columns for a workbook");
    }
    AtomicFile file(path);
    // The library reports a file it cannot create only when it closes the workbook, and then
    // also prints to stderr; trying the file first gives a quiet and early answer.
    std::FILE* probe = OpenFile(file.TempPath(), "wb");
    if (probe == nullptr)
        return Fail(error, std::strerror(errno));
    std::fclose(probe);
    Workbook book(file.TempPath());
    if (book.get() == nullptr)
        return Fail(error, "cannot create the workbook");
    lxw_worksheet* data = workbook_add_worksheet(book.get(), kDataSheet);
    lxw_worksheet* info = workbook_add_worksheet(book.get(), kParamSheet);
    if (data == nullptr || info == nullptr)
        return Fail(error, "cannot add the worksheets");

    const std::size_t total = records.RowCount() + params.RowCount();
    lxw_error err = WriteTitles(data, records);
    for (std::size_t r = 0; r < records.RowCount() && err == LXW_NO_ERROR; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < records.ColumnCount() && err == LXW_NO_ERROR; ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            err = c == 1 ? WriteTextCell(data, row, col, records.Cell(r, c))
                         : WriteNumberCell(data, row, col, records.Cell(r, c));
        }
        if (progress && (r + 1) % kProgressRows == 0)
            progress(r + 1, total);
    }
    if (err == LXW_NO_ERROR)
        err = WriteTitles(info, params);
    for (std::size_t r = 0; r < params.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < params.ColumnCount() && err == LXW_NO_ERROR; ++c) {
            err = WriteTextCell(info, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                params.Cell(r, c));
        }
    }
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));

    err = book.Close();
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));
    // The library can report success without having written to the file it was given (when it
    // wrote somewhere else); an empty file never replaces the target.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.TempPath(), ec);
    if (ec || size == 0)
        return Fail(error, "the workbook was not written");
    if (!file.Commit())
        return Fail(error, file.Error());
    if (progress)
        progress(total, total);
    return true;
}

}  // namespace tessaro
