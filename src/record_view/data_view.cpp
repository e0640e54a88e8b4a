#include "record_view/data_view.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "chart/trend_wave.h"
#include "link/clock.h"
#include "link/meter_link.h"
#include "protocol/command_workflows.h"
#include "record_view/record_list_model.h"
#include "record_view/spin_buttons.h"
#include "record_view/trend_scale.h"
#include "report/browse_filter.h"
#include "report/param_rows.h"
#include "widgets/app_state.h"
#include "widgets/my_list_ctrl.h"
#include "widgets/prompter.h"
#include "widgets/qt_text.h"
#include "widgets/view_host.h"

namespace tessaro {

namespace {

// The chart's label font, and the bottom margin that leaves room for two-line time labels.
constexpr int kChartCharWidth = 7;
constexpr int kChartCharHeight = 14;

QDate ToQDate(std::int64_t t) {
    const CalendarDate date = LocalDate(static_cast<std::time_t>(t));
    return QDate(date.year, date.month, date.day);
}

}  // namespace

CDataView::ChartBatch::ChartBatch(CDataView& view) : view_(view) {
    if (view_.batchDepth_++ == 0)
        view_.Chart().SetAutoRefresh(false);
}

CDataView::ChartBatch::~ChartBatch() {
    if (--view_.batchDepth_ == 0)
        view_.Chart().SetAutoRefresh(true);
}

CDataView::CDataView(ViewHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      form_(this),
      recordModel_(new RecordListModel(this)),
      viewFont(QStringLiteral("Microsoft Sans Serif"), 6, 14, 400, 0) {
    setWindowTitle(QStringLiteral("Record"));
    setAccessibleName(QStringLiteral("Record"));
    form_.recordList->setModel(recordModel_);
    resize(form_.units.X(DataViewForm::kWidthUnits), form_.units.Y(DataViewForm::kHeightUnits));
    // The form scrolls only below this size; here the frame keeps the view at least this big.
    setMinimumSize(300, 100);
    ConnectControls();
    OnInitialUpdate();
}

CDataView::~CDataView() {
    // The application must not point at a view that is gone.
    if (registered_ && host_.App().RecordView == this)
        host_.App().RecordView = nullptr;
}

bool CDataView::RecordLoaded() const {
    return host_.Workflows().RecordLoaded();
}

std::time_t CDataView::Now() const {
    return host_.Link().GetClock().Now();
}

void CDataView::OnInitialUpdate() {
    PutControlValues();
    if (host_.App().RecordView != nullptr && host_.App().RecordView != this) {
        // Only one Record view may exist; this one stays an empty, hidden window.
        host_.GetPrompter().Warning(
            QString::fromUtf8(kSecondView).replace(QStringLiteral("%s"), QStringLiteral("Record")));
        hide();
        setEnabled(false);
        return;
    }
    host_.App().RecordView = this;
    registered_ = true;
    setWindowTitle(QStringLiteral("Record"));

    // The record list and the parameter list share the view's font.
    form_.recordList->setFont(viewFont.Font());
    form_.recordList->verticalHeader()->setDefaultSectionSize(viewFont.Metrics().height() + 4);
    SetupRecordColumns();
    SetupParamList(*form_.paramList, ParamListKind::Record, true, &viewFont.Font());
    SetupStatisticsList();

    rangeTo = Now();
    rangeFrom = rangeTo - 86400;

    form_.allRadio->setChecked(true);
    arrangement = host_.App().TrendPos == kArrangementHorizontal ? kArrangementHorizontal
                                                                 : kArrangementVertical;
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
    for (QRadioButton* choice : {f.allRadio, f.daysRadio, f.monthsRadio, f.rangeRadio}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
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
    connect(f.xZoomCombo, &QComboBox::activated, this, [this] { ZoomX(); });
    connect(f.yZoomCombo, &QComboBox::activated, this, [this] { ZoomY(); });
    connect(f.nodeTagCheck, &QCheckBox::toggled, this, [this] { OnNodeTag(); });
    // The eighth box has no curve behind it in this program.
    for (int k = 0; k + 1 < kCurveChecks; ++k) {
        connect(f.curveChecks[static_cast<std::size_t>(k)], &QCheckBox::toggled, this,
                [this] { ApplyCurveChecks(); });
    }
    connect(f.recordList, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OnRecordListDoubleClick(index); });
    connect(f.chart, &CTrendWave::Notify, this,
            [this](const NMTRENDWAVE& notify) { FollowChartPoint(notify); });
}

bool CDataView::eventFilter(QObject* watched, QEvent* event) {
    // The legend is drawn over its frame on the side panel's page, after the page's background.
    if (watched == form_.sidePage && event->type() == QEvent::Paint) {
        PaintLegendOnPanel();
        return false;
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == form_.daysEdit || watched == form_.monthsEdit)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const int step = key == Qt::Key_Up ? 1 : -1;
            if (watched == form_.daysEdit) {
                SpinDays(step);
            } else {
                SpinMonths(step);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDataView::SetChartDefaults() {
    CTrendWave& c = Chart();
    const int floatCurve[] = {kTrendFloat};
    const int readoutWidths[] = {18, 10};
    ChartBatch batch(*this);
    c.SetDataSize(1, 1, floatCurve);
    c.SetXRange(0, 1);
    c.SetViewWidth(1);
    c.SetXTickStep(1.0f / 6);
    c.SetCurveName(-1, u"", nullptr);
    c.SetFixedReadoutWidths(true);
    c.SetSeparatePanes(false);
    c.SetTextFont(kChartCharWidth, kChartCharHeight);
    c.SetReadoutWidths(readoutWidths);
    c.SetTimeFormat(1, u"%d/%m/%y %H:%M:%S");
    c.m_nXLabelLines = 2;
    c.m_nBottomMargin = 2 * kChartCharHeight + 4;
    c.SetReadoutDecimals(-1, 0);
    c.SetPlotBkColor(Rgb(0, 0, 0));
    c.SetCurrentCurve(0);
    c.SetCurvePen(2, kPenSolid);
    c.SetCurveName(0, u"Noise", u"dB");
    c.SetCurveColor(0, Rgb(128, 128, 0));
    c.SetReadoutDecimals(0, 1);
    c.SetAxisDecimals(0, 0);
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

void CDataView::FillZoomLists() {
    for (const ZoomChoice& choice : XZoomChoices())
        form_.xZoomCombo->addItem(ToQString(choice.text));
    form_.xZoomCombo->setCurrentIndex(kXZoomRestore);
    for (const ZoomChoice& choice : YZoomChoices())
        form_.yZoomCombo->addItem(ToQString(choice.text));
    form_.yZoomCombo->setCurrentIndex(kYZoomRestore);
}

void CDataView::EnableTrendControls() {
    const bool rows = rowsShown >= 1;
    form_.xZoomCombo->setEnabled(rows);
    form_.yZoomCombo->setEnabled(rows);
    form_.nodeTagCheck->setEnabled(rows);
    form_.browseButton->setEnabled(sampleCount >= 1);
}

bool CDataView::TakeControlValues() {
    // Both counts are checked before anything is taken, so a refused exchange changes nothing.
    auto number = [this](QLineEdit* edit, auto check, int& out) {
        bool isNumber = false;
        const long long value = edit->text().trimmed().toLongLong(&isNumber);
        std::optional<std::u16string> problem;
        if (!isNumber) {
            problem = u"Please enter an integer.";
        } else {
            problem = check(value);
        }
        if (problem) {
            host_.GetPrompter().Warning(ToQString(*problem));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        out = static_cast<int>(value);
        return true;
    };
    int newDays = days;
    int newMonths = months;
    if (!number(form_.daysEdit, CheckBrowseDays, newDays) ||
        !number(form_.monthsEdit, CheckBrowseMonths, newMonths)) {
        return false;
    }
    days = newDays;
    months = newMonths;
    if (form_.horizontalRadio->isChecked()) {
        arrangement = kArrangementHorizontal;
    } else if (form_.verticalRadio->isChecked()) {
        arrangement = kArrangementVertical;
    }
    showList = form_.listCheck->isChecked() ? 1 : 0;
    showTrend = form_.trendCheck->isChecked() ? 1 : 0;
    nodeTag = form_.nodeTagCheck->isChecked() ? 1 : 0;
    TakeCurveChecks();
    // A picked date replaces the stored time; an untouched picker keeps its time of day.
    const QDate from = form_.fromDate->date();
    if (from != ToQDate(rangeFrom)) {
        rangeFrom = BrowseDateRange({from.year(), from.month(), from.day()},
                                    {from.year(), from.month(), from.day()})
                        .bounds->from;
    }
    const QDate to = form_.toDate->date();
    if (to != ToQDate(rangeTo)) {
        rangeTo =
            BrowseDateRange({to.year(), to.month(), to.day()}, {to.year(), to.month(), to.day()})
                .bounds->from;
    }
    return true;
}

void CDataView::TakeCurveChecks() {
    for (std::size_t k = 0; k < curveChecked.size(); ++k)
        curveChecked[k] = form_.curveChecks[k]->isChecked() ? 1 : 0;
}

void CDataView::PutControlValues() {
    // The controls take the view's state here; their handlers, which take it back, stay quiet.
    const QSignalBlocker horizontalBox(form_.horizontalRadio);
    const QSignalBlocker verticalBox(form_.verticalRadio);
    const QSignalBlocker listBox(form_.listCheck);
    const QSignalBlocker trendBox(form_.trendCheck);
    const QSignalBlocker nodeTagBox(form_.nodeTagCheck);
    form_.daysEdit->setText(QString::number(days));
    form_.monthsEdit->setText(QString::number(months));
    form_.horizontalRadio->setChecked(arrangement == kArrangementHorizontal);
    form_.verticalRadio->setChecked(arrangement == kArrangementVertical);
    form_.listCheck->setChecked(showList != 0);
    form_.trendCheck->setChecked(showTrend != 0);
    form_.nodeTagCheck->setChecked(nodeTag != 0);
    PutCurveChecks();
    form_.fromDate->setDate(ToQDate(rangeFrom));
    form_.toDate->setDate(ToQDate(rangeTo));
}

void CDataView::PutCurveChecks() {
    for (std::size_t k = 0; k < curveChecked.size(); ++k) {
        const QSignalBlocker quiet(form_.curveChecks[k]);
        form_.curveChecks[k]->setChecked(curveChecked[k] != 0);
    }
}

}  // namespace tessaro
