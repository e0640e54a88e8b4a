/*
 * Gathers a recording's parameters, statistics, trend and, if asked for, its record list into one
 * report, and paints that over as many pages as the list needs. The first page holds the title,
 * two tables side by side and the trend; the list starts in the room left there and goes on over
 * full pages. The page count is worked out before the list is drawn, because each footer names the
 * total. Sizes are given in layout pixels and turned into device pixels through one Metrics
 * object.
 */
#include "render/record_report.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include "model/record_data.h"
#include "render/pdf_file.h"
#include "render/pixel_font.h"
#include "render/qt_text.h"
#include "render/record_pictures.h"
#include "report/param_rows.h"
#include "report/record_statistics.h"

namespace tessaro {

namespace {

// Layout sizes, in layout pixels (96 to the inch).
constexpr double kTextPx = 10.5;
constexpr double kTitlePx = 18;
constexpr double kGap = 12;
constexpr double kTrendHeight = 430;
// The record list runs in this many column groups across a page.
constexpr int kSampleGroups = 3;

// Sizes of one device: layout pixels turned into device pixels.
struct Metrics {
    double scale = 1;
    QFont text;
    QFont bold;
    QFont title;
    int rowH = 0;
    int pad = 0;

    // At 300 dpi the scale is 3.125, so the text font becomes 33 pixels (32.8 rounded) and the
    // padding 13 (12.5 rounded).
    explicit Metrics(double s)
        : scale(s),
          text(PixelFont(kTextPx * s)),
          bold(PixelFont(kTextPx * s, true)),
          title(PixelFont(kTitlePx * s, true)) {
        // Rounded up, and with four layout pixels to spare, so a line of text fits its row at any
        // scale.
        rowH = static_cast<int>(std::ceil(QFontMetricsF(text).height() + 4 * s));
        pad = Px(4);
    }
    [[nodiscard]] int Px(double layout) const {
        return static_cast<int>(std::lround(layout * scale));
    }
};

// A table with a bold, shaded header row and thin rules between rows. `widths` are shares of
// the table's width. Rows from `first`, `count` of them.
int DrawTable(QPainter& p, const Metrics& m, const QRect& area, const ListTable& table,
              std::span<const double> widths, std::size_t first, std::size_t count) {
    // The height of `area` is not looked at: the caller has to pass a `count` that fits. The
    // return value is the height used, header included, by which the caller places what comes
    // below.
    const std::size_t columns = table.ColumnCount();
    // Columns beyond the end of `widths` get a share of 1.0, so a short list of widths is still
    // valid.
    const auto share = [&](std::size_t i) { return i < widths.size() ? widths[i] : 1.0; };
    double total = 0;
    for (std::size_t i = 0; i < columns; ++i)
        total += share(i);
    // Holds one edge more than there are columns. Each edge comes from the running sum, so
    // rounding errors do not add up: shares 125 and 150 over a width of 1100 put the edges at 0,
    // 500 and 1100.
    std::vector<int> lefts{area.left()};
    double sum = 0;
    for (std::size_t i = 0; i < columns; ++i) {
        sum += share(i);
        lefts.push_back(area.left() + static_cast<int>(area.width() * sum / total));
    }

    const QPen rule(QColor(160, 160, 160), std::max(1, m.Px(0.5)));
    int y = area.top();
    p.fillRect(QRect(area.left(), y, area.width(), m.rowH), QColor(225, 225, 225));
    p.setFont(m.bold);
    p.setPen(Qt::black);
    for (std::size_t i = 0; i < columns; ++i) {
        p.drawText(QRect(lefts[i] + m.pad, y, lefts[i + 1] - lefts[i] - 2 * m.pad, m.rowH),
                   Qt::AlignLeft | Qt::AlignVCenter, ToQString(table.columns[i]));
    }
    y += m.rowH;
    p.setFont(m.text);
    // The last group of a list may be short. A `first` at or past the end draws the header alone.
    const std::size_t end = std::min(table.RowCount(), first + count);
    for (std::size_t r = first; r < end; ++r) {
        for (std::size_t i = 0; i < columns; ++i) {
            p.drawText(QRect(lefts[i] + m.pad, y, lefts[i + 1] - lefts[i] - 2 * m.pad, m.rowH),
                       Qt::AlignLeft | Qt::AlignVCenter, ToQString(table.Cell(r, i)));
        }
        y += m.rowH;
        // The text is drawn with the current pen too, so the grey of the rule has to be set back
        // to black before the next row.
        p.setPen(rule);
        p.drawLine(area.left(), y, area.right(), y);
        p.setPen(Qt::black);
    }
    return y - area.top();
}

ListTable StatisticsTable(const std::vector<SummaryRow>& rows) {
    ListTable table;
    table.columns = {u"Statistics", u"Value"};
    for (const SummaryRow& row : rows)
        table.AddRow({row.label, row.value});
    return table;
}

// Both texts share one box, aligned to opposite sides. The box is the bottom row of the page,
// which PaintReport keeps free by ending its content at `footerTop`.
void DrawFooter(QPainter& p, const Metrics& m, const QRect& page, int number, int pages) {
    p.setFont(m.text);
    p.setPen(QColor(90, 90, 90));
    const QRect box(page.left(), page.bottom() - m.rowH, page.width(), m.rowH);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kPdfCreator));
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Page %1 of %2").arg(number).arg(pages));
    p.setPen(Qt::black);
}

}  // namespace

