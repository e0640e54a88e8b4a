#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "chart/gdi_canvas.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "record_view/data_view_form.h"
#include "record_view/pane_layout.h"
#include "report/record_list.h"
#include "report/record_summary.h"

class QModelIndex;
class QPrinter;
class QTableView;

namespace tessaro {

struct NMTRENDWAVE;
struct RecordData;
class RecordListModel;
class ViewHost;

// The Record view: browse the recording the main frame holds as a record list, a parameter list
// and a trend chart; choose which samples are shown, how the panes are arranged and how the
// trend is scaled; export the lists and copy the trend.
//
// Exactly one Record view exists: the first registers itself as the application's RecordView;
// a second one is refused with a warning, stays empty and is never registered.
class CDataView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kSecondView = "已有一个%s窗,不能再建!";
    static constexpr const char* kExported = "File:%s\nSuccessfully Exported.";
    static constexpr const char* kExportFailed = "File:%s\nExport Failed!";
    static constexpr const char* kReplace = "File:%s\nalready exists.\nDo you want to replace it?";

    explicit CDataView(ViewHost& host, QWidget* parent = nullptr);
    ~CDataView() override;

    // False for a view refused because another Record view exists.
    [[nodiscard]] bool Registered() const { return registered_; }

    // Shows a new recording; null is ignored. The main frame sets RecordLoaded first and keeps
    // the recording alive while it is shown.
    void LoadRecord(const RecordData* record);

    // Export (32795) and Copy Trend To Clipboard (32796), and whether they are enabled.
    void OnExport();
    void OnCopyTrend();
    [[nodiscard]] bool CanExport() const;
    // File > Save Trend As (PNG, SVG or PDF of the rows shown) and File > Print (the report of
    // the rows shown through the print dialog); enabled as Export is.
    void OnSaveTrendAs();
    void OnPrint();
    // The report on `printer` without a dialog; false when the printer cannot be drawn on.
    bool PrintReport(QPrinter& printer, bool withSamples);

    // --- What the controls do (public so tests and automation can drive them directly) -----
    void Browse();
    void EnableBrowseInputs();
    void SpinDays(int step);
    void SpinMonths(int step);
    void ApplyCurveChecks();
    void RelayoutPanes();
    void ZoomX();
    void ZoomY();
    void OnArrangementClicked();
    void OnPanesClicked();
    void OnNodeTag();
    void OnRecordListDoubleClick(const QModelIndex& index);
    void FollowChartPoint(const NMTRENDWAVE& record);

    // --- Inspection ----------------------------------------------------------------------
    [[nodiscard]] const DataViewForm& Form() const { return form_; }
    [[nodiscard]] CTrendWave& Chart() const { return *form_.chart; }
    [[nodiscard]] const RecordListModel& RecordModel() const { return *recordModel_; }
    // The row times and statistics of the rows shown, as the export writes them.
    [[nodiscard]] const ExportExtras& ShownExtras() const { return shownExtras_; }
    // What the lists need to show their columns whole; the panes are laid out with it.
    [[nodiscard]] ListWidths ListNeeds() const;
    [[nodiscard]] int RowsShown() const { return rowsShown; }
    [[nodiscard]] int SampleCount() const { return sampleCount; }
    [[nodiscard]] std::int32_t DeviceType() const { return deviceType; }
    [[nodiscard]] float XSpan() const { return xSpan; }
    [[nodiscard]] float YMax() const { return yMax; }
    [[nodiscard]] float YMin() const { return yMin; }
    [[nodiscard]] int CurveCount() const { return curveCount; }
    [[nodiscard]] int LegendSet() const { return legendSet; }
    [[nodiscard]] const QString& SummaryText() const { return summaryText; }
    [[nodiscard]] QString FilterText() const;
    [[nodiscard]] const QString& ExportPath() const { return exportPath; }
    [[nodiscard]] int Arrangement() const { return arrangement; }
    // The legend as last drawn (empty until a recording is loaded) and where it goes on the
    // side panel's page.
    [[nodiscard]] const QImage& LegendBuffer() const { return legendBuffer_; }
    [[nodiscard]] QPoint LegendOrigin() const { return legendOrigin_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Frames a batch of chart calls: the chart lays out and redraws once, when the outermost
    // batch ends.
    class ChartBatch {
    public:
        explicit ChartBatch(CDataView& view);
        ~ChartBatch();
        ChartBatch(const ChartBatch&) = delete;
        ChartBatch& operator=(const ChartBatch&) = delete;

    private:
        CDataView& view_;
    };

    void OnInitialUpdate();
    void ConnectControls();
    void SetChartDefaults();
    void FillZoomLists();
    void SetupRecordColumns();
    void FillRecords(const std::optional<BrowseBounds>& bounds);
    void FitYAxis(int divisions);
    void UpdateSummary();
    // The statistics list: its columns, and its rows for the rows a fill let through (null: a
    // fill without rows). Also keeps the row times and statistics for the export.
    void SetupStatisticsList();
    void ShowStatistics(const RecordRows* rows);
    [[nodiscard]] PaneLayout CurrentPaneLayout() const;
    [[nodiscard]] SidePanel CurrentSidePanel() const;
    void ShowCurveChecks();
    // Draws the legend into its buffer; PaintLegend also has it repainted.
    void RenderLegendBuffer();
    void PaintLegend();
    // Draws the legend on the side panel's page, while the page is painted.
    void PaintLegendOnPanel();
    void EnableTrendControls();
    [[nodiscard]] std::vector<int> RecordColumnWidths() const;
    void SetRecordColumnWidths(const std::vector<int>& widths);
    [[nodiscard]] bool RecordLoaded() const;
    [[nodiscard]] std::time_t Now() const;

    // The form's data exchange: TakeControlValues reads the controls into the view state and
    // checks the day and month counts (false, with the range message shown, when one is out of
    // range); PutControlValues writes the state into the controls.
    [[nodiscard]] bool TakeControlValues();
    void TakeCurveChecks();
    void PutControlValues();
    void PutCurveChecks();

    ViewHost& host_;
    DataViewForm form_;
    RecordListModel* recordModel_;  // owned by the view (Qt parent)
    bool registered_ = false;
    int batchDepth_ = 0;

    // View state.
    std::int64_t rangeFrom = 0;
    std::int64_t rangeTo = 0;
    int days = 1;
    int months = 1;
    int arrangement = 0;
    int nodeTag = 0;
    int showList = 1;
    int showTrend = 1;
    std::array<int, kCurveChecks> curveChecked{};
    GdiFont viewFont;
    std::int32_t deviceType = 6;
    const RecordData* record = nullptr;
    MeterParam recordParam;  // the shown recording's parameters, for the export
    int sampleCount = 0;
    MeterParamText paramText{};
    QString summaryText;
    std::u16string filterText;
    std::u16string headerText;
    float yMax = 100;
    float yMin = 0;
    float xSpan = 0;
    int rowsShown = 0;
    QString exportPath;
    int legendChecked = 1;
    int legendItems = 3;
    int legendSet = 0;
    int curveCount = 0;

    ExportExtras shownExtras_;
    // The bounds of the last fill, so pictures and reports show the same rows as the lists.
    std::optional<BrowseBounds> shownBounds_;
    QString trendPath_;  // the last Save Trend As name

    QImage legendBuffer_;
    QPoint legendOrigin_;
};

}  // namespace tessaro
