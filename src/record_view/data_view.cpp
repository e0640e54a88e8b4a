/*
 * Builds the window that browses one recording, and passes state between its form controls, a
 * RecordViewModel and the trend chart. A control's signal reaches a handler wired in
 * ConnectControls. The pane handlers read the whole form into the model with TakeControlValues and
 * then lay the panes out from the model, while PutControlValues goes the other way with signals
 * blocked. Chart calls are grouped in ChartBatch scopes, which share a depth counter in the view
 * so that nested groups refresh the chart once. A map keyed by host admits one registered view per
 * host; a second one warns, hides and disables itself during construction.
 */
#include "record_view/data_view.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

#include "chart/trend_wave.h"
#include "model/current_recording.h"
#include "model/test_ctrl.h"
#include "record_view/data_view_export.h"
#include "record_view/data_view_panes.h"
#include "record_view/data_view_report.h"
#include "record_view/pane_layout.h"
#include "record_view/record_list_model.h"
#include "record_view/record_view_marks.h"
#include "record_view/spin_buttons.h"
#include "render/qt_text.h"
#include "render/trend_scale.h"
#include "report/browse_filter.h"
#include "report/param_rows.h"
#include "ui_base/app_state.h"
#include "ui_base/view_host.h"
#include "widgets/my_list_ctrl.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// The chart's label font, and the bottom margin that leaves room for two-line time labels.
constexpr int kChartCharWidth = 7;
constexpr int kChartCharHeight = 14;

// The calendar day is taken from LocalDate, so two times on the same local day give the same QDate
// and the time of day is dropped.
QDate ToQDate(std::int64_t t) {
    const CalendarDate date = LocalDate(static_cast<std::time_t>(t));
    return QDate(date.year, date.month, date.day);
}

}  // namespace

// Only the step from depth 0 to 1 turns the refresh off. A batch opened inside another raises the
// depth from 1 to 2 and leaves the chart alone, so helpers can open their own batch without
// knowing whether the caller has one.
CDataView::ChartBatch::ChartBatch(CDataView& view) : view_(view) {
    if (view_.batchDepth_++ == 0)
        view_.Chart().SetAutoRefresh(false);
}

// The counterpart of the constructor: going from 2 to 1 changes nothing, and going from 1 to 0
// turns the refresh on again. Because this happens in a destructor, an early return inside a batch
// cannot leave the chart with its refresh off.
CDataView::ChartBatch::~ChartBatch() {
    if (--view_.batchDepth_ == 0)
        view_.Chart().SetAutoRefresh(true);
}

namespace {

// The Record view of each host: a host shows one.
std::map<const ViewHost*, const CDataView*>& RecordViews() {
    // Built on first use. The map holds plain pointers and owns neither host nor view, so a
    // registered view must take its entry out before it is gone.
    static std::map<const ViewHost*, const CDataView*> views;
    return views;
}

}  // namespace

