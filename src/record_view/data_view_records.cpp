// The Record view's recording: loading it, browsing it, filling the record list and the trend,
// and the browse controls.
#include <algorithm>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include "chart/trend_wave.h"
#include "model/record_data.h"
#include "record_view/data_view.h"
#include "record_view/record_list_model.h"
#include "record_view/spin_buttons.h"
#include "record_view/trend_legend.h"
#include "record_view/trend_scale.h"
#include "report/browse_filter.h"
#include "widgets/my_list_ctrl.h"
#include "widgets/qt_text.h"
#include "widgets/view_host.h"

namespace tessaro {

namespace {

int ToInt(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

}  // namespace

QString CDataView::FilterText() const {
    return ToQString(filterText);
}

void CDataView::LoadRecord(const RecordData* newRecord) {
    if (newRecord == nullptr)
        return;
    const std::int32_t oldType = deviceType;
    deviceType = newRecord->deviceType;
    legendSet = LegendSetOf(deviceType);
    curveCount = 1;
    exportPath.clear();
    ApplyCurveChecks();
    SetupRecordColumns();

    recordParam = newRecord->header.Param();
    ParamToText(&recordParam, &paramText, deviceType);
    FillParamList(&paramText, *form_.paramList, deviceType);

    record = newRecord;
    sampleCount = ToInt(std::min(newRecord->SampleCount(), kMaxRecordSamples));
    // A new recording is shown whole; the number boxes and dates follow the choice.
    form_.allRadio->setChecked(true);
    EnableBrowseInputs();
    filterText = BrowseAll().filterText;
    headerText = RecordHeaderText(paramText);
    form_.curveChecks[0]->setAccessibleName(ToQString(LegendRows(legendSet)[0].text));

    FillRecords(std::nullopt);
    UpdateSummary();
    if (deviceType != oldType)
        RelayoutPanes();
    // The legend shows from the first recording on, whichever meter recorded the one before.
    PaintLegend();
    ShowCurveChecks();
}

void CDataView::SetupRecordColumns() {
    std::vector<std::u16string> titles;
    std::vector<int> widths;
    for (const ListColumn& column : RecordListColumns(deviceType)) {
        titles.emplace_back(column.title);
        widths.push_back(column.width);
    }
    form_.recordList->setUpdatesEnabled(false);
    recordModel_->SetColumns(std::move(titles));
    SetRecordColumnWidths(widths);
    form_.recordList->setUpdatesEnabled(true);
}

std::vector<int> CDataView::RecordColumnWidths() const {
    std::vector<int> widths;
    const QHeaderView* header = form_.recordList->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        widths.push_back(header->sectionSize(i));
    return widths;
}

void CDataView::SetRecordColumnWidths(const std::vector<int>& widths) {
    const int n = std::min(ToInt(widths.size()), recordModel_->columnCount());
    for (int i = 0; i < n; ++i)
        form_.recordList->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
}

void CDataView::Browse() {
    if (!TakeControlValues())
        return;
    const std::time_t now = Now();
    BrowseChoice choice;
    if (form_.daysRadio->isChecked() || form_.monthsRadio->isChecked()) {
        choice = form_.daysRadio->isChecked() ? BrowseDays(days, now) : BrowseMonths(months, now);
        // The date pickers show the range the choice stands for.
        rangeFrom = choice.bounds->from;
        rangeTo = choice.bounds->to;
        PutControlValues();
    } else if (form_.rangeRadio->isChecked()) {
        choice = BrowseDateRange(LocalDate(static_cast<std::time_t>(rangeFrom)),
                                 LocalDate(static_cast<std::time_t>(rangeTo)));
    } else {
        choice = BrowseAll();
    }
    filterText = choice.filterText;
    FillRecords(form_.allRadio->isChecked() ? std::nullopt : choice.bounds);
    UpdateSummary();
}

void CDataView::FillRecords(const std::optional<BrowseBounds>& bounds) {
    form_.xZoomCombo->setCurrentIndex(kXZoomRestore);
    form_.yZoomCombo->setCurrentIndex(kYZoomRestore);
    rowsShown = 0;
    shownBounds_ = bounds;
    CTrendWave& c = Chart();
    const std::array<int, kTrendMaxCurves> floatCurves{kTrendFloat, kTrendFloat, kTrendFloat,
                                                       kTrendFloat, kTrendFloat, kTrendFloat,
                                                       kTrendFloat, kTrendFloat};
    if (record == nullptr || sampleCount < 1) {
        ListTable empty;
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

    RecordRows rows = tessaro::FillRecords(*record, bounds);
    rowsShown = ToInt(rows.RowsShown());
    ShowStatistics(&rows);
    const std::vector<int> widths = RecordColumnWidths();
    form_.recordList->setUpdatesEnabled(false);
    recordModel_->SetTable(std::move(rows.table));
    SetRecordColumnWidths(widths);
    form_.recordList->scrollToBottom();
    form_.recordList->setUpdatesEnabled(true);
    EnableTrendControls();

    const bool light = deviceType == kDeviceTypeLight;
    const auto& legend = LegendRows(legendSet);
    {
        ChartBatch batch(*this);
        c.SetDataSize(curveCount, rowsShown,
                      std::span(floatCurves).first(static_cast<std::size_t>(curveCount)));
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
        if (rowsShown == 0)
            return;

        const XAxisPlan x = PlanXAxis(rows.RowsShown());
        c.SetXRange(0, static_cast<float>(x.last));
        c.SetViewWidth(x.viewWidth);
        c.SetXTickStep(static_cast<float>(x.tickStep));
        xSpan = static_cast<float>(x.viewWidth);

        double maximum = 0;
        for (int j = 0; j < rowsShown; ++j) {
            const double v = rows.values[static_cast<std::size_t>(j)];
            for (int i = 0; i < curveCount; ++i) {
                c.SetCurrentCurve(i);
                c.SetValue(j, i == 0 ? static_cast<float>(v) : 0.0f);
            }
            // The instant itself: the meter counts to 2099, past 32-bit seconds since 1970.
            c.SetXValue(j, rows.times[static_cast<std::size_t>(j)]);
            maximum = std::max(maximum, v);
        }
        yMax = TrendTop(deviceType, maximum, rows.alarmHigh);
        yMin = 0;

        if (curveCount == 1)
            c.SetDualAxis(false);
        if (yMax - yMin < 0.005f)
            yMax = yMin + 1;
        c.SetLimitLines(0, {static_cast<float>(rows.alarmLow), static_cast<float>(rows.alarmHigh)},
                        {legend[1].color, legend[2].color},
                        {legend[1].penStyle, legend[2].penStyle});
        c.EnableLimitLines(0, true, true);
        FitYAxis(showList != 0 ? 5 : 10);
    }
    PutControlValues();
    ApplyCurveChecks();
}

void CDataView::FitYAxis(int divisions) {
    CTrendWave& c = Chart();
    const float step = FitTickStep(yMin, yMax, divisions);
    ChartBatch batch(*this);
    c.SetPlotBkColor(Rgb(0, 0, 0));
    for (int i = 0; i < curveCount; ++i) {
        c.SetCurveBkColor(i, Rgb(0, 0, 0));
        c.SetCurrentCurve(i);
        c.SetCurveRange(i, yMin, yMax);
        c.SetCurveTickStep(i, step);
    }
    if (curveCount == 1) {
        c.SetYRange(yMin, yMax);
        c.SetYTickStep(step);
    }
}

void CDataView::UpdateSummary() {
    summaryText = ToQString(RecordSummaryText(headerText, static_cast<std::size_t>(sampleCount),
                                              filterText, static_cast<std::size_t>(rowsShown)));
    // The summary is the view's own text; the tab shows the record file's name instead.
    setAccessibleDescription(summaryText);
    host_.UpdateViewTitle();
}

void CDataView::ApplyCurveChecks() {
    const auto remembered = curveChecked;
    TakeCurveChecks();
    int checked = 0;
    for (int i = 0; i < curveCount; ++i)
        checked += curveChecked[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
    if (checked == 0) {
        // The last curve shown cannot be switched off.
        curveChecked = remembered;
        PutCurveChecks();
        return;
    }
    if (!RecordLoaded())
        return;
    ChartBatch batch(*this);
    for (int i = 0; i < curveCount; ++i)
        Chart().SetCurveVisible(i, curveChecked[static_cast<std::size_t>(i)] != 0);
}

void CDataView::ShowCurveChecks() {
    for (int k = 0; k < kCurveChecks; ++k)
        form_.curveChecks[static_cast<std::size_t>(k)]->setVisible(k < curveCount);
    if (curveCount == 1) {
        form_.curveChecks[0]->setChecked(true);
        curveChecked[0] = 1;
    }
}

void CDataView::EnableBrowseInputs() {
    const bool byDays = form_.daysRadio->isChecked();
    const bool byMonths = form_.monthsRadio->isChecked();
    const bool byRange = form_.rangeRadio->isChecked();
    form_.daysEdit->setEnabled(byDays);
    form_.daysSpin->setEnabled(byDays);
    form_.monthsEdit->setEnabled(byMonths);
    form_.monthsSpin->setEnabled(byMonths);
    form_.fromDate->setEnabled(byRange);
    form_.toDate->setEnabled(byRange);
}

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

}  // namespace tessaro
