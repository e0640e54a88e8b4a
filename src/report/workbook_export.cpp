#include "report/workbook_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "model/atomic_file.h"
#include "model/text_encoding.h"
#include "report/record_summary.h"
#include "report/xml_check.h"
#include "report/zip_reader.h"

namespace tessaro {

namespace {

constexpr const char* kDataSheet = "Data Record";
constexpr const char* kParamSheet = "Parameters";
constexpr const char* kSummarySheet = "Summary";
constexpr const char* kPeriodsSheet = "Periods";
constexpr const char* kDaysSheet = "Days";
constexpr const char* kMarksSheet = "Marks";
constexpr const char16_t* kDateTimeTitle = u"Date Time";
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
// The cell formats of one workbook.
struct Formats {
    explicit Formats(lxw_workbook* book) {
        bold = workbook_add_format(book);
        format_set_bold(bold);
        dateTime = workbook_add_format(book);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        // Hours past 24 keep counting instead of turning into days.
        duration = workbook_add_format(book);
        format_set_num_format(duration, "[h]:mm:ss");
        const char* patterns[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
        for (std::size_t i = 0; i < std::size(patterns); ++i) {
            decimals[i] = workbook_add_format(book);
            format_set_num_format(decimals[i], patterns[i]);
        }
    }
    [[nodiscard]] lxw_format* Decimals(int n) const {
        return decimals[static_cast<std::size_t>(std::clamp(n, 0, 4))];
    }

    lxw_format* bold;
    lxw_format* dateTime;
    lxw_format* date;
    lxw_format* duration;
    std::array<lxw_format*, 5> decimals{};
};

// An Excel date: days since 1899-12-30 and the time of day as a fraction, here of a wall-clock
// time without a zone.
lxw_datetime ExcelDateTime(const CivilTime& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, static_cast<double>(t.second)};
}

class SheetWriter {
public:
    SheetWriter(lxw_worksheet* sheet, const Formats& formats) : sheet_(sheet), formats_(formats) {}

    // The titles in bold in the first row, which stays in view while the rows scroll.
    lxw_error Titles(const std::vector<std::u16string>& titles) {
        for (std::size_t c = 0; c < titles.size(); ++c) {
            const lxw_error err = worksheet_write_string(
                sheet_, 0, static_cast<lxw_col_t>(c), CellUtf8(titles[c], titles[c].size()).c_str(),
                formats_.bold);
            if (err != LXW_NO_ERROR)
                return err;
            Note(0);
        }
        worksheet_freeze_panes(sheet_, 1, 0);
        return LXW_NO_ERROR;
    }

    // Each column as wide as its longest text (in characters), with a little room around it.
    void Widths(const std::vector<std::size_t>& characters) {
        for (std::size_t c = 0; c < characters.size(); ++c) {
            const double width = static_cast<double>(std::min<std::size_t>(characters[c], 80)) + 2;
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 width, nullptr);
        }
    }

    lxw_error Number(std::size_t row, std::size_t col, double value, lxw_format* format) {
        Note(row);
        return worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                      static_cast<lxw_col_t>(col), value, format);
    }

    lxw_error DateTime(std::size_t row, std::size_t col, const CivilTime& time,
                       lxw_format* format = nullptr) {
        lxw_datetime when = ExcelDateTime(time);
        Note(row);
        return worksheet_write_datetime(sheet_, static_cast<lxw_row_t>(row),
                                        static_cast<lxw_col_t>(col), &when,
                                        format != nullptr ? format : formats_.dateTime);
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
    const Formats& formats_;
    std::size_t lastRow_ = 0;
};

bool Fail(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
    return false;
}

// The parts every workbook of this program holds: its three sheets and what ties them together.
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
    "xl/worksheets/sheet3.xml",
};
constexpr std::string_view kDataSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kParamSheetPart = "xl/worksheets/sheet2.xml";
constexpr std::string_view kSummarySheetPart = "xl/worksheets/sheet3.xml";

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

// The widest text of each column of `list`, titles included, in UTF-16 code units.
std::vector<std::size_t> TextWidths(const ListTable& list) {
    std::vector<std::size_t> widths(list.ColumnCount(), 0);
    for (std::size_t c = 0; c < list.ColumnCount(); ++c)
        widths[c] = list.columns[c].size();
    for (std::size_t r = 0; r < list.RowCount(); ++r) {
        for (std::size_t c = 0; c < list.ColumnCount(); ++c)
            widths[c] = std::max(widths[c], std::min(list.Cell(r, c).size(), kWorkbookCellChars));
    }
    return widths;
}

// "yyyy-mm-dd hh:mm:ss" as the date-time cells show it.
constexpr std::size_t kDateTimeChars = 19;