CDataView::CDataView(ViewHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      form_(this),
      recordModel_(new RecordListModel(this)),
      viewFont(QStringLiteral("Microsoft Sans Serif"), 6, 14, 400, 0) {
    // The helpers are made in the body, where every member exists. panes_ is declared before
    // viewFont, so making it in the initializer list would pass on a font that is not constructed
    // yet.
    panes_ = std::make_unique<DataViewPanes>(*this, form_, model_, viewFont);
    export_ = std::make_unique<DataViewExport>(*this, host_);
    report_ = std::make_unique<DataViewReport>(*this, host_);
    setWindowTitle(QStringLiteral("Record"));
    setAccessibleName(QStringLiteral("Record"));
    form_.recordList->setModel(recordModel_);
    resize(form_.units.X(DataViewForm::kWidthUnits), form_.units.Y(DataViewForm::kHeightUnits));
    // The form scrolls only below this size; here the frame keeps the view at least this big.
    setMinimumSize(300, 100);
    // The order matters: the handlers use panes_, so the helpers come first, and OnInitialUpdate
    // checks a radio button whose handler should already be connected.
    ConnectControls();
    OnInitialUpdate();
    // A refused view gets here too, because OnInitialUpdate merely returns early. Marks()
    // dereferences this pointer without a check, so it has to be set in either case.
    marks_ = std::make_unique<RecordViewMarks>(Chart(), host_.GetPrompter(), this);
    // A mark made or removed changes the figures of the kept samples, nothing else.
    connect(marks_.get(), &RecordViewMarks::MarksChanged, this,
            [this] { ShowStatistics(RecordLoaded() ? &shownRows_ : nullptr); });
    SetupPeriodsPane();
}

// A refused view never set registered_, so its end leaves the first view's entry in place.
CDataView::~CDataView() {
    // Only this view's own entry: a host at the same address later may have one of its own.
    if (const auto one = RecordViews().find(&host_);
        registered_ && one != RecordViews().end() && one->second == this)
        RecordViews().erase(one);
}

bool CDataView::RecordLoaded() const {
    return host_.Recording().Loaded();
}

// Null until this view has shown the recording, even when the host already holds one. The result
// points at the host's record and is not a copy to keep or free.
const RecordData* CDataView::ShownRecord() const {
    return shown_ && host_.Recording().Loaded() ? &host_.Recording().Record() : nullptr;
}

std::time_t CDataView::Now() const {
    return host_.Now();
}

void CDataView::OnInitialUpdate() {
    // Done before the check for another view, so that a refused view also has its controls filled
    // from the initial model. A registered view writes them again below, once its model has been
    // replaced.
    PutControlValues();
    if (const auto one = RecordViews().find(&host_);
        one != RecordViews().end() && one->second != this) {
        // Only one Record view may exist; this one stays an empty, hidden window.
        host_.GetPrompter().Warning(
            QString::fromUtf8(kSecondView).replace(QStringLiteral("%s"), QStringLiteral("Record")));
        // An explicit hide also keeps a child widget hidden when its parent is shown later.
        hide();
        setEnabled(false);
        return;
    }
    RecordViews()[&host_] = this;
    registered_ = true;
    setWindowTitle(QStringLiteral("Record"));

    // The record list and the parameter list share the view's font.
    form_.recordList->setFont(viewFont.Font());
    form_.recordList->verticalHeader()->setDefaultSectionSize(viewFont.Metrics().height() + 4);
    SetupRecordColumns();
    SetupParamList(*form_.paramList, ParamListKind::Record, true, &viewFont.Font());
    panes_->SetupStatisticsList();

    // The signal is live here: if the button was not yet checked, its handler sets the mode on the
    // model that the next statement replaces. EnableBrowseInputs at the end therefore runs again,
    // on the new model.
    form_.allRadio->setChecked(true);
    // A stored TrendPos other than the horizontal value counts as vertical, so the model starts
    // with one of the two known arrangements.
    model_ = RecordViewModel(Now(), host_.App().TrendPos == kArrangementHorizontal
                                        ? kArrangementHorizontal
                                        : kArrangementVertical);
    ShowCurveChecks();
    PutControlValues();

    SetChartDefaults();
    FillZoomLists();

    EnableBrowseInputs();
    EnableTrendControls();
}

void CDataView::ConnectControls() {
    const DataViewForm& f = form_;
    connect(f.browseButton, &QPushButton::clicked, this, [this] { Browse(); });
    // Radios and check boxes react to their state, however it changes (mouse, keyboard, a
    // screen reader's toggle, code). Of the two radios a choice toggles, only the one turned on
    // acts, so a choice is handled once.
    const std::pair<QRadioButton*, BrowseMode> modes[] = {{f.allRadio, BrowseMode::All},
                                                          {f.daysRadio, BrowseMode::Days},
                                                          {f.monthsRadio, BrowseMode::Months},
                                                          {f.rangeRadio, BrowseMode::Range}};
    for (const auto& [choice, mode] : modes) {
        // The mode is captured by value, since the table of pairs is gone when this function
        // returns.
        connect(choice, &QRadioButton::toggled, this, [this, mode](bool on) {
            if (!on)
                return;
            model_.SetMode(mode);
            EnableBrowseInputs();
        });
    }
    connect(f.daysSpin, &SpinButtons::Stepped, this, [this](int step) { SpinDays(step); });
    connect(f.monthsSpin, &SpinButtons::Stepped, this, [this](int step) { SpinMonths(step); });
    f.sidePage->installEventFilter(this);
    // The arrow keys in the number boxes step them like their spin buttons.
    f.daysEdit->installEventFilter(this);
    f.monthsEdit->installEventFilter(this);
    for (QRadioButton* radio : {f.horizontalRadio, f.verticalRadio}) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnArrangementClicked();
        });
    }
    for (QCheckBox* check : {f.listCheck, f.trendCheck})
        connect(check, &QCheckBox::toggled, this, [this] { OnPanesClicked(); });
    // QComboBox emits activated for a user's choice, also when the same entry is picked again, but
    // not for setCurrentIndex. Filling the lists therefore starts no zoom, and picking the current
    // entry applies it once more.
    connect(f.xZoomCombo, &QComboBox::activated, this, [this] { ZoomX(); });
    connect(f.yZoomCombo, &QComboBox::activated, this, [this] { ZoomY(); });
    connect(f.nodeTagCheck, &QCheckBox::toggled, this, [this] { OnNodeTag(); });
    // The eighth box has no curve behind it in this program.
    for (int k = 0; k + 1 < kCurveChecks; ++k) {
        connect(f.curveChecks[static_cast<std::size_t>(k)], &QCheckBox::toggled, this,
                [this] { ApplyCurveChecks(); });
    }
    connect(f.listTabs, &QTabBar::currentChanged, this, [this] { panes_->Relayout(); });
    connect(f.recordList, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OnRecordListDoubleClick(index); });
    connect(f.chart, &CTrendWave::Notify, this, [this](const NMTRENDWAVE& notify) {
        // Every code other than TWN_ZOOMED goes to FollowChartPoint, so a new kind of notice needs
        // its own branch here.
        if (notify.hdr.code == TWN_ZOOMED) {
            FollowChartZoom();
        } else {
            FollowChartPoint(notify);
        }
    });
}