RecordReport RecordReportOf(const RecordData& record, const std::optional<BrowseBounds>& bounds,
                            std::u16string_view filterText, bool withSamples) {
    return RecordReportOf(record, nullptr, bounds, filterText, withSamples);
}

RecordReport RecordReportOf(const RecordData& record, const Campaign* campaign,
                            const std::optional<BrowseBounds>& bounds,
                            std::u16string_view filterText, bool withSamples) {
    RecordTrend trend = ShownTrendOf(record, campaign, bounds, filterText);
    RecordReport report;
    report.title = trend.content.title;
    report.subtitle = trend.content.subtitle;
    const MeterParam param = record.header.Param();
    report.params = ParamTable(&param, record.deviceType, ParamListKind::Record);
    // Computed while the rows are still whole, as the record table may be moved out of them
    // further down.
    report.statistics = SummaryRows(ComputeStatistics(trend.rows));
    // Moved only after the title and subtitle were copied, since the trend's own are replaced
    // next.
    report.trend = std::move(trend.content);
    // In the report the trend sits under the report's own title.
    report.trend.title = QStringLiteral("Trend");
    report.trend.subtitle.clear();
    // Without samples the table stays without columns, which is how PaintReport knows that there
    // is no list to draw.
    if (withSamples)
        report.samples = std::move(trend.rows.table);
    return report;
}

