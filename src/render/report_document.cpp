/*
 * Lays a list of report blocks out on a paged device and paints them, directly or into a PDF.
 * PaintDocument runs Flow twice over the same blocks: the first pass has no painter and only
 * counts pages, the second paints with that count in its footers. Both passes move the cursor y_
 * through the same tests, so whatever changes y_ or starts a page must stay outside the checks for
 * a painter. Text, Heading, Trend and Table compare the height they need with Room() and call
 * NewPage, which closes the old page with its footer.
 */
#include "render/report_document.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include "render/pdf_file.h"
#include "render/pixel_font.h"
#include "render/qt_text.h"
#include "render/record_pictures.h"

namespace tessaro {

namespace {

// Layout sizes, in layout pixels (96 to the inch).
constexpr double kTextPx = 10.5;
constexpr double kNotePx = 9;
constexpr double kHeadingPx = 13.5;
constexpr double kTitlePx = 18;
constexpr double kGap = 10;
constexpr double kTrendHeight = 400;

// `text` broken into the lines it takes at `width` device pixels: at word boundaries, inside a
// word only when the word alone is wider than the line; a line break in the text starts a line.
std::vector<QString> WrapLines(const QString& text, const QFont& font, double width) {
    std::vector<QString> lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // A blank paragraph still yields a line, so blank lines keep their height and an empty
        // table cell counts as one line.
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the text range is read, since it decides how much
            // text the line takes. The lower bound of 1 covers columns so narrow that the padding
            // leaves nothing or less.
            line.setLineWidth(std::max(1.0, width));
            // Trimming drops the space at which the line was broken.
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

// Lays a document out page by page. Run once without a painter to count the pages, then with
// one to paint them, so every footer can say "Page N of M".
class Flow {
public:
    Flow(QPainter* painter, QPagedPaintDevice& device, int pageCount)
        : p_(painter), device_(device), pageCount_(pageCount) {
        // Sizes are scaled from 96 to the inch to the device: at 1200 dpi the scale is 12.5, so
        // the 10.5 px text is asked for at 131.25 device pixels. The horizontal resolution is used
        // for heights as well.
        scale_ = device.logicalDpiX() / 96.0;
        text_ = PixelFont(kTextPx * scale_);
        bold_ = PixelFont(kTextPx * scale_, true);
        note_ = PixelFont(kNotePx * scale_);
        heading_ = PixelFont(kHeadingPx * scale_, true);
        title_ = PixelFont(kTitlePx * scale_, true);
        // Only the size of the printable area is used; positions count from its top left corner,
        // not from the edge of the paper.
        const QRect full = device.pageLayout().paintRectPixels(device.logicalDpiX());
        page_ = QRect(QPoint(0, 0), full.size());
        lineH_ = QFontMetricsF(text_).lineSpacing();
        // Content ends 6 layout pixels above the footer's line, which Footer() places at the very
        // bottom of the page.
        footerTop_ = page_.bottom() - lineH_ - Px(6);
        pad_ = Px(4);
        y_ = page_.top();
    }

    int Run(const ReportDocument& document) {
        const auto& blocks = document.blocks;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const ReportBlock& b = blocks[i];
            switch (b.kind) {
                case ReportBlock::Kind::Title:
                    Text(b.text, title_, Qt::black, Px(kGap));
                    break;
                case ReportBlock::Kind::Heading:
                    Heading(b.text);
                    break;
                case ReportBlock::Kind::Paragraph:
                    Text(b.text, text_, Qt::black, Px(kGap));
                    break;
                case ReportBlock::Kind::Note:
                    Text(b.text, note_, QColor(80, 80, 80), Px(kGap));
                    break;
                case ReportBlock::Kind::Fields:
                    Table(b, false);
                    break;
                case ReportBlock::Kind::Table:
                    Table(b, true);
                    break;
                case ReportBlock::Kind::Trend:
                    Trend(b);
                    break;
                case ReportBlock::Kind::PageBreak:
                    // A break at the top of a page does nothing, so a break that follows a full
                    // page leaves no blank one.
                    if (y_ > page_.top())
                        NewPage();
                    break;
            }
        }
        // NewPage() writes the footer of the page it leaves, so the last page needs its own here.
        Footer();
        return pageNumber_;
    }

private:
    // Rounds to whole device pixels, so a small size can become 0 on a coarse device.
    [[nodiscard]] int Px(double layout) const {
        return static_cast<int>(std::lround(layout * scale_));
    }
    // The height left for content; it turns negative when the gap after a block reaches past the
    // footer's top.
    [[nodiscard]] double Room() const { return footerTop_ - y_; }

    void NewPage() {
        // The footer must come before newPage(), because a paged device cannot go back to a
        // finished page and pageNumber_ still names the old one.
        Footer();
        // The measuring pass only counts and must not add pages to the device.
        if (p_ != nullptr)
            device_.newPage();
        ++pageNumber_;
        y_ = page_.top();
    }

    void Footer() {
        if (p_ == nullptr)
            return;
        p_->setFont(note_);
        p_->setPen(QColor(90, 90, 90));
        const QRectF box(page_.left(), page_.bottom() - lineH_, page_.width(), lineH_);
        p_->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kPdfCreator));
        p_->drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(pageNumber_).arg(pageCount_));
        p_->setPen(Qt::black);
    }

    // Lines of running text, continued on the next page where the page ends.
    void Text(const QString& text, const QFont& font, const QColor& color, int gapAfter) {
        const double lineH = QFontMetricsF(font).lineSpacing();
        for (const QString& line : WrapLines(text, font, page_.width())) {
            // The test is made per line, so a long paragraph fills the rest of the page and
            // continues on the next.
            if (Room() < lineH)
                NewPage();
            if (p_ != nullptr) {
                // Font and pen are set again for each line, since a page change in between leaves
                // the footer's font and a black pen.
                p_->setFont(font);
                p_->setPen(color);
                p_->drawText(QRectF(page_.left(), y_, page_.width(), lineH),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            }
            y_ += lineH;
        }
        y_ += gapAfter;
        if (p_ != nullptr)
            p_->setPen(Qt::black);
    }

    void Heading(const QString& text) {
        const double h = QFontMetricsF(heading_).lineSpacing();
        // A heading never ends a page: it keeps a few lines of what follows with it.
        if (Room() < h + 4 * lineH_ && y_ > page_.top())
            NewPage();
        // The space above a heading is added even at the top of a page.
        y_ += Px(4);
        Text(text, heading_, Qt::black, Px(4));
    }

    void Trend(const ReportBlock& b) {
        const int h = Px(kTrendHeight);
        if (Room() < h && y_ > page_.top())
            NewPage();
        // On a page shorter than the wanted height the picture shrinks to the room there is,
        // rather than running into the footer.
        const int height = std::min<int>(h, static_cast<int>(Room()));
        if (p_ != nullptr) {
            TrendPicture(b.trend).Paint(
                *p_, QRect(page_.left(), static_cast<int>(y_), page_.width(), height), scale_);
        }
        y_ += height + Px(kGap);
    }

    void Table(const ReportBlock& b, bool header) {
        const ListTable& t = b.table;
        const std::size_t columns = t.ColumnCount();
        if (columns == 0)
            return;
        // Left edges of the columns plus the right edge of the last, so lefts[i + 1] exists for
        // each column.
        std::vector<double> lefts{static_cast<double>(page_.left())};
        double total = 0;
        // A column without a share counts as 1, and shares beyond the last column are ignored.
        // Shares {1, 3} on a page 800 wide give edges 0, 200 and 800; {2, 1, 1} with only two
        // columns splits the width 2 to 1.
        for (std::size_t i = 0; i < columns; ++i)
            total += i < b.widths.size() ? b.widths[i] : 1.0;
        double sum = 0;
        for (std::size_t i = 0; i < columns; ++i) {
            sum += i < b.widths.size() ? b.widths[i] : 1.0;
            lefts.push_back(page_.left() + page_.width() * sum / total);
        }
        auto cellWidth = [&](std::size_t i) { return lefts[i + 1] - lefts[i] - 2 * pad_; };
        // Called again after each page change within the table. It moves y_ in both passes, so the
        // measuring pass accounts for the repeated headers too.
        auto drawHeader = [&] {
            if (!header)
                return;
            std::vector<std::vector<QString>> lines(columns);
            std::size_t most = 1;
            for (std::size_t i = 0; i < columns; ++i) {
                lines[i] = WrapLines(ToQString(t.columns[i]), bold_, cellWidth(i));
                most = std::max(most, lines[i].size());
            }
            const double h = static_cast<double>(most) * lineH_ + 2 * pad_;
            if (p_ != nullptr) {
                p_->fillRect(QRectF(page_.left(), y_, page_.width(), h), QColor(225, 225, 225));
                p_->setFont(bold_);
                p_->setPen(Qt::black);
                for (std::size_t i = 0; i < columns; ++i) {
                    for (std::size_t l = 0; l < lines[i].size(); ++l) {
                        p_->drawText(
                            QRectF(lefts[i] + pad_, y_ + pad_ + l * lineH_, cellWidth(i), lineH_),
                            Qt::AlignLeft | Qt::AlignVCenter, lines[i][l]);
                    }
                }
            }
            y_ += h;
        };
        // A table starts where its header and a first line fit.
        if (Room() < 3 * lineH_ + 4 * pad_ && y_ > page_.top())
            NewPage();
        drawHeader();
        // The maximum keeps the line one device pixel wide where Px() rounds down to 0.
        const QPen rule(QColor(170, 170, 170), std::max(1, Px(0.5)));
        for (std::size_t r = 0; r < t.RowCount(); ++r) {
            // Flagged numbers count data rows from 0, without the header row.
            const bool flagged =
                std::find(b.flagged.begin(), b.flagged.end(), r) != b.flagged.end();
            // Without a header row the first column holds the labels and is set in bold instead.
            const bool labelBold = !header;
            std::vector<std::vector<QString>> lines(columns);
            std::size_t most = 1;
            for (std::size_t i = 0; i < columns; ++i) {
                const QFont& f = flagged || (labelBold && i == 0) ? bold_ : text_;
                lines[i] = WrapLines(ToQString(t.Cell(r, i)), f, cellWidth(i));
                most = std::max(most, lines[i].size());
            }
            // A row goes on the next page whole when it fits there; a row taller than a page
            // is split between its lines.
            const double rowH = static_cast<double>(most) * lineH_ + 2 * pad_;
            const double pageH = footerTop_ - page_.top();
            std::size_t done = 0;
            while (done < most) {
                if (Room() < rowH && rowH <= pageH * 0.9 && done == 0 && y_ > page_.top()) {
                    NewPage();
                    drawHeader();
                }
                // Whole lines that fit once the padding is taken off: with 50 left, padding 4 and
                // lines of 12, 42 / 12 gives 3. Room() may be negative, and the lower bound keeps
                // that from being converted to an unsigned number.
                auto fit = static_cast<std::size_t>(std::max(0.0, (Room() - 2 * pad_) / lineH_));
                if (fit == 0) {
                    NewPage();
                    drawHeader();
                    continue;
                }
                const std::size_t take = std::min(fit, most - done);
                if (p_ != nullptr) {
                    for (std::size_t i = 0; i < columns; ++i) {
                        // Must be the font the cell was wrapped with above, or the lines would no
                        // longer match the column's width.
                        const QFont& f = flagged || (labelBold && i == 0) ? bold_ : text_;
                        p_->setFont(f);
                        p_->setPen(flagged ? QColor(190, 0, 0) : QColor(Qt::black));
                        // A cell with fewer lines than the tallest one of its row leaves the rest
                        // blank.
                        for (std::size_t l = done; l < std::min(done + take, lines[i].size());
                             ++l) {
                            p_->drawText(QRectF(lefts[i] + pad_,
                                                y_ + pad_ + static_cast<double>(l - done) * lineH_,
                                                cellWidth(i), lineH_),
                                         Qt::AlignLeft | Qt::AlignVCenter, lines[i][l]);
                        }
                    }
                }
                // Each part of a split row has its own padding and gets its own rule below, so it
                // looks closed on either page.
                y_ += static_cast<double>(take) * lineH_ + 2 * pad_;
                done += take;
                if (p_ != nullptr) {
                    p_->setPen(rule);
                    p_->drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
                    p_->setPen(Qt::black);
                }
            }
        }
        y_ += Px(kGap);
    }

    // Null in the measuring pass.
    QPainter* p_;
    QPagedPaintDevice& device_;
    // 0 in the measuring pass, where no footer is drawn.
    int pageCount_;
    double scale_ = 1;
    QFont text_, bold_, note_, heading_, title_;
    QRect page_;
    // Line spacing of the body font; table rows, table headers and the footer all use it.
    double lineH_ = 12;
    double footerTop_ = 0;
    double pad_ = 4;
    // Top of the next thing to be placed, in device pixels from the top of the current page.
    double y_ = 0;
    int pageNumber_ = 1;
};

}  // namespace

// `painter` must already be active on `device`. Each pass takes a fresh Flow, so cursor and page
// number start over, and both read their metrics from the same device, which makes the count of
// the first hold for the second.
int PaintDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document) {
    Flow measure(nullptr, device, 0);
    const int pages = measure.Run(document);
    Flow paint(&painter, device, pages);
    return paint.Run(document);
}

bool WriteDocumentPdf(const ReportDocument& document, PaperSize paper,
                      const std::filesystem::path& path, std::string* error) {
    return WritePdf(
        path, document.title,
        PdfPages{.size = paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4},
        [&](QPainter& painter, QPagedPaintDevice& device) {
            // Running inside WritePdf's callback, this lays the document out for the page size
            // chosen above; the number of pages is not needed and is dropped.
            PaintDocument(painter, device, document);
        },
        error);
}

}  // namespace tessaro
