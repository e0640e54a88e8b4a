/*
 * Asks the user to pick one entry from a list of names and hands back its position rather than its
 * text. Choose builds the dialog on the stack, runs it modally and reads `selected` before it is
 * destroyed. The constructor creates the controls before LayOut places them.
 */
#include "dialogs/select_device_dlg.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "widgets/form_units.h"

namespace tessaro {

namespace {

// Form 129 in dialog units: left, top, width, height.
struct FormRow {
    int x, y, cx, cy;
};
// The list and Cancel both end at 179 units (36 + 143 and 129 + 50), leaving 7 of the 186 on the
// right, the same margin as left of the label.
constexpr int kFormWidth = 186;
constexpr int kFormHeight = 56;
constexpr FormRow kLabelRow{7, 11, 27, 8};
constexpr FormRow kListRow{36, 9, 143, 12};
constexpr FormRow kOkRow{75, 35, 50, 14};
constexpr FormRow kCancelRow{129, 35, 50, 14};
// How far the list drops down, in rows.
constexpr int kDropRows = 8;

}  // namespace

CSelectDialog::CSelectDialog(const QStringList& deviceNames, QWidget* parent)
    : QDialog(parent), names(deviceNames) {
    setWindowTitle(QStringLiteral("Select Device"));
    setAccessibleName(windowTitle());
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    // Set before the controls exist and before LayOut, which takes both its units and the list's
    // size hint from the font.
    setFont(FormUnits::DefaultFormFont());

    label_ = new QLabel(QStringLiteral("Device:"), this);
    label_->setAccessibleName(label_->text());

    list_ = new QComboBox(this);
    list_->setObjectName(QString::number(kDeviceList));
    list_->setAccessibleName(label_->text());
    list_->setMaxVisibleItems(kDropRows);
    label_->setBuddy(list_);
    // The names in discovery order, the last one chosen: it is usually the meter plugged in
    // most recently.
    list_->addItems(names);
    // Without names this is index -1, which leaves nothing chosen.
    list_->setCurrentIndex(static_cast<int>(names.size()) - 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setAccessibleName(ok_->text());
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    cancel_->setAccessibleName(cancel_->text());
    connect(ok_, &QPushButton::clicked, this, &CSelectDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &CSelectDialog::reject);

    LayOut(FormUnits(font()));
    list_->setFocus();
}

CSelectDialog::~CSelectDialog() = default;

void CSelectDialog::LayOut(const FormUnits& units) {
    auto place = [&units](QWidget* widget, const FormRow& row) {
        widget->setGeometry(units.Rect(row.x, row.y, row.cx, row.cy));
    };
    place(label_, kLabelRow);
    place(list_, kListRow);
    // A drop-down list is as tall as its font needs; keep it centred on its row.
    const QRect row = units.Rect(kListRow.x, kListRow.y, kListRow.cx, kListRow.cy);
    // With a row at y 20, 20 pixels high, and a hint of 24, the centre is 29 and the list starts
    // at 29 - 12 = 17.
    const int height = std::max(row.height(), list_->sizeHint().height());
    list_->setGeometry(row.x(), row.center().y() - height / 2, row.width(), height);
    place(ok_, kOkRow);
    place(cancel_, kCancelRow);
    setFixedSize(units.X(kFormWidth), units.Y(kFormHeight));
}

void CSelectDialog::accept() {
    // Cancelling skips this, so `selected` stays as it was.
    selected = list_->currentIndex();
    QDialog::accept();
}

int CSelectDialog::Choose(const QStringList& deviceNames, QWidget* parent) {
    if (deviceNames.isEmpty())
        return -1;
    CSelectDialog dialog(deviceNames, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Items keep the order of `deviceNames`, so this indexes the caller's list even when two names
    // are equal.
    return dialog.selected;
}

}  // namespace tessaro