// The painter must already be active on the device's first page; further pages are started here,
// and the number of pages painted is returned.
int PaintReport(QPainter& p, QPagedPaintDevice& device, const RecordReport& report) {
    const double scale = device.logicalDpiX() / 96.0;
    const Metrics m(scale);
    const QRect full = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The printable area moved to the origin, where the painter's coordinates start.
    const QRect page(QPoint(0, 0), full.size());
    const int footerTop = page.bottom() - m.rowH - m.Px(4);

    // First page: title, the two lists side by side, the trend.
    int y = page.top();
    p.setPen(Qt::black);
    p.setFont(m.title);
    const int titleH = static_cast<int>(std::ceil(QFontMetricsF(m.title).height()));
    p.drawText(QRect(page.left(), y, page.width(), titleH), Qt::AlignLeft | Qt::AlignVCenter,
               report.title);
    y += titleH;
    p.setFont(m.text);
    p.drawText(QRect(page.left(), y, page.width(), m.rowH), Qt::AlignLeft | Qt::AlignVCenter,
               report.subtitle);
    y += m.rowH + m.Px(kGap);

    const int half = (page.width() - m.Px(kGap)) / 2;
    const double paramWidths[] = {125, 150};
    const double statWidths[] = {1.1, 1.0};
    const int leftH = DrawTable(p, m, QRect(page.left(), y, half, footerTop - y), report.params,
                                paramWidths, 0, report.params.RowCount());
    const ListTable statistics = StatisticsTable(report.statistics);
    // QRect's right() is the last pixel inside, hence the + 1. On a page 1000 wide with a gap of
    // 12, each half is 494 and this table starts at 506.
    const int rightH = DrawTable(p, m, QRect(page.right() + 1 - half, y, half, footerTop - y),
                                 statistics, statWidths, 0, statistics.RowCount());
    y += std::max(leftH, rightH) + m.Px(kGap);

    // The trend shrinks to the room above the footer. With 120 layout pixels or less it is left
    // out, and `y` stays, so the list can use that room.
    const int trendH = std::min(m.Px(kTrendHeight), footerTop - y);
    if (trendH > m.Px(120)) {
        TrendPicture(report.trend).Paint(p, QRect(page.left(), y, page.width(), trendH), scale);
        y += trendH + m.Px(kGap);
    }

    // The record list in column groups, from the room left on the first page on.
    const std::size_t rows = report.samples.RowCount();
    const bool table = report.samples.ColumnCount() > 0;
    const int groupW = (page.width() - (kSampleGroups - 1) * m.Px(kGap)) / kSampleGroups;
    // One row of each group goes to the header. A room of 1000 with rows of 40 holds 25, so 24
    // records in each of three groups, 72 in all; too little room gives 0.
    const auto rowsIn = [&](int top) {
        return std::max(0, (footerTop - top) / m.rowH - 1) * kSampleGroups;
    };
    const int firstRows = table ? rowsIn(y) : 0;
    // At least one record for each group, so that every further page moves the list on and the
    // division below is never by zero.
    const int perPage = std::max(kSampleGroups, rowsIn(page.top()));
    int pages = 1;
    // The records left over from the first page, divided by the page capacity and rounded up: 500
    // records with 72 on the first page and 150 on each later one leave 428, so three more pages
    // and four in all.
    if (table && rows > static_cast<std::size_t>(firstRows)) {
        pages += static_cast<int>(
            (rows - static_cast<std::size_t>(firstRows) + static_cast<std::size_t>(perPage) - 1) /
            static_cast<std::size_t>(perPage));
    }

    const double sampleWidths[] = {62, 133, 80};
    std::size_t next = 0;
    int number = 1;
    int top = y;
    int capacity = firstRows;
    while (true) {
        // With no room on the first page this is skipped: the page gets just its footer and the
        // list starts on the next.
        if (table && capacity > 0) {
            // Divides evenly, since capacities are multiples of the group count. The groups fill
            // one after another, so the list reads down a column group before it goes on to the
            // right.
            const std::size_t perGroup = static_cast<std::size_t>(capacity / kSampleGroups);
            for (int g = 0; g < kSampleGroups && next < rows; ++g) {
                const QRect area(page.left() + g * (groupW + m.Px(kGap)), top, groupW,
                                 footerTop - top);
                DrawTable(p, m, area, report.samples, sampleWidths, next, perGroup);
                // May step past the end after a short group; the loop's test and the end of the
                // paging both allow for that.
                next += perGroup;
            }
        }
        DrawFooter(p, m, page, number, pages);
        // Tested after the footer, so the last page has one too. The page limit keeps the pages
        // from exceeding the total already printed in the footers.
        if (!table || next >= rows || number >= pages)
            break;
        device.newPage();
        ++number;
        top = page.top();
        capacity = perPage;
    }
    return number;
}

// The default PdfPages apply: A4 portrait with margins of 15 mm. The page count that PaintReport
// returns is not needed here.
bool WriteReportPdf(const RecordReport& report, const std::filesystem::path& path,
                    std::string* error) {
    return WritePdf(
        path, report.title, PdfPages{},
        [&](QPainter& painter, QPagedPaintDevice& device) { PaintReport(painter, device, report); },
        error);
}

}  // namespace tessaro