bool CDataView::eventFilter(QObject* watched, QEvent* event) {
    // The legend is drawn over its frame on the side panel's page, after the page's background.
    if (watched == form_.sidePage && event->type() == QEvent::Paint) {
        if (RecordLoaded())
            panes_->PaintLegendOnPanel();
        // False lets the page go on to handle the paint event itself.
        return false;
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == form_.daysEdit || watched == form_.monthsEdit)) {
        // A held key arrives as repeated key presses, so holding Up or Down keeps stepping the
        // count.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int step = key == Qt::Key_Up ? 1 : -1;
            if (watched == form_.daysEdit) {
                SpinDays(step);
            } else {
                SpinMonths(step);
            }
            // True ends the event here, so the edit box does not handle the same arrow key as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDataView::SetChartDefaults() {
    CTrendWave& c = Chart();
    const int floatCurve[] = {kTrendFloat};
    const int readoutWidths[] = {18, 10};
    // The batch spans the whole function, so the chart is not refreshed between these settings,
    // while it is only partly set up.
    ChartBatch batch(*this);
    c.SetDataSize(1, 1, floatCurve);
    c.SetXRange(0, 1);
    c.SetViewWidth(1);
    // Six steps of 1/6 fill the X range of 0 to 1 set above.
    c.SetXTickStep(1.0f / 6);
    c.SetCurveName(-1, u"", nullptr);
    c.SetFixedReadoutWidths(true);
    c.SetSeparatePanes(false);
    c.SetTextFont(kChartCharWidth, kChartCharHeight);
    c.SetReadoutWidths(readoutWidths);
    c.SetTimeFormat(1, u"%d/%m/%y %H:%M:%S");
    c.m_nXLabelLines = 2;
    // Two label lines of height 14 plus 4 spare give 32. This has to follow m_nXLabelLines and the
    // character height if either changes.
    c.m_nBottomMargin = 2 * kChartCharHeight + 4;
    c.SetReadoutDecimals(-1, 0);
    c.SetPlotBkColor(Rgb(0, 0, 0));
    c.SetCurrentCurve(0);
    c.SetCurvePen(2, kPenSolid);
    c.SetCurveName(0, u"Noise", u"dB");
    c.SetCurveColor(0, Rgb(128, 128, 0));
    c.SetReadoutDecimals(0, 1);
    c.SetAxisDecimals(0, 0);
    // A starting scale of 0 to 100 in ten steps of 10. Once a recording is loaded, RelayoutPanes
    // calls FitYAxis to set the axis from then on.
    c.SetCurveRange(0, 0, 100);
    c.SetCurveTickStep(0, 10);
    c.SetYRange(0, 100);
    c.SetMarkerRadius(0);
    c.SetDataSize(1, 0, floatCurve);
    c.SetDualAxis(false);
    c.SetAxisCurve(0, 0);
    c.SetShowTitles(false);
    c.m_bNotifyDblClk = true;
}

