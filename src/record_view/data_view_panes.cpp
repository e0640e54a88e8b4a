// The Record view's panes and trend controls: arranging the panes, the statistics list, the
// legend, the zoom lists, the point markers and the link between the record list and the trend.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "chart/trend_wave.h"
#include "record_view/data_view.h"
#include "record_view/pane_layout.h"
#include "record_view/record_list_model.h"
#include "record_view/trend_legend.h"
#include "record_view/trend_scale.h"
#include "widgets/app_state.h"
#include "widgets/my_list_ctrl.h"
#include "widgets/qt_text.h"
#include "widgets/view_host.h"

namespace tessaro {

namespace {

// Moves a pane to its place and shows it; a box turned inside out by a tiny view becomes empty.
void Place(QWidget* pane, const std::optional<PaneBox>& box) {
    if (!box)
        return;
    pane->setGeometry(box->left, box->top, std::max(box->Width(), 0), std::max(box->Height(), 0));
    pane->show();
}

// The width a list needs to show all its columns whole, with its frame and, for a list long
// enough to scroll, its scroll bar.
int NeededWidth(const QTableView& list, bool scrolls) {
    int width = 2 * list.frameWidth();
    const QHeaderView* header = list.horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // A stretched last column is as wide as the view; what it needs is its contents.
        const bool stretched = header->stretchLastSection() && i == header->count() - 1;
        width += stretched
                     ? std::max(static_cast<const QAbstractItemView&>(list).sizeHintForColumn(i),
                                header->sectionSizeHint(i))
                     : header->sectionSize(i);
    }
    if (scrolls)
        width += list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    return width;
}

}  // namespace

ListWidths CDataView::ListNeeds() const {
    return {NeededWidth(*form_.recordList, true), NeededWidth(*form_.paramList, false),
            NeededWidth(*form_.statisticsList, false)};
}

// The side panel at the view's height: scrolled, with its scroll bar beside the groups, when
// the view is lower than they reach.
SidePanel CDataView::CurrentSidePanel() const {
    const QScrollBar* bar = form_.sidePanel->verticalScrollBar();
    return LayoutSidePanel(PaneBox::FromQRect(rect()), form_.sidePage->width(),
                           form_.sidePage->height(),
                           bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
}

// Where the panes go at the view's size and choices.
PaneLayout CDataView::CurrentPaneLayout() const {
    return LayoutPanes(PaneBox::FromQRect(rect()),
                       PanesPlaceholder(PaneBox::FromQRect(form_.placeholder), CurrentSidePanel()),
                       showList != 0, showTrend != 0, arrangement, ListNeeds());
}

void CDataView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RelayoutPanes();
}

void CDataView::PaintLegendOnPanel() {
    if (!RecordLoaded())
        return;
    RenderLegendBuffer();
    QPainter painter(form_.sidePage);
    painter.drawImage(legendOrigin_, legendBuffer_);
}

void CDataView::RelayoutPanes() {
    form_.sidePanel->setGeometry(CurrentSidePanel().box.ToQRect());
    const PaneLayout layout = CurrentPaneLayout();
    Place(form_.recordList, layout.recordList);
    Place(form_.paramList, layout.paramList);
    Place(form_.statisticsList, layout.statistics);
    Place(form_.chart, layout.chart);
    if (layout.hideLists) {
        form_.recordList->hide();
        form_.paramList->hide();
        form_.statisticsList->hide();
    }
    if (layout.hideChart)
        form_.chart->hide();

    {
        // Alone, the trend gives each curve a pane of its own (and names the curve on a double
        // click); beside the lists the curves share one plot.
        ChartBatch batch(*this);
        Chart().SetSeparatePanes(showTrend != 0 && showList == 0);
        if (RecordLoaded())
            FitYAxis(showList != 0 ? 5 : 10);
    }

    legendSet = LegendSetOf(deviceType);
    legendChecked = 1;
    legendItems = kLegendRows;
    QRect frame = form_.legendFrame->geometry();
    frame.setHeight(
        LegendFrameHeight(LegendPitch(PaneBox::FromQRect(form_.curveChecks[0]->geometry()),
                                      PaneBox::FromQRect(form_.curveChecks[2]->geometry()))));
    form_.legendFrame->setGeometry(frame);
}

void CDataView::SetupStatisticsList() {
    CMyListCtrl& list = *form_.statisticsList;
    SetupParamList(list, {QStringLiteral("Statistics"), QStringLiteral("Value")}, {},
                   &viewFont.Font());
    // The labels as wide as the longest, the values in the rest.
    list.horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list.horizontalHeader()->setStretchLastSection(true);
}

