#pragma once

#include <array>

#include <QFont>
#include <QRect>

#include "record_view/record_view_model.h"
#include "widgets/form_units.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTableView;
class QWidget;

namespace tessaro {

class CMyListCtrl;
class CTrendWave;
class SpinButtons;

// The Record view's form: every control of its dialog-unit table, at the table's positions.
// The controls left of the panes stand on a side panel that scrolls when the view is lower
// than they need; the panes are children of the view, start where the table puts them and are
// moved by the view afterwards. While the side panel is not scrolled its coordinates are the
// view's.
struct DataViewForm {
    static constexpr int kWidthUnits = 415;
    static constexpr int kHeightUnits = 330;

    // Creates the controls on `view`, in the table's order (later ones stack above earlier
    // ones, so the group boxes stay underneath).
    explicit DataViewForm(QWidget* view);

    QFont font;  // the form's font
    FormUnits units;

    // The side panel and the page on it that holds the Browse, List & Trend and Trend groups.
    QScrollArea* sidePanel = nullptr;
    QWidget* sidePage = nullptr;

    // Browse group.
    QGroupBox* browseGroup = nullptr;
    QRadioButton* allRadio = nullptr;     // 1038
    QRadioButton* daysRadio = nullptr;    // 1235
    QLineEdit* daysEdit = nullptr;        // 1041
    SpinButtons* daysSpin = nullptr;      // 1040
    QRadioButton* monthsRadio = nullptr;  // 1236
    QLineEdit* monthsEdit = nullptr;      // 1042
    SpinButtons* monthsSpin = nullptr;    // 1043
    QRadioButton* rangeRadio = nullptr;   // 1034
    QDateEdit* fromDate = nullptr;        // 1213
    QDateEdit* toDate = nullptr;          // 1015
    QPushButton* browseButton = nullptr;  // 1011
    QButtonGroup* browseChoice = nullptr;

    // List & Trend group.
    QGroupBox* listTrendGroup = nullptr;
    QRadioButton* horizontalRadio = nullptr;  // 1044
    QRadioButton* verticalRadio = nullptr;    // 1045
    QCheckBox* listCheck = nullptr;           // 1049
    QCheckBox* trendCheck = nullptr;          // 1050
    QButtonGroup* arrangementGroup = nullptr;

    // Trend group.
    QGroupBox* trendGroup = nullptr;
    QComboBox* xZoomCombo = nullptr;                     // 1027
    QComboBox* yZoomCombo = nullptr;                     // 1028
    QCheckBox* nodeTagCheck = nullptr;                   // 1029
    QFrame* legendFrame = nullptr;                       // 1051
    std::array<QCheckBox*, kCurveChecks> curveChecks{};  // 1071 ... 1078

    // Where the panes begin: the hidden placeholder 1220, in view coordinates, while the side
    // panel does not scroll.
    QRect placeholder;

    // The panes.
    QTableView* recordList = nullptr;  // 1000
    // Over the record list's rows: why it has none, while a recording has no sample to show.
    QLabel* recordListNote = nullptr;
    CMyListCtrl* paramList = nullptr;  // 1002
    // The statistics of the rows shown, beside the parameter list (no control of the table).
    CMyListCtrl* statisticsList = nullptr;
    // Where the lists cannot all show their columns whole, they take turns under these tabs
    // (Records, Parameters, Statistics), in that order; hidden otherwise.
    QTabBar* listTabs = nullptr;
    CTrendWave* chart = nullptr;  // 1001
};

}  // namespace tessaro
