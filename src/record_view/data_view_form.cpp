/*
 * Builds the record view's controls once, at positions given in dialog units, and connects no
 * signals. Small helpers create one kind of control each and hand it to Place, which turns units
 * into pixels and sets the accessible name. The constructor settles the font and units first,
 * since the positions depend on them, then fills a scrollable page with the browse, arrangement
 * and trend controls. The lists, their tabs and the chart come last and stand directly on the
 * view. Where controls overlap, the one created later lies on top. Qt parents own the widgets, and
 * the struct only keeps pointers to them.
 */
#include "record_view/data_view_form.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "chart/trend_wave.h"
#include "record_view/spin_buttons.h"
#include "report/browse_filter.h"
#include "widgets/form_units.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro {

namespace {

// Places a control at its table row and names it for screen readers and automation.
template <class W>
W* Place(W* widget, const FormUnits& units, int x, int y, int cx, int cy, const QString& name) {
    // The rectangle is relative to the widget's parent, so the same units mean page positions for
    // controls on the side page and view positions for the panes.
    widget->setGeometry(units.Rect(x, y, cx, cy));
    widget->setAccessibleName(name);
    return widget;
}

// In a Qt caption "&&" draws one ampersand, while an accessible name is read as it stands: "List
// && Trend" is therefore named "List & Trend".
QGroupBox* Group(QWidget* parent, const FormUnits& units, const QString& caption, int x, int y,
                 int cx, int cy) {
    auto* group = new QGroupBox(caption, parent);
    QString name = caption;
    name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return Place(group, units, x, y, cx, cy, name);
}

// Caption and name are separate because two buttons both read "Forward"; only the names "Forward
// Days" and "Forward Months" tell them apart for a screen reader.
QRadioButton* Radio(QWidget* parent, const FormUnits& units, const QString& caption, int x, int y,
                    int cx, int cy, const QString& name) {
    return Place(new QRadioButton(caption, parent), units, x, y, cx, cy, name);
}

// The name is passed separately because the curve checks have no caption and would otherwise be
// announced without one.
QCheckBox* Check(QWidget* parent, const FormUnits& units, const QString& caption, int x, int y,
                 int cx, int cy, const QString& name) {
    return Place(new QCheckBox(caption, parent), units, x, y, cx, cy, name);
}

QLabel* Label(QWidget* parent, const FormUnits& units, const QString& text, int x, int y, int cx,
              int cy) {
    auto* label = Place(new QLabel(text, parent), units, x, y, cx, cy, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Always 18 by 12 units; the spin buttons beside each field are placed to match this width.
QLineEdit* NumberEdit(QWidget* parent, const FormUnits& units, int x, int y, const QString& name) {
    auto* edit = Place(new QLineEdit(parent), units, x, y, 18, 12, name);
    edit->setAlignment(Qt::AlignLeft);
    return edit;
}

// The date range set below also bounds the popup calendar, and QDateEdit moves a value outside it
// to the nearest end.
QDateEdit* DatePicker(QWidget* parent, const FormUnits& units, int x, int y, const QString& name) {
    auto* picker = Place(new QDateEdit(parent), units, x, y, 54, 12, name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Only the dates a meter's clock counts, as tessaro-cli's --from/--to take.
    picker->setDateRange(QDate(kFirstClockDate.year, kFirstClockDate.month, kFirstClockDate.day),
                         QDate(kLastClockDate.year, kLastClockDate.month, kLastClockDate.day));
    return picker;
}

// A drop-down list: the table's height is that of the open list; closed, it is as high as its
// font needs.
QComboBox* DropDown(QWidget* parent, const FormUnits& units, int x, int y, int cx,
                    const QString& name) {
    auto* combo = Place(new QComboBox(parent), units, x, y, cx, 12, name);
    combo->setMaxVisibleItems(7);
    // The upper limit keeps a list clear of the row below: the X-axis list starts at unit 184 and
    // ends by 199, just above the label at 200. The Y-axis list ends by 224, above the check box
    // at 225.
    const int height = std::clamp(combo->sizeHint().height(), units.Y(12), units.Y(15));
    combo->resize(combo->width(), height);
    return combo;
}

}  // namespace

// The struct declares font before units, so it is initialised first and units can be built from
// it. Swapping the two members would hand units a font not yet constructed.
DataViewForm::DataViewForm(QWidget* view) : font(FormUnits::SansSerifFormFont()), units(font) {
    // Must come before the controls are created: they inherit this font, and DropDown measures its
    // size hint with it straight away.
    view->setFont(font);
    const FormUnits& u = units;

    // The groups' page is as wide as the room left of the panes and reaches a few units below
    // the groups' bottom.
    sidePanel = new QScrollArea(view);
    sidePanel->setAccessibleName(QStringLiteral("Record Controls"));
    sidePanel->setFrameShape(QFrame::NoFrame);
    // The page keeps its own size, so a low panel scrolls it instead of squeezing the fixed
    // positions.
    sidePanel->setWidgetResizable(false);
    sidePanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidePanel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and the controls on it.
    sidePage = new QWidget;
    sidePage->setObjectName(QStringLiteral("recordControls"));
    // The groups end together at unit 297 (4 + 293, 121 + 176, 164 + 133), and 4 more units give a
    // page 301 high. The width of 96 is their right edge, 3 + 93.
    sidePage->resize(u.X(96), u.Y(4 + 293 + 4));
    sidePanel->setWidget(sidePage);
    sidePanel->setGeometry(0, 0, sidePage->width(), sidePage->height());
    QWidget* const side = sidePage;

    // The three boxes are nested: each later one starts lower and covers the bottom of the one
    // before. They are created ahead of the controls inside them so that they do not cover these.
    browseGroup = Group(side, u, QStringLiteral("Browse"), 3, 4, 93, 293);
    listTrendGroup = Group(side, u, QStringLiteral("List && Trend"), 3, 121, 93, 176);
    trendGroup = Group(side, u, QStringLiteral("Trend"), 3, 164, 93, 133);

    allRadio = Radio(side, u, QStringLiteral("All"), 7, 17, 33, 10, QStringLiteral("All"));
    daysRadio =
        Radio(side, u, QStringLiteral("Forward"), 7, 33, 36, 10, QStringLiteral("Forward Days"));
    daysEdit = NumberEdit(side, u, 44, 32, QStringLiteral("Days"));
    // The field before it reaches unit 62 (44 + 18) and the buttons start at 60, so they lie over
    // its last 2 units. They must be created after the field to stay on top; the months pair works
    // alike.
    daysSpin = Place(new SpinButtons(QStringLiteral("Days"), side), u, 60, 32, 10, 12,
                     QStringLiteral("Days"));
    Label(side, u, QStringLiteral("Days"), 70, 34, 16, 9);
    monthsRadio =
        Radio(side, u, QStringLiteral("Forward"), 7, 50, 36, 10, QStringLiteral("Forward Months"));
    monthsEdit = NumberEdit(side, u, 44, 49, QStringLiteral("Months"));
    monthsSpin = Place(new SpinButtons(QStringLiteral("Months"), side), u, 60, 49, 10, 12,
                       QStringLiteral("Months"));
    Label(side, u, QStringLiteral("Months"), 71, 51, 24, 9);
    rangeRadio = Radio(side, u, QStringLiteral("From"), 7, 67, 28, 10, QStringLiteral("From"));
    fromDate = DatePicker(side, u, 36, 66, QStringLiteral("From"));
    Label(side, u, QStringLiteral("To"), 16, 82, 9, 10);
    toDate = DatePicker(side, u, 36, 81, QStringLiteral("To"));
    browseButton = Place(new QPushButton(QStringLiteral("Browse"), side), u, 16, 99, 67, 17,
                         QStringLiteral("Browse"));
    // All radio buttons share the side page as parent, and Qt would make them one exclusive set.
    // Separate button groups let a browse choice and an arrangement be checked at the same time.
    // These buttons get no ids of their own, so tell them apart by pointer.
    browseChoice = new QButtonGroup(view);
    browseChoice->addButton(allRadio);
    browseChoice->addButton(daysRadio);
    browseChoice->addButton(monthsRadio);
    browseChoice->addButton(rangeRadio);

    horizontalRadio =
        Radio(side, u, QStringLiteral("Horizontal"), 7, 134, 45, 10, QStringLiteral("Horizontal"));
    verticalRadio =
        Radio(side, u, QStringLiteral("Vertical"), 7, 151, 45, 10, QStringLiteral("Vertical"));
    arrangementGroup = new QButtonGroup(view);
    // The explicit ids, 0 for horizontal and 1 for vertical, are what the group reports as its
    // checked id.
    arrangementGroup->addButton(horizontalRadio, 0);
    arrangementGroup->addButton(verticalRadio, 1);
    auto* line = Place(new QFrame(side), u, 53, 131, 1, 30, QStringLiteral("Separator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Replaces the width of one unit, which varies with the font, by 2 pixels; position and height
    // stay as placed.
    line->setGeometry(line->x(), line->y(), 2, line->height());
    listCheck = Check(side, u, QStringLiteral("List"), 58, 134, 33, 10, QStringLiteral("List"));
    trendCheck = Check(side, u, QStringLiteral("Trend"), 58, 151, 33, 10, QStringLiteral("Trend"));

    // A list is announced by the label it is the buddy of; some platforms' screen readers take
    // a drop-down's name from its current choice ("Restore(1x)") otherwise. Each label stands
    // above its list, so the list has the group's width for its longest choices ("Zoom Out
    // 10X", "Whole Recording"); the rows below move down by the room that takes.
    QLabel* xAxisLabel = Label(side, u, QStringLiteral("X-Axis:"), 9, 175, 40, 9);
    xZoomCombo = DropDown(side, u, 9, 184, 83, QStringLiteral("X-Axis:"));
    xAxisLabel->setBuddy(xZoomCombo);
    QLabel* yAxisLabel = Label(side, u, QStringLiteral("Y-Axis:"), 9, 200, 40, 9);
    yZoomCombo = DropDown(side, u, 9, 209, 83, QStringLiteral("Y-Axis:"));
    yAxisLabel->setBuddy(yZoomCombo);
    nodeTagCheck =
        Check(side, u, QStringLiteral("Node Tag"), 8, 225, 54, 12, QStringLiteral("Node Tag"));
    constexpr int kLegendTop = 239;
    legendFrame = Place(new QFrame(side), u, 4, kLegendTop, 91, 48, QStringLiteral("Legend"));
    legendFrame->setFrameShape(QFrame::Box);
    legendFrame->setFrameShadow(QFrame::Plain);
    // Clicks pass through the frame to whatever lies beneath, so it cannot block the controls it
    // surrounds.
    legendFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rows are 10 units apart, starting one unit inside the frame: the first check stands at 240,
    // the fourth at 270. The legend's row pitch is later taken from the first and third checks, so
    // these two must stay two rows apart.
    for (int k = 0; k < kCurveChecks; ++k) {
        const int height = k == 3 ? 9 : 10;
        curveChecks[static_cast<std::size_t>(k)] =
            Check(side, u, QString(), 6, kLegendTop + 1 + 10 * k, 8, height,
                  QStringLiteral("Curve %1").arg(k + 1));
    }

    // Only a rectangle, not a widget. Its left edge, 96, is the right edge of the side page, and
    // the pane layout takes it as its starting point.
    placeholder = u.Rect(96, 7, 199, 165);

    // Read-only, with one whole row selected at a time; sorting and header clicks are off, so the
    // rows stay in the model's order.
    recordList = Place(new QTableView(view), u, 97, 121, 190, 55, QStringLiteral("Record List"));
    recordList->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordList->setSelectionMode(QAbstractItemView::SingleSelection);
    recordList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordList->setShowGrid(true);
    recordList->setWordWrap(false);
    recordList->setSortingEnabled(false);
    // Tab moves on to the next control instead of stepping through the cells.
    recordList->setTabKeyNavigation(false);
    recordList->setFrameShape(QFrame::StyledPanel);
    recordList->setFrameShadow(QFrame::Sunken);
    recordList->verticalHeader()->hide();
    recordList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordList->horizontalHeader()->setSectionsClickable(false);
    recordList->horizontalHeader()->setHighlightSections(false);
    recordList->horizontalHeader()->setSortIndicatorShown(false);
    recordList->horizontalHeader()->setStretchLastSection(false);
    recordList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child of the viewport, not of the table, so it covers the rows but leaves the header
    // visible. The layout below stretches it over that area at any size, and mouse events pass
    // through it to the list.
    recordListNote = new QLabel(recordList->viewport());
    recordListNote->setObjectName(QStringLiteral("recordListNote"));
    recordListNote->setAlignment(Qt::AlignCenter);
    recordListNote->setWordWrap(true);
    recordListNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    recordListNote->hide();
    auto* noteLayout = new QVBoxLayout(recordList->viewport());
    noteLayout->addWidget(recordListNote);

    paramList =
        Place(new CMyListCtrl(view), u, 98, 179, 189, 77, QStringLiteral("Record Parameters"));
    statisticsList =
        Place(new CMyListCtrl(view), u, 98, 258, 189, 60, QStringLiteral("Statistics"));
    listTabs = new QTabBar(view);
    listTabs->setAccessibleName(QStringLiteral("Lists"));
    listTabs->setExpanding(false);
    listTabs->setDrawBase(false);
    // The order matters: DataViewPanes::PlaceLists reads index 1 as the parameters, 2 as the
    // statistics and anything else as the records.
    listTabs->addTab(QStringLiteral("Records"));
    listTabs->addTab(QStringLiteral("Parameters"));
    listTabs->addTab(QStringLiteral("Statistics"));
    listTabs->hide();
    // Named by what it shows; the view starts on a sound recording's settings.
    chart = Place(new CTrendWave(view), u, 285, 7, 111, 316, QStringLiteral("Noise trend (dB)"));
}

}  // namespace tessaro