void CDataView::ShowStatistics(const RecordRows* rows) {
    if (rows != nullptr) {
        shownExtras_ = ExportExtrasOf(*rows);
    } else if (record != nullptr) {
        // A recording without samples, or a browse that let none through: the count is known.
        shownExtras_ = ExportExtrasOf(tessaro::FillRecords(*record, BrowseBounds{1, 0}));
    } else {
        shownExtras_ = {};
    }
    CMyListCtrl& list = *form_.statisticsList;
    list.setUpdatesEnabled(false);
    list.clearContents();
    const auto& statistics = shownExtras_.statistics;
    list.setRowCount(static_cast<int>(statistics.size()));
    for (int i = 0; i < static_cast<int>(statistics.size()); ++i) {
        const SummaryRow& row = statistics[static_cast<std::size_t>(i)];
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(ToQString(column == 0 ? row.label : row.value));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            list.setItem(i, column, item);
        }
    }
    list.setUpdatesEnabled(true);
    // The list's need follows its texts: the lists beside each other share the room anew.
    const PaneLayout layout = CurrentPaneLayout();
    if (!layout.hideLists && layout.recordList) {
        Place(form_.recordList, layout.recordList);
        Place(form_.paramList, layout.paramList);
        Place(form_.statisticsList, layout.statistics);
    }
}

void CDataView::RenderLegendBuffer() {
    const PaneBox first = PaneBox::FromQRect(form_.curveChecks[0]->geometry());
    const PaneBox third = PaneBox::FromQRect(form_.curveChecks[2]->geometry());
    const PaneBox frame = PaneBox::FromQRect(form_.legendFrame->geometry());
    const LegendGeometry geometry{
        PaneBox{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1}, first,
        LegendPitch(first, third)};
    legendSet = LegendSetOf(deviceType);
    legendOrigin_ = QPoint(geometry.area.left, geometry.area.top);
    if (legendBuffer_.size() != QSize(geometry.area.Width(), geometry.area.Height()))
        legendBuffer_ = QImage(geometry.area.Width(), geometry.area.Height(), QImage::Format_RGB32);
    legendBuffer_.fill(palette().color(QPalette::Window));
    RenderLegend(legendBuffer_, legendOrigin_, geometry, legendSet, viewFont);
}

void CDataView::PaintLegend() {
    if (!RecordLoaded())
        return;
    RenderLegendBuffer();
    form_.sidePage->update(QRect(legendOrigin_, legendBuffer_.size()));
}

void CDataView::ZoomX() {
    const int choice = form_.xZoomCombo->currentIndex();
    const auto choices = XZoomChoices();
    if (rowsShown == 0 || choice < 0 || choice >= static_cast<int>(choices.size()))
        return;
    const XZoomPlan plan = PlanZoomX(xSpan, choices[static_cast<std::size_t>(choice)].factor);
    ChartBatch batch(*this);
    Chart().SetViewWidth(plan.viewWidth);
    Chart().SetXTickStep(static_cast<float>(plan.tickStep));
}

void CDataView::ZoomY() {
    const int choice = form_.yZoomCombo->currentIndex();
    const auto choices = YZoomChoices();
    if (rowsShown == 0 || choice < 0 || choice >= static_cast<int>(choices.size()))
        return;
    // Every choice applies to the range the last fill fitted, not to the previous zoom.
    const YZoomPlan plan = PlanZoomY(yMin, yMax, choices[static_cast<std::size_t>(choice)].factor);
    CTrendWave& c = Chart();
    ChartBatch batch(*this);
    for (int i = 0; i < curveCount; ++i) {
        c.SetCurrentCurve(i);
        c.SetCurveRange(i, yMin, plan.top);
        c.SetCurveTickStep(i, plan.tickStep);
    }
    // With one curve the value labels come from the shared axis; they follow the zoom so they
    // keep matching the curve.
    if (curveCount == 1) {
        c.SetYRange(yMin, plan.top);
        c.SetYTickStep(plan.tickStep);
    }
}

void CDataView::OnArrangementClicked() {
    if (!TakeControlValues())
        return;
    RelayoutPanes();
    host_.App().TrendPos = arrangement;
}

void CDataView::OnPanesClicked() {
    if (!TakeControlValues())
        return;
    RelayoutPanes();
}

void CDataView::OnNodeTag() {
    if (!TakeControlValues())
        return;
    ChartBatch batch(*this);
    Chart().SetMarkerRadius(nodeTag != 0 ? 3 : 0);
}

void CDataView::OnRecordListDoubleClick(const QModelIndex& index) {
    if (rowsShown == 0 || !index.isValid())
        return;
    Chart().SelectPoint(index.row());
}

void CDataView::FollowChartPoint(const NMTRENDWAVE& notify) {
    // A double click names a curve only while the chart shows its curves in panes of their own,
    // which it does only while the lists are hidden. The cursor the keys move is followed
    // whatever the panes: a keyboard user reads the sample's row beside the chart.
    const bool followed = (notify.hdr.code == TWN_POINTSELECTED && notify.nCurve != -1) ||
                          notify.hdr.code == TWN_CURSORMOVED;
    if (!followed || notify.nIndex < 0 || notify.nIndex >= recordModel_->rowCount())
        return;
    const QModelIndex row = recordModel_->index(notify.nIndex, 0);
    form_.recordList->scrollTo(row, QAbstractItemView::EnsureVisible);
    form_.recordList->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace tessaro