// "Data Record": the record list's columns, with the wall-clock time of each row as an Excel
// date in a column of its own right after the text "Time" when the times are given.
lxw_error WriteRecords(SheetWriter& sheet, const ListTable& records,
                       const std::optional<std::vector<CivilTime>>& rowTimes,
                       const ExportProgress& progress, std::size_t total) {
    const bool withDates =
        rowTimes && records.ColumnCount() >= 2 && rowTimes->size() == records.RowCount();
    const std::size_t shift = withDates ? 1 : 0;
    auto column = [shift](std::size_t c) { return c < 2 ? c : c + shift; };

    std::vector<std::u16string> titles = records.columns;
    std::vector<std::size_t> widths = TextWidths(records);
    if (withDates) {
        titles.insert(titles.begin() + 2, kDateTimeTitle);
        widths.insert(widths.begin() + 2, kDateTimeChars);
    }
    sheet.Widths(widths);
    lxw_error err = sheet.Titles(titles);
    for (std::size_t r = 0; r < records.RowCount() && err == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < records.ColumnCount() && err == LXW_NO_ERROR; ++c) {
            err = c == 1 ? sheet.Text(r + 1, column(c), records.Cell(r, c))
                         : sheet.Number(r + 1, column(c), records.Cell(r, c));
        }
        if (withDates && err == LXW_NO_ERROR)
            err = sheet.DateTime(r + 1, 2, (*rowTimes)[r]);
        if (progress && (r + 1) % kProgressRows == 0)
            progress(r + 1, total);
    }
    return err;
}

// A count as the parameter list writes it ("%d"): digits without a leading zero, at most 15 of
// them so the number is exact.
bool IsCountText(std::u16string_view text) {
    const std::u16string_view digits = text.starts_with(u'-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 15 || (digits.size() > 1 && digits[0] == u'0'))
        return false;
    return std::all_of(digits.begin(), digits.end(),
                       [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// "Parameters": labels as text, the counts (address, record counts) as numbers. A serial number
// or a test name stays text whatever it holds: "0042" must keep its zeros.
lxw_error WriteParams(SheetWriter& sheet, const ListTable& params) {
    sheet.Widths(TextWidths(params));
    lxw_error err = sheet.Titles(params.columns);
    for (std::size_t r = 0; r < params.RowCount() && err == LXW_NO_ERROR; ++r) {
        const bool name =
            params.Cell(r, 0) == u"Serial Number" || params.Cell(r, 0) == u"Test Name";
        for (std::size_t c = 0; c < params.ColumnCount() && err == LXW_NO_ERROR; ++c) {
            const std::u16string_view cell = params.Cell(r, c);
            err = c == 1 && !name && IsCountText(cell) ? sheet.Number(r + 1, c, cell)
                                                       : sheet.Text(r + 1, c, cell);
        }
    }
    return err;
}

// "Summary": one statistic a row, its value as a number, a date or a duration with the format
// that shows it as printed elsewhere; a figure that is not defined leaves its cell empty.
lxw_error WriteSummary(SheetWriter& sheet, const std::vector<SummaryRow>& rows,
                       const Formats& formats) {
    const std::vector<std::u16string> titles = {u"Statistic", u"Value"};
    std::vector<std::size_t> widths = {titles[0].size(), titles[1].size()};
    for (const SummaryRow& row : rows) {
        widths[0] = std::max(widths[0], row.label.size());
        widths[1] =
            std::max(widths[1], row.kind == SummaryKind::Time ? kDateTimeChars : row.value.size());
    }
    sheet.Widths(widths);
    lxw_error err = sheet.Titles(titles);
    for (std::size_t r = 0; r < rows.size() && err == LXW_NO_ERROR; ++r) {
        const SummaryRow& row = rows[r];
        err = sheet.Text(r + 1, 0, row.label);
        if (err != LXW_NO_ERROR || !row.Defined())
            continue;
        switch (row.kind) {
            case SummaryKind::Count:
                err = sheet.Number(r + 1, 1, row.number, formats.Decimals(0));
                break;
            case SummaryKind::Number:
                err = sheet.Number(r + 1, 1, row.number, formats.Decimals(row.decimals));
                break;
            case SummaryKind::Time:
                err = sheet.DateTime(r + 1, 1, row.time);
                break;
            case SummaryKind::Duration:
                // A spreadsheet counts time in days.
                err = sheet.Number(r + 1, 1, row.number / 86400.0, formats.duration);
                break;
        }
    }
    return err;
}

// A survey listing: numbers as numbers, times and dates as dates, durations as [h]:mm:ss; a
// blank cell stays empty.
lxw_error WriteSurveySheet(SheetWriter& sheet, const SurveyTable& table, const Formats& formats) {
    std::vector<std::size_t> widths(table.titles.size(), 0);
    std::vector<std::u16string> titles;
    for (std::size_t c = 0; c < table.titles.size(); ++c) {
        titles.push_back(Utf8ToUtf16(table.titles[c]));
        widths[c] = titles.back().size();
    }
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], std::min(row[c].text.size(), kWorkbookCellChars));
    }
    sheet.Widths(widths);
    lxw_error err = sheet.Titles(titles);
    for (std::size_t r = 0; r < table.rows.size() && err == LXW_NO_ERROR; ++r) {
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
            const SurveyCell& cell = row[c];
            switch (cell.kind) {
                case SurveyCell::Kind::Blank:
                    break;
                case SurveyCell::Kind::Text:
                    err = sheet.Text(r + 1, c, Utf8ToUtf16(cell.text));
                    break;
                case SurveyCell::Kind::Count:
                case SurveyCell::Kind::Number:
                    err = sheet.Number(r + 1, c, cell.number, formats.Decimals(cell.decimals));
                    break;
                case SurveyCell::Kind::DateTime:
                    err = sheet.DateTime(r + 1, c, cell.time);
                    break;
                case SurveyCell::Kind::Date:
                    err = sheet.DateTime(r + 1, c, cell.time, formats.date);
                    break;
                case SurveyCell::Kind::Duration:
                    err = sheet.Number(r + 1, c, cell.number / 86400.0, formats.duration);
                    break;
            }
        }
    }
    return err;
}

}  // namespace

