#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <QString>

#include "render/trend_picture.h"
#include "report/list_table.h"

class QPagedPaintDevice;
class QPainter;

namespace tessaro {

// One piece of a report, laid out top to bottom. Texts wrap at word boundaries (anywhere in a
// word too long for its line); tables break across pages between lines and repeat their header
// row; a trend keeps its height and moves to the next page when it does not fit.
struct ReportBlock {
    enum class Kind {
        Title,      // the report's title, large
        Heading,    // a section heading, kept with what follows it
        Paragraph,  // running text
        Note,       // small grey text (definitions under a table)
        Fields,     // a two-column table of labels and values, without a header row
        Table,      // a table with a header row
        Trend,      // a trend picture
        PageBreak,
    };
    Kind kind = Kind::Paragraph;
    QString text;
    ListTable table;
    std::vector<double> widths;        // shares of the width per column; equal when empty
    std::vector<std::size_t> flagged;  // rows drawn as warnings (red, bold)
    TrendContent trend;
};

struct ReportDocument {
    QString title;  // also the PDF's title
    std::vector<ReportBlock> blocks;

    void Add(ReportBlock::Kind kind, QString text) {
        ReportBlock b;
        b.kind = kind;
        b.text = std::move(text);
        blocks.push_back(std::move(b));
    }
};

enum class PaperSize { A4, Letter };

// Paints the document onto a paged device that `painter` is active on, with "Page N of M" and
// the program's name at the foot of every page. Returns the number of pages.
int PaintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document);

// The document as a PDF file, written whole or not at all; its metadata hold the title and the
// program as creator.
[[nodiscard]] bool WriteDocumentPdf(const ReportDocument& document, PaperSize paper,
                                    const std::filesystem::path& path, std::string* error);

}  // namespace tessaro
