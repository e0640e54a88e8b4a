#pragma once

#include <QString>

#include "report/record_summary.h"

class QPrinter;

namespace tessaro {

class CDataView;
class ViewHost;

// The Record view's way out: the lists into a workbook or a text file, the trend onto the
// clipboard or into a picture, and the printed report, each of the rows the view shows.
class DataViewExport {
public:
    DataViewExport(CDataView& view, ViewHost& host);

    // Export (32795), Copy Trend To Clipboard (32796) and File > Save Trend As, and whether they
    // are enabled; the printed report's pages.
    [[nodiscard]] bool CanExport() const;
    void OnExport();
    void OnCopyTrend();
    void OnSaveTrendAs();
    // The report on `printer` without a dialog; false when the printer cannot be drawn on.
    bool PrintReport(QPrinter& printer, bool withSamples);

    // The last export name; a new recording proposes a name of its own.
    [[nodiscard]] const QString& ExportPath() const { return exportPath; }
    void ForgetExportPath() { exportPath.clear(); }

private:
    [[nodiscard]] bool RecordLoaded() const;
    [[nodiscard]] ExportExtras ExtrasShown() const;

    CDataView& view_;
    ViewHost& host_;
    QString exportPath;
    QString trendPath_;  // the last Save Trend As name
};

}  // namespace tessaro