// The position in a list doubles as the number of the choice: kXZoomRestore and kYZoomRestore are
// used as indexes, so the entries must be added in table order. Entries are appended, so a second
// call would double them.
void CDataView::FillZoomLists() {
    for (const ZoomChoice& choice : XZoomChoices())
        form_.xZoomCombo->addItem(ToQString(choice.text));
    form_.xZoomCombo->setCurrentIndex(kXZoomRestore);
    for (const ZoomChoice& choice : YZoomChoices())
        form_.yZoomCombo->addItem(ToQString(choice.text));
    form_.yZoomCombo->setCurrentIndex(kYZoomRestore);
}

void CDataView::EnableTrendControls() {
    const bool rows = model_.TrendControlsEnabled();
    form_.xZoomCombo->setEnabled(rows);
    form_.yZoomCombo->setEnabled(rows);
    form_.nodeTagCheck->setEnabled(rows);
    // Browsing has its own condition, apart from the one that the zoom lists and the node tag box
    // share.
    form_.browseButton->setEnabled(model_.CanBrowse());
}

// This is all or nothing: an out-of-range day count also stops a change of arrangement or panes,
// because those handlers return when this gives false. The model then keeps its earlier values
// while the controls show the new ones.
bool CDataView::TakeControlValues() {
    // Both counts are checked before anything is taken, so a refused exchange changes nothing.
    if (const auto problem = model_.TakeCounts(form_.daysEdit->text().toStdU16String(),
                                               form_.monthsEdit->text().toStdU16String())) {
        host_.GetPrompter().Warning(ToQString(problem->message));
        QLineEdit* edit = problem->count == BrowseCount::Days ? form_.daysEdit : form_.monthsEdit;
        // The refused count gets the focus with its text selected, so typing replaces it at once.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // With neither button checked, the model keeps the arrangement it has.
    if (form_.horizontalRadio->isChecked()) {
        model_.SetArrangement(kArrangementHorizontal);
    } else if (form_.verticalRadio->isChecked()) {
        model_.SetArrangement(kArrangementVertical);
    }
    model_.SetPanes(form_.listCheck->isChecked(), form_.trendCheck->isChecked());
    model_.SetNodeTag(form_.nodeTagCheck->isChecked());
    model_.TakeCurveChecks(BoxedCurveChecks());
    const QDate from = form_.fromDate->date();
    const QDate to = form_.toDate->date();
    // Both dates are passed on whatever the browse mode is, and their order is not checked here.
    model_.TakeRangeDates({from.year(), from.month(), from.day()},
                          {to.year(), to.month(), to.day()});
    return true;
}

CurveChecks CDataView::BoxedCurveChecks() const {
    CurveChecks checks{};
    for (std::size_t k = 0; k < checks.size(); ++k)
        checks[k] = form_.curveChecks[k]->isChecked();
    return checks;
}

// Without the blockers, checking the horizontal button would run OnArrangementClicked in the
// middle of this function. That would read the list and trend boxes, not yet written, back into
// the model and overwrite the state being shown.
void CDataView::PutControlValues() {
    // The controls take the model's state here; their handlers, which take it back, stay quiet.
    const QSignalBlocker horizontalBox(form_.horizontalRadio);
    const QSignalBlocker verticalBox(form_.verticalRadio);
    const QSignalBlocker listBox(form_.listCheck);
    const QSignalBlocker trendBox(form_.trendCheck);
    const QSignalBlocker nodeTagBox(form_.nodeTagCheck);
    form_.daysEdit->setText(QString::number(model_.Days()));
    form_.monthsEdit->setText(QString::number(model_.Months()));
    // Qt ignores unchecking the checked button of an exclusive group, so for a change to vertical
    // it is the next line that turns this one off.
    form_.horizontalRadio->setChecked(model_.Arrangement() == kArrangementHorizontal);
    form_.verticalRadio->setChecked(model_.Arrangement() == kArrangementVertical);
    form_.listCheck->setChecked(model_.ShowList());
    form_.trendCheck->setChecked(model_.ShowTrend());
    form_.nodeTagCheck->setChecked(model_.NodeTag());
    PutCurveChecks();
    form_.fromDate->setDate(ToQDate(model_.RangeFrom()));
    form_.toDate->setDate(ToQDate(model_.RangeTo()));
}

// Each box is blocked while it is set; otherwise ApplyCurveChecks would run after the first
// change, with the remaining boxes still holding old values.
void CDataView::PutCurveChecks() {
    const CurveChecks& checked = model_.CurveChecked();
    for (std::size_t k = 0; k < checked.size(); ++k) {
        const QSignalBlocker quiet(form_.curveChecks[k]);
        form_.curveChecks[k]->setChecked(checked[k]);
    }
}

// --- Panes and trend controls --------------------------------------------------------------

void CDataView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RelayoutPanes();
}

