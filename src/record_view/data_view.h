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
#include "record_view/record_view_model.h"
#include "report/record_list.h"
#include "report/record_summary.h"
#include "report/sidecar_marks.h"

class QModelIndex;
class QPrinter;
class QTableView;

namespace tessaro {

struct NMTRENDWAVE;
struct RecordData;
class DataViewExport;
class DataViewReport;
class DataViewPanes;
class PeriodsPane;
class RecordListModel;
class RecordViewMarks;
struct Campaign;
class ViewHost;

// The Record view: browse the recording the main frame holds as a record list, a parameter list
// and a trend chart; choose which samples are shown, how the panes are arranged and how the
// trend is scaled; export the lists and copy the trend. What is browsed and how the trend is
// set up lives in a RecordViewModel the controls are bound to; the panes and the ways out are
// classes of their own.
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
    // What the record list and the trend say when a fill shows no row.
    static constexpr const char* kNoSampleInRange = "No sample lies in the range.";
    static constexpr const char* kNoSamples = "The recording holds no sample.";

    explicit CDataView(ViewHost& host, QWidget* parent = nullptr);
    ~CDataView() override;

    // False for a view refused because another Record view exists.
    [[nodiscard]] bool Registered() const { return registered_; }

    // Shows the host's current recording, new or changed; ignored while none is loaded.
    void ShowRecording();
    // A campaign (several record files of one meter on one timeline, each recording named by
    // its record file) shown as one recording: the parameters of the host's current recording
    // (the campaign's first), every sample in time order, the time between recordings a gap in
    // the trend, every file's marks. The main frame keeps the campaign while it is shown.
    void ShowCampaign(const Campaign* campaign);
    [[nodiscard]] const Campaign* ShownCampaign() const { return campaign_; }
    // The marks of the shown recording, on the trend and in its record file's sidecar.
    [[nodiscard]] RecordViewMarks& Marks() const { return *marks_; }
    // The periods and days of what is shown, in a window of their own ("Periods and Days...").
    [[nodiscard]] PeriodsPane& Periods() const { return *periods_; }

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
    // File > Print and File > Save Report As: the template, the survey fields, then the
    // printer or the PDF; enabled as Export is.
    void OnSaveReportAs();
    [[nodiscard]] DataViewReport& Reports() const { return *report_; }

    // Browse (1011); the panes laid out anew; the X zoom list's choice applied; the sample of
    // a record list row marked on the trend (a double click on the row).
    void Browse();
    void RelayoutPanes();
    void ZoomX();
    void OnRecordListDoubleClick(const QModelIndex& index);

    // --- Inspection ----------------------------------------------------------------------
    [[nodiscard]] const DataViewForm& Form() const { return form_; }
    [[nodiscard]] CTrendWave& Chart() const { return *form_.chart; }
    [[nodiscard]] const RecordListModel& RecordModel() const { return *recordModel_; }
    // What is browsed and how the trend is set up, as the controls show it.
    [[nodiscard]] const RecordViewModel& Model() const { return model_; }
    [[nodiscard]] const DataViewPanes& Panes() const { return *panes_; }
    // The row times and statistics of the rows shown, as the export writes them.
    [[nodiscard]] const ExportExtras& ShownExtras() const { return shownExtras_; }
    [[nodiscard]] int SampleCount() const { return model_.SampleCount(); }
    [[nodiscard]] std::int32_t DeviceType() const { return model_.DeviceType(); }
    [[nodiscard]] const QString& ExportPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DataViewExport;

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
    // What ShowRecording and ShowCampaign share: the host's recording gives the parameters,
    // `campaign` (or that recording alone) the samples, `files` the sidecars of the marks.
    void ShowRecordingOf(const Campaign* campaign, std::vector<SidecarMarks::Source> files);
    void FitYAxis();
    // The note over the record list and in the trend (empty: none).
    void ShowEmptyNote(const QString& text);
    void UpdateSummary();
    // The statistics of the rows a fill let through (null: a fill without rows), kept for the
    // export and shown in the statistics list.
    void ShowStatistics(const RecordRows* rows);
    void SetupPeriodsPane();  // data_view_periods.cpp
    void ShowCurveChecks();
    void PaintLegend();
    void EnableTrendControls();
    // What the controls do.
    void EnableBrowseInputs();
    void SpinDays(int step);
    void SpinMonths(int step);
    void ApplyCurveChecks();
    void ZoomY();
    void ApplyYZoom(int choice);
    void FollowChartZoom();
    void OnArrangementClicked();
    void OnPanesClicked();
    void OnNodeTag();
    void FollowChartPoint(const NMTRENDWAVE& record);
    [[nodiscard]] std::vector<int> RecordColumnWidths() const;
    void SetRecordColumnWidths(const std::vector<int>& widths);
    [[nodiscard]] bool RecordLoaded() const;
    // The recording shown: the host's current one, once shown; else null.
    [[nodiscard]] const RecordData* ShownRecord() const;
    [[nodiscard]] std::time_t Now() const;

    // The form's data exchange: TakeControlValues reads the controls into the model, which
    // checks the day and month counts (false, with the range message shown, when one is out of
    // range); PutControlValues writes the model into the controls.
    [[nodiscard]] bool TakeControlValues();
    [[nodiscard]] CurveChecks BoxedCurveChecks() const;
    void PutControlValues();
    void PutCurveChecks();

    ViewHost& host_;
    DataViewForm form_;
    RecordListModel* recordModel_;  // owned by the view (Qt parent)
    bool registered_ = false;
    int batchDepth_ = 0;

    RecordViewModel model_{0, 0};
    std::unique_ptr<DataViewPanes> panes_;
    std::unique_ptr<DataViewExport> export_;
    std::unique_ptr<DataViewReport> report_;
    std::unique_ptr<RecordViewMarks> marks_;
    PeriodsPane* periods_ = nullptr;  // a child window
    RecordRows shownRows_;            // the rows of the last fill, without their texts

    GdiFont viewFont;
    // Whether the host's current recording has been shown.
    bool shown_ = false;
    const Campaign* campaign_ = nullptr;  // when a campaign is shown; the recording is its first
    MeterParamText paramText{};
    ExportExtras shownExtras_;
};

}  // namespace tessaro
