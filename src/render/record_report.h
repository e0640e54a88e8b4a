#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "render/trend_picture.h"
#include "report/list_table.h"
#include "report/record_list.h"
#include "report/record_summary.h"

class QPagedPaintDevice;
class QPainter;

namespace tessaro {

struct Campaign;
struct RecordData;

// The report of a recording: its title, the Record Parameters list, the statistics and the
// trend of the rows shown, and on request the record list itself.
struct RecordReport {
    QString title;
    QString subtitle;
    ListTable params;
    std::vector<SummaryRow> statistics;
    TrendContent trend;
    ListTable samples;  // no columns: the report leaves the table out
};

// The report of the rows a browse shows (all rows without bounds); `withSamples` adds the
// record list.
[[nodiscard]] RecordReport RecordReportOf(const RecordData& record,
                                          const std::optional<BrowseBounds>& bounds,
                                          std::u16string_view filterText, bool withSamples);
// The same of the Record view's recording: of `campaign` (every recording's rows in time order,
// the parameters of `record`, its first) when one is shown, else of `record`.
[[nodiscard]] RecordReport RecordReportOf(const RecordData& record, const Campaign* campaign,
                                          const std::optional<BrowseBounds>& bounds,
                                          std::u16string_view filterText, bool withSamples);

// Paints the report onto a paged device (a PDF writer or a printer) that `painter` is active
// on, starting new pages as the table needs them. Returns the number of pages.
int PaintReport(QPainter& painter, QPagedPaintDevice& device, const RecordReport& report);

// The report as a PDF file (A4 portrait), written whole or not at all.
[[nodiscard]] bool WriteReportPdf(const RecordReport& report, const std::filesystem::path& path,
                                  std::string* error);

}  // namespace tessaro
