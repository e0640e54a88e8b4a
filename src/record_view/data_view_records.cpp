// The Record view's recording: loading it, browsing it, filling the record list and the trend,
// and the browse and trend controls.
#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "chart/trend_wave.h"
#include "model/current_recording.h"
#include "model/meter_profile.h"
#include "model/record_data.h"
#include "record_view/data_view.h"
#include "record_view/data_view_export.h"
#include "record_view/data_view_panes.h"
#include "record_view/data_view_report.h"
#include "record_view/periods_pane.h"
#include "record_view/record_list_model.h"
#include "record_view/record_view_marks.h"
#include "record_view/spin_buttons.h"
#include "render/qt_text.h"
#include "render/trend_legend.h"
#include "render/trend_scale.h"
#include "report/browse_filter.h"
#include "report/survey_campaign.h"
#include "report/survey_marks.h"
#include "ui_base/file_names.h"
#include "ui_base/view_host.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro {

namespace {

// Clamps to the largest int instead of wrapping, so a count too big for an int never reaches the
// model as a negative number.
int ToInt(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

}  // namespace

// Hands over one marks source with neither start nor end set, where ShowCampaign gives each file
// its own span. A recording with no path passes an empty list.
void CDataView::ShowRecording() {
    if (!host_.Recording().Loaded())
        return;
    // The marks beside the record file (a recording without one keeps none).
    const std::string& path = host_.Recording().Path();
    std::vector<SidecarMarks::Source> files;
    if (!path.empty())
        files.push_back({ToFsPath(FromNativeString(path)), std::nullopt, std::nullopt});
    ShowRecordingOf(nullptr, std::move(files));
}

// A null campaign, or no recording loaded, leaves the view as it was. The pointer itself is kept
// in campaign_ and read again at each later browse, so the caller must keep the campaign alive as
// long as it is shown.
void CDataView::ShowCampaign(const Campaign* campaign) {
    if (campaign == nullptr || !host_.Recording().Loaded())
        return;
    std::vector<SidecarMarks::Source> files;
    for (const CampaignRecording& r : campaign->recordings) {
        // An archived recording keeps its marks in the archive, not beside a file.
        if (r.name.starts_with("archive:"))
            continue;
        SidecarMarks::Source source{ToFsPath(FromNativeString(r.name)), r.first, std::nullopt};
        // The end lies past the last sample by one interval, and by at least 1, so it always comes
        // after that sample: last 1000 with interval 60 gives 1060, with interval 0 it gives 1001.
        // Without a last sample the end stays unset.
        if (r.last)
            source.end = *r.last + std::max<std::int64_t>(r.interval, 1);
        files.push_back(std::move(source));
    }
    ShowRecordingOf(campaign, std::move(files));
}

// Both callers have checked that a recording is loaded; this one does not check again. It resets
// what belonged to the recording before, takes the new campaign and marks, and then fills the
// view. FillRecords reads all of that, so it has to come after.
void CDataView::ShowRecordingOf(const Campaign* campaign, std::vector<SidecarMarks::Source> files) {
    const RecordData* newRecord = &host_.Recording().Record();
    // Read before NewRecording is given the new type; the comparison near the end needs the old
    // one to tell whether the panes must be laid out again.
    const std::int32_t oldType = model_.DeviceType();
    const std::int32_t deviceType = newRecord->deviceType;
    const MeterParam recordParam = newRecord->header.Param();
    ParamToText(&recordParam, &paramText, deviceType);
    // A new recording is shown whole; the number boxes and dates follow the choice.
    const std::size_t samples = campaign != nullptr
                                    ? campaign->samples.size()
                                    : std::min(newRecord->SampleCount(), kMaxRecordSamples);
    // A campaign counts all its samples, while a single record is capped at kMaxRecordSamples.
    model_.NewRecording(deviceType, ToInt(samples), RecordHeaderText(paramText));
    export_->ForgetExportPath();
    // This drops the report's archived source too, so a source set before the recording is shown
    // would be lost; SetArchivedSource belongs after it.
    report_->ForgetRecording();
    ApplyCurveChecks();
    SetupRecordColumns();
    FillParamList(&paramText, *form_.paramList, deviceType);

    shown_ = true;
    // Null for a single recording. FillRecords and ShowStatistics choose between campaign rows and
    // record rows by this pointer, so a stale one would bring back the former campaign's samples.
    campaign_ = campaign;
    // Loaded before the fill, because the statistics ask these marks for excluded time and the
    // chart shows them over the new samples.
    marks_->Load(std::move(files));
    form_.allRadio->setChecked(true);
    EnableBrowseInputs();
    form_.curveChecks[0]->setAccessibleName(ToQString(LegendRows(LegendSetOf(deviceType))[0].text));

    FillRecords(std::nullopt);
    UpdateSummary();
    if (deviceType != oldType)
        RelayoutPanes();
    // The legend shows from the first recording on, whichever meter recorded the one before.
    PaintLegend();
    ShowCurveChecks();
}

// Updates are off so the list is not painted with new titles over old widths. The columns go in
// before the widths, since SetRecordColumnWidths stops at the model's column count.
void CDataView::SetupRecordColumns() {
    std::vector<std::u16string> titles;
    std::vector<int> widths;
    for (const ListColumn& column : RecordListColumns(model_.DeviceType())) {
        titles.emplace_back(column.title);
        widths.push_back(column.width);
    }
    form_.recordList->setUpdatesEnabled(false);
    recordModel_->SetColumns(std::move(titles));
    SetRecordColumnWidths(widths);
    form_.recordList->setUpdatesEnabled(true);
}

// FillRecords takes the widths before it swaps the table and puts them back afterwards, so columns
// the user has dragged keep their size through a browse.
std::vector<int> CDataView::RecordColumnWidths() const {
    std::vector<int> widths;
    const QHeaderView* header = form_.recordList->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

// The shorter of the two counts decides: three widths for four columns set columns 0 to 2 and
// leave column 3 alone, and surplus widths are ignored.
void CDataView::SetRecordColumnWidths(const std::vector<int>& widths) {
    const int n = std::min(ToInt(widths.size()), recordModel_->columnCount());
    for (int i = 0; i < n; ++i)
        form_.recordList->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
}

// If the control values cannot be taken, nothing is browsed and the rows shown stay. Otherwise the
// model turns the mode and the current time into bounds, which FillRecords applies to the samples.
void CDataView::Browse() {
    if (!TakeControlValues())
        return;
    const BrowseMode mode = model_.Mode();
    const std::optional<BrowseBounds> bounds = model_.Browse(Now());
    // The date pickers show the range days and months stand for.
    if (mode == BrowseMode::Days || mode == BrowseMode::Months)
        PutControlValues();
    FillRecords(bounds);
    UpdateSummary();
}

// One set of rows feeds the list, the statistics, the chart and the marks, so row n of the list is
// point n of the chart. No bounds means the whole recording. Without a record or samples it
// empties them all and returns early.
void CDataView::FillRecords(const std::optional<BrowseBounds>& bounds) {
    model_.BeginFill(bounds);
    form_.xZoomCombo->setCurrentIndex(model_.XZoomChoice());
    form_.yZoomCombo->setCurrentIndex(model_.YZoomChoice());
    CTrendWave& c = Chart();
    // One type for each possible curve; `first` passes on as many as are in use, so the curve
    // count must not go beyond kTrendMaxCurves.
    const std::array<int, kTrendMaxCurves> floatCurves{kTrendFloat, kTrendFloat, kTrendFloat,
                                                       kTrendFloat, kTrendFloat, kTrendFloat,
                                                       kTrendFloat, kTrendFloat};
    const RecordData* record = ShownRecord();
    if (record == nullptr || model_.SampleCount() < 1) {
        ShowEmptyNote(record == nullptr ? QString() : QString::fromUtf8(kNoSamples));
        marks_->ShowOn({}, 1);
        ListTable empty;
        // The columns are carried over to the empty table so the list keeps its headings when it
        // has no rows.
        empty.columns = recordModel_->Table().columns;
        recordModel_->SetTable(std::move(empty));
        ShowStatistics(nullptr);
        {
            ChartBatch batch(*this);
            c.SetDataSize(1, 0, std::span(floatCurves).first(1));
        }
        EnableTrendControls();
        return;
    }

    // Only a campaign has breaks; a single record gets an empty list of them.
    CampaignRows filled = campaign_ != nullptr
                              ? FillCampaignRows(*campaign_, bounds)
                              : CampaignRows{tessaro::FillRecords(*record, bounds), {}};
    RecordRows rows = std::move(filled.rows);
    shownRows_ = rows;
    // The copy is kept for its times and figures. Its table is dropped because the list model
    // receives the one in `rows`, and holding both would store the text of each row twice.
    shownRows_.table = {};
    model_.SetRowsShown(ToInt(rows.RowsShown()));
    const int rowsShown = model_.RowsShown();
    const int curveCount = model_.CurveCount();
    ShowEmptyNote(rowsShown == 0 ? QString::fromUtf8(kNoSampleInRange) : QString());
    ShowStatistics(&rows);
    const std::vector<int> widths = RecordColumnWidths();
    form_.recordList->setUpdatesEnabled(false);
    // Only the table is moved out. The values, times, decimals and alarm limits in `rows` are
    // still read below.
    recordModel_->SetTable(std::move(rows.table));
    SetRecordColumnWidths(widths);
    form_.recordList->scrollToBottom();
    form_.recordList->setUpdatesEnabled(true);
    EnableTrendControls();

    const bool light = Measures(model_.DeviceType(), MeterQuantity::Illuminance);
    const auto& legend = LegendRows(LegendSetOf(model_.DeviceType()));
    {
        ChartBatch batch(*this);
        // A campaign can hold more samples than the chart takes by default.
        c.SetPointLimit(std::max(rowsShown, kTrendMaxPoints));
        // Comes after SetPointLimit, so the number of points asked for is already allowed.
        c.SetDataSize(curveCount, rowsShown,
                      std::span(floatCurves).first(static_cast<std::size_t>(curveCount)));
        c.SetBreaks(std::move(filled.breaks));
        c.SetCurrentCurve(0);
        c.SetReadoutDecimals(0, light ? rows.valueDecimals : 1);
        c.SetCurveColor(0, legend[0].color);
        if (light) {
            c.SetCurveName(0, u"Lux", rows.footCandles ? u"FC" : u"Lux");
        } else {
            c.SetCurveName(0, u"Noise", u"dB");
        }
        // What the chart shows, for screen readers; its description reads out the cursor.
        c.setAccessibleName(!light             ? QStringLiteral("Noise trend (dB)")
                            : rows.footCandles ? QStringLiteral("Light trend (FC)")
                                               : QStringLiteral("Light trend (Lux)"));
        // With no sample in range there is nothing to fit, so the axes, the limit lines and the
        // control values are left alone. The curve's name, colour and decimals are set by now.
        if (rowsShown == 0)
            return;

        const XAxisPlan x = model_.FitX();
        c.SetXRange(0, static_cast<float>(x.last));
        c.SetViewWidth(x.viewWidth);
        c.SetXTickStep(static_cast<float>(x.tickStep));
        // The + and - keys step through the X list's widths, so the list can follow them.
        c.SetZoomWidths(model_.XZoomWidths());

        // Starting at 0 means the maximum handed to FitY is never negative: values of 41.5 and
        // 62.0 give 62.0, and values all below zero give 0.
        double maximum = 0;
        for (int j = 0; j < rowsShown; ++j) {
            const double v = rows.values[static_cast<std::size_t>(j)];
            for (int i = 0; i < curveCount; ++i) {
                c.SetCurrentCurve(i);
                // The sample goes to curve 0; further curves get 0 at the same point, so each
                // curve holds a value for each row. SetValue writes to the current curve, hence
                // the SetCurrentCurve before it.
                c.SetValue(j, i == 0 ? static_cast<float>(v) : 0.0f);
            }
            // The instant itself: the meter counts to 2099, past 32-bit seconds since 1970.
            c.SetXValue(j, rows.times[static_cast<std::size_t>(j)]);
            maximum = std::max(maximum, v);
        }
        // FitY works out the model's Y bounds and tick step from the maximum and the high alarm.
        // FitYAxis reads them from the model, so it has to follow.
        model_.FitY(maximum, rows.alarmHigh);
        marks_->ShowOn(shownRows_.times, rows.sampleStep);

        if (curveCount == 1)
            c.SetDualAxis(false);
        // Legend rows 1 and 2 describe the low and the high limit, in the same order as the two
        // values.
        c.SetLimitLines(0, {static_cast<float>(rows.alarmLow), static_cast<float>(rows.alarmHigh)},
                        {legend[1].color, legend[2].color},
                        {legend[1].penStyle, legend[2].penStyle});
        c.EnableLimitLines(0, true, true);
        FitYAxis();
    }
    PutControlValues();
    ApplyCurveChecks();
}

// The same words stand over the list and in the chart. An empty text hides the list's note and
// clears the chart's.
void CDataView::ShowEmptyNote(const QString& text) {
    form_.recordListNote->setText(text);
    form_.recordListNote->setVisible(!text.isEmpty());
    ChartBatch batch(*this);
    Chart().SetEmptyText(text);
}

// Passes the model's bounds to the chart without working out anything, so the model must have been
// fitted first. The shared axis is set only with one curve, where it carries the value labels.
void CDataView::FitYAxis() {
    CTrendWave& c = Chart();
    const float yMin = model_.YMin();
    const float yMax = model_.YMax();
    const float step = model_.YTickStep();
    ChartBatch batch(*this);
    c.SetPlotBkColor(Rgb(0, 0, 0));
    for (int i = 0; i < model_.CurveCount(); ++i) {
        c.SetCurveBkColor(i, Rgb(0, 0, 0));
        c.SetCurrentCurve(i);
        c.SetCurveRange(i, yMin, yMax);
        c.SetCurveTickStep(i, step);
    }
    if (model_.CurveCount() == 1) {
        c.SetYRange(yMin, yMax);
        c.SetYTickStep(step);
    }
}

void CDataView::UpdateSummary() {
    // The summary is the view's own text; the tab shows the record file's name instead.
    setAccessibleDescription(ToQString(model_.SummaryText()));
    host_.UpdateViewTitle();
}

// Null stands for no rows to show. The bounds {1, 0} end before they begin, so no sample can pass,
// yet the fill still yields the figures that do not depend on the range. Without a record the
// extras are empty.
void CDataView::ShowStatistics(const RecordRows* rows) {
    if (rows != nullptr) {
        shownExtras_ = ExportExtrasOf(*rows);
    } else if (const RecordData* record = ShownRecord(); record != nullptr) {
        // A recording without samples, or a browse that let none through: the count is known.
        shownExtras_ = ExportExtrasOf(campaign_ != nullptr
                                          ? FillCampaignRows(*campaign_, BrowseBounds{1, 0}).rows
                                          : tessaro::FillRecords(*record, BrowseBounds{1, 0}));
    } else {
        shownExtras_ = {};
    }
    // With excluded time the figures of the samples kept stand beside.
    const std::vector<SurveyMark>& marks = marks_->Marks();
    if (rows != nullptr && HasExclusions(marks)) {
        const ExportExtras kept = ExportExtrasOf(WithoutExcluded(*rows, marks));
        // `kept` is a local, so the panes have to read the second list during this call and must
        // not hold on to the pointer.
        panes_->ShowStatistics(shownExtras_.statistics, rows->RowsShown() > 0, &kept.statistics);
    } else {
        panes_->ShowStatistics(shownExtras_.statistics, rows != nullptr && rows->RowsShown() > 0);
    }
    // Null until SetupPeriodsPane has run. Refreshing from here keeps the periods window in step
    // with each new fill of the view.
    if (periods_ != nullptr)
        periods_->SourceChanged(marks);
}

void CDataView::ApplyCurveChecks() {
    if (!model_.CheckCurves(BoxedCurveChecks())) {
        // The last curve shown cannot be switched off.
        PutCurveChecks();
        return;
    }
    // The model has taken the choice by now. Without a recording the chart is left alone, and
    // FillRecords calls this again once there are curves to show or hide.
    if (!RecordLoaded())
        return;
    ChartBatch batch(*this);
    for (int i = 0; i < model_.CurveCount(); ++i)
        Chart().SetCurveVisible(i, model_.CurveChecked()[static_cast<std::size_t>(i)]);
}

// Box k is shown when the meter has a curve k, so one curve leaves box 0 alone. That box is then
// ticked and the model told, so a lone curve cannot stay hidden by an earlier choice.
void CDataView::ShowCurveChecks() {
    for (int k = 0; k < kCurveChecks; ++k)
        form_.curveChecks[static_cast<std::size_t>(k)]->setVisible(k < model_.CurveCount());
    if (model_.CurveCount() == 1) {
        form_.curveChecks[0]->setChecked(true);
        model_.ShowSingleCurve();
    }
}

void CDataView::EnableBrowseInputs() {
    const BrowseInputs inputs = model_.EnabledInputs();
    form_.daysEdit->setEnabled(inputs.days);
    form_.daysSpin->setEnabled(inputs.days);
    form_.monthsEdit->setEnabled(inputs.months);
    form_.monthsSpin->setEnabled(inputs.months);
    form_.fromDate->setEnabled(inputs.range);
    form_.toDate->setEnabled(inputs.range);
}

// Text that is not a number reads as 0, and SpinValue steps from there with the limits it is
// given. SpinMonths reads its box the same way.
void CDataView::SpinDays(int step) {
    const long long current = form_.daysEdit->text().trimmed().toLongLong();
    form_.daysEdit->setText(
        QString::number(SpinValue(current, step, kMinBrowseDays, kMaxBrowseDays)));
}

void CDataView::SpinMonths(int step) {
    const long long current = form_.monthsEdit->text().trimmed().toLongLong();
    form_.monthsEdit->setText(
        QString::number(SpinValue(current, step, kMinBrowseMonths, kMaxBrowseMonths)));
}

// --- The trend's controls ----------------------------------------------------------------

void CDataView::ZoomX() {
    // No plan for the choice means the chart keeps its width and ticks.
    const auto plan = model_.ZoomX(form_.xZoomCombo->currentIndex());
    if (!plan)
        return;
    ChartBatch batch(*this);
    Chart().SetViewWidth(plan->viewWidth);
    Chart().SetXTickStep(static_cast<float>(plan->tickStep));
}

void CDataView::FollowChartZoom() {
    // The keys zoomed to the width of one of the list's choices: the list shows it, and the
    // ticks are the ones that choice gives.
    const int choice = model_.XZoomChoiceOfWidth(Chart().ViewWidth());
    form_.xZoomCombo->setCurrentIndex(choice);
    const auto plan = model_.ZoomX(choice);
    if (!plan)
        return;
    ChartBatch batch(*this);
    // The view width is not set here, unlike in ZoomX: the chart already has it, since its own
    // keys did the zooming.
    Chart().SetXTickStep(static_cast<float>(plan->tickStep));
}

void CDataView::ZoomY() {
    ApplyYZoom(form_.yZoomCombo->currentIndex());
}

// The bottom stays at the model's YMin and only the top and the tick step change: with a YMin of
// 30 and a planned top of 80, the curves run from 30 to 80.
void CDataView::ApplyYZoom(int choice) {
    const auto plan = model_.ZoomY(choice);
    if (!plan)
        return;
    CTrendWave& c = Chart();
    ChartBatch batch(*this);
    for (int i = 0; i < model_.CurveCount(); ++i) {
        c.SetCurrentCurve(i);
        c.SetCurveRange(i, model_.YMin(), plan->top);
        c.SetCurveTickStep(i, plan->tickStep);
    }
    // With one curve the value labels come from the shared axis; they follow the zoom so they
    // keep matching the curve.
    if (model_.CurveCount() == 1) {
        c.SetYRange(model_.YMin(), plan->top);
        c.SetYTickStep(plan->tickStep);
    }
}

void CDataView::OnNodeTag() {
    if (!TakeControlValues())
        return;
    ChartBatch batch(*this);
    Chart().SetMarkerRadius(model_.MarkerRadius());
}

void CDataView::OnRecordListDoubleClick(const QModelIndex& index) {
    if (model_.RowsShown() == 0 || !index.isValid())
        return;
    // The row number serves as the point number, because FillRecords builds both from the same
    // rows.
    Chart().SelectPoint(index.row());
}

void CDataView::FollowChartPoint(const NMTRENDWAVE& notify) {
    // A double click names a curve only while the chart shows its curves in panes of their own,
    // which it does only while the lists are hidden. The cursor the keys move is followed
    // whatever the panes: a keyboard user reads the sample's row beside the chart.
    const bool followed = (notify.hdr.code == TWN_POINTSELECTED && notify.nCurve != -1) ||
                          notify.hdr.code == TWN_CURSORMOVED;
    // A point outside the list is ignored: with 10 rows, indexes 0 to 9 are followed.
    if (!followed || notify.nIndex < 0 || notify.nIndex >= recordModel_->rowCount())
        return;
    const QModelIndex row = recordModel_->index(notify.nIndex, 0);
    form_.recordList->scrollTo(row, QAbstractItemView::EnsureVisible);
    // The current row moves along with the selection, so the arrow keys in the list go on from
    // this sample.
    form_.recordList->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace tessaro
