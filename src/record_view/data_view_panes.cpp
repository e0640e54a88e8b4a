/*
 * Positions the panes of the record view for its current size, fills the statistics list and draws
 * the curve legend. Relayout is the full pass: it sizes the side panel, asks LayoutPanes for a box
 * per pane, moves or hides the widgets and fits the legend frame. ShowStatistics changes how wide
 * a list must be, so it computes the layout again but moves only the lists. The legend goes
 * through an image kept between calls, which PaintLegend renews before requesting a repaint and
 * PaintLegendOnPanel draws on the side page.
 */
#include "record_view/data_view_panes.h"

#include <algorithm>

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>

#include "chart/trend_wave.h"
#include "record_view/data_view_form.h"
#include "record_view/record_view_model.h"
#include "render/qt_text.h"
#include "render/trend_legend.h"
#include "report/record_summary.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro {

namespace {

// Moves a pane to its place and shows it; a box turned inside out by a tiny view becomes empty.
void Place(QWidget* pane, const std::optional<PaneBox>& box) {
    // No box means the pane is left as it is, shown or hidden; Relayout does the hiding.
    if (!box)
        return;
    pane->setGeometry(box->left, box->top, std::max(box->Width(), 0), std::max(box->Height(), 0));
    pane->show();
}

// The width a list needs to show all its columns whole, with its frame and, for a list long
// enough to scroll, its scroll bar.
int NeededWidth(const QTableView& list, bool scrolls) {
    // The frame is counted on both the left and the right side.
    int width = 2 * list.frameWidth();
    const QHeaderView* header = list.horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        // A stretched last column is as wide as the view; what it needs is its contents.
        const bool stretched = header->stretchLastSection() && i == header->count() - 1;
        // The cast is needed because QTableView declares sizeHintForColumn protected while its
        // base class has it public; the call still reaches the table's own version. The larger of
        // contents and header counts, so neither is cut off.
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

DataViewPanes::DataViewPanes(QWidget& view, DataViewForm& form, const RecordViewModel& model,
                             const GdiFont& font)
    : view_(view), form_(form), model_(model), font_(font) {}

// While the list holds figures not marked as of samples, the width last measured for sample
// figures still counts. With 220 held and 150 needed now, 220 is reported, so the lists do not
// shift for a passing narrower content.
ListWidths DataViewPanes::ListNeeds() const {
    int statistics = NeededWidth(*form_.statisticsList, false);
    if (!statisticsOfSamples_)
        statistics = std::max(statistics, heldStatisticsNeed_);
    // The tab bar's size hint is used because it is valid even while the tabs are hidden.
    return {NeededWidth(*form_.recordList, true), NeededWidth(*form_.paramList, false), statistics,
            form_.listTabs->sizeHint().height()};
}

// The side panel at the view's height: scrolled, with its scroll bar beside the groups, when
// the view is lower than they reach.
SidePanel DataViewPanes::CurrentSidePanel() const {
    const QScrollBar* bar = form_.sidePanel->verticalScrollBar();
    // The bar's thickness comes from the style, not from its geometry, since it may be hidden at
    // this moment.
    return LayoutSidePanel(PaneBox::FromQRect(view_.rect()), form_.sidePage->width(),
                           form_.sidePage->height(),
                           bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
}

// Where the panes go at the view's size and choices.
PaneLayout DataViewPanes::CurrentPaneLayout() const {
    // Only computes. The side panel is worked out from the view's size, not read from the widget,
    // so the result does not depend on whether the panel has been moved yet.
    return LayoutPanes(PaneBox::FromQRect(view_.rect()),
                       PanesPlaceholder(PaneBox::FromQRect(form_.placeholder), CurrentSidePanel()),
                       model_.ShowList(), model_.ShowTrend(), model_.Arrangement(), ListNeeds());
}

// Qt allows painting on a widget only during its paint event, so call this only while the side
// page is handling one. The legend is rendered first because that also sets the origin used here.
void DataViewPanes::PaintLegendOnPanel() {
    RenderLegendBuffer();
    QPainter painter(form_.sidePage);
    painter.drawImage(legendOrigin_, legendBuffer_);
}

void DataViewPanes::Relayout() {
    form_.sidePanel->setGeometry(CurrentSidePanel().box.ToQRect());
    const PaneLayout layout = CurrentPaneLayout();
    PlaceLists(layout);
    Place(form_.chart, layout.chart);
    // Hiding must follow the placing above, because Place shows each pane that has a box.
    if (layout.hideLists) {
        form_.recordList->hide();
        form_.paramList->hide();
        form_.statisticsList->hide();
        form_.listTabs->hide();
    }
    if (layout.hideChart)
        form_.chart->hide();

    legendSet_ = LegendSetOf(model_.DeviceType());
    QRect frame = form_.legendFrame->geometry();
    // Only the height is fitted, from the pitch between the first and third curve checks; left,
    // top and width stay as the form set them.
    frame.setHeight(
        LegendFrameHeight(LegendPitch(PaneBox::FromQRect(form_.curveChecks[0]->geometry()),
                                      PaneBox::FromQRect(form_.curveChecks[2]->geometry()))));
    form_.legendFrame->setGeometry(frame);
}

// Gives the list two columns, or three when figures without the marked samples are shown too. The
// last column takes the spare width, so with three the middle one has to be sized to its contents.
void DataViewPanes::SetupStatisticsList(bool excluding) {
    CMyListCtrl& list = *form_.statisticsList;
    QStringList headers{QStringLiteral("Statistics"), QStringLiteral("Value")};
    if (excluding)
        headers << QStringLiteral("Excluding marks");
    SetupParamList(list, headers, {}, &font_.Font());
    // The labels as wide as the longest, the values in the rest.
    list.horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    if (excluding)
        list.horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list.horizontalHeader()->setStretchLastSection(true);
}

// Entries of kept are matched to statistics by index, so both must be in the same order; where
// kept is shorter the cell stays blank. The columns are rebuilt only when the third one has to
// appear or go. A list without columns counts as having no third one, so SetupStatisticsList must
// have run before a call with kept null.
void DataViewPanes::ShowStatistics(const std::vector<SummaryRow>& statistics, bool ofSamples,
                                   const std::vector<SummaryRow>* kept) {
    CMyListCtrl& list = *form_.statisticsList;
    // With exclusions the figures of the samples kept stand beside those of all samples.
    if ((list.columnCount() == 3) != (kept != nullptr))
        SetupStatisticsList(kept != nullptr);
    // Holds back repainting until all cells are filled.
    list.setUpdatesEnabled(false);
    list.clearContents();
    list.setRowCount(static_cast<int>(statistics.size()));
    for (int i = 0; i < static_cast<int>(statistics.size()); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const SummaryRow& row = statistics[k];
        const std::u16string keptValue =
            kept != nullptr && k < kept->size() ? (*kept)[k].value : std::u16string();
        for (int column = 0; column < list.columnCount(); ++column) {
            auto* item = new QTableWidgetItem(ToQString(column == 0   ? row.label
                                                        : column == 1 ? row.value
                                                                      : keptValue));
            // Leaving out the editable flag makes the cells read-only while they can still be
            // selected.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            list.setItem(i, column, item);
        }
    }
    list.setUpdatesEnabled(true);
    // Set before the layout below, because ListNeeds reads it; the width is measured only now that
    // the new cells are in place.
    statisticsOfSamples_ = ofSamples;
    if (ofSamples)
        heldStatisticsNeed_ = NeededWidth(list, false);
    const PaneLayout layout = CurrentPaneLayout();
    // The chart is not moved here, and hidden lists stay hidden: placing them would show them
    // again.
    if (!layout.hideLists && layout.recordList)
        PlaceLists(layout);
}

// Without a box for the tabs, the lists that have boxes stay visible together. With one, Place has
// just shown them and the choice of tab then hides all but one, so that step must come last.
void DataViewPanes::PlaceLists(const PaneLayout& layout) {
    Place(form_.recordList, layout.recordList);
    Place(form_.paramList, layout.paramList);
    Place(form_.statisticsList, layout.statistics);
    if (!layout.recordList)
        return;
    if (!layout.listTabs) {
        form_.listTabs->hide();
        return;
    }
    // One list at a time: the one whose tab is chosen.
    Place(form_.listTabs, layout.listTabs);
    // With no current tab the index is -1, which falls to the record list.
    const int shown = form_.listTabs->currentIndex();
    form_.paramList->setVisible(shown == 1);
    form_.statisticsList->setVisible(shown == 2);
    form_.recordList->setVisible(shown != 1 && shown != 2);
}

// The image covers the frame and one pixel more on each side: a frame at (10, 400) gives the
// origin (9, 399), and both sizes grow by 2. Frame and checks share the side page's coordinates,
// so no conversion is needed.
void DataViewPanes::RenderLegendBuffer() {
    const PaneBox first = PaneBox::FromQRect(form_.curveChecks[0]->geometry());
    const PaneBox third = PaneBox::FromQRect(form_.curveChecks[2]->geometry());
    const PaneBox frame = PaneBox::FromQRect(form_.legendFrame->geometry());
    const LegendGeometry geometry{
        PaneBox{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1}, first,
        LegendPitch(first, third)};
    // Read again here because the device type may have changed since the last Relayout.
    legendSet_ = LegendSetOf(model_.DeviceType());
    legendOrigin_ = QPoint(geometry.area.left, geometry.area.top);
    if (legendBuffer_.size() != QSize(geometry.area.Width(), geometry.area.Height()))
        legendBuffer_ = QImage(geometry.area.Width(), geometry.area.Height(), QImage::Format_RGB32);
    // Needed on each pass: a new QImage holds undefined pixels and a reused one still holds the
    // previous legend.
    legendBuffer_.fill(view_.palette().color(QPalette::Window));
    RenderLegend(legendBuffer_, legendOrigin_, geometry, legendSet_, font_);
}

// Does not draw on the page itself: update only schedules a repaint of the legend's area.
// Rendering comes first because it sets the origin and size that make up this area.
void DataViewPanes::PaintLegend() {
    RenderLegendBuffer();
    form_.sidePage->update(QRect(legendOrigin_, legendBuffer_.size()));
}

}  // namespace tessaro