std::optional<std::string> CheckWorkbookFile(const std::filesystem::path& path,
                                             std::size_t dataLastRow, std::size_t paramLastRow,
                                             std::optional<std::size_t> summaryLastRow) {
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
            std::optional<std::size_t> expected;
            if (name == kDataSheetPart)
                expected = dataLastRow;
            else if (name == kParamSheetPart)
                expected = paramLastRow;
            else if (name == kSummarySheetPart)
                expected = summaryLastRow;
            if (expected) {
                const auto last = LastSheetRow(data);
                if (!last || *last != *expected) {
                    return "holds " + (last ? std::to_string(*last) : std::string("unreadable")) +
                           " rows instead of " + std::to_string(*expected);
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
                    const ListTable& records, std::string* error, const ExportProgress& progress,
                    const ExportExtras& extras) {
    // A sheet holds at most 1048576 rows and 16384 columns; no recording comes near that.
    if (records.RowCount() >= LXW_ROW_MAX || records.ColumnCount() >= LXW_COL_MAX ||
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
    lxw_worksheet* summarySheet = workbook_add_worksheet(book.get(), kSummarySheet);
    if (dataSheet == nullptr || infoSheet == nullptr || summarySheet == nullptr)
        return Fail(error, "cannot add the worksheets");
    const Formats formats(book.get());
    SheetWriter data(dataSheet, formats);
    SheetWriter info(infoSheet, formats);
    SheetWriter summary(summarySheet, formats);

    const std::size_t total = records.RowCount() + params.RowCount();
    lxw_error err = WriteRecords(data, records, extras.rowTimes, progress, total);
    if (err == LXW_NO_ERROR)
        err = WriteParams(info, params);
    if (err == LXW_NO_ERROR)
        err = WriteSummary(summary, extras.statistics, formats);
    if (extras.survey) {
        for (const auto& [name, table] :
             {std::pair<const char*, const SurveyTable*>{kPeriodsSheet, &extras.periods},
              {kDaysSheet, &extras.days},
              {kMarksSheet, &extras.marks}}) {
            if (err != LXW_NO_ERROR)
                break;
            lxw_worksheet* sheet = workbook_add_worksheet(book.get(), name);
            if (sheet == nullptr)
                return Fail(error, "cannot add the worksheets");
            SheetWriter writer(sheet, formats);
            err = WriteSurveySheet(writer, *table, formats);
        }
    }
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));

    err = book.Close();
    if (err != LXW_NO_ERROR)
        return Fail(error, lxw_strerror(err));
    // The library does not see every failed write (a full disk, a file-size limit) and then
    // reports success for a workbook with parts cut short or empty. Only a file read back whole
    // replaces the target.
    if (auto problem =
            CheckWorkbookFile(file.TempPath(), data.LastRow(), info.LastRow(), summary.LastRow()))
        return Fail(error, *problem);
    if (!file.Commit())
        return Fail(error, file.Error());
    if (progress)
        progress(total, total);
    return true;
}

}  // namespace tessaro