void CDataView::RelayoutPanes() {
    panes_->Relayout();
    // Alone, the trend gives each curve a pane of its own (and names the curve on a double
    // click); beside the lists the curves share one plot.
    ChartBatch batch(*this);
    Chart().SetSeparatePanes(model_.SeparatePanes());
    if (RecordLoaded()) {
        // The fit comes first and the chosen Y zoom is applied over it; the other way round, the
        // fit would undo the choice. With the restore entry chosen, the fitted axis stays as it
        // is.
        FitYAxis();
        // The Y list keeps its choice over a new layout, and the axis keeps matching it.
        if (model_.YZoomChoice() != kYZoomRestore)
            ApplyYZoom(model_.YZoomChoice());
    }
}

void CDataView::PaintLegend() {
    if (RecordLoaded())
        panes_->PaintLegend();
}

void CDataView::OnArrangementClicked() {
    if (!TakeControlValues())
        return;
    RelayoutPanes();
    // Stored only after the form was accepted, and read by OnInitialUpdate, so a view made later
    // starts in this arrangement.
    host_.App().TrendPos = model_.Arrangement();
}

void CDataView::OnPanesClicked() {
    if (!TakeControlValues())
        return;
    RelayoutPanes();
}

// --- The ways out ----------------------------------------------------------------------------

bool CDataView::CanExport() const {
    return export_->CanExport();
}

void CDataView::OnExport() {
    export_->OnExport();
}

void CDataView::OnCopyTrend() {
    export_->OnCopyTrend();
}

void CDataView::OnSaveTrendAs() {
    export_->OnSaveTrendAs();
}

void CDataView::OnPrint() {
    report_->OnPrint();
}

void CDataView::OnSaveReportAs() {
    report_->OnSaveReportAs();
}

// The drawing belongs to export_, although the print and save commands with their dialogs go
// through report_.
bool CDataView::PrintReport(QPrinter& printer, bool withSamples) {
    return export_->PrintReport(printer, withSamples);
}

const QString& CDataView::ExportPath() const {
    return export_->ExportPath();
}

}  // namespace tessaro
