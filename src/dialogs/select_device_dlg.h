#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace tessaro {

class FormUnits;

// The Select Device dialog: the product strings of the attached meters in a drop-down list,
// the last one preselected. `selected` is the chosen position once the dialog ends with OK,
// -1 before.
class CSelectDialog : public QDialog {
    Q_OBJECT

public:
    // Control ids of the form, kept as the controls' object names.
    static constexpr int kDeviceList = 1023;

    explicit CSelectDialog(const QStringList& names, QWidget* parent = nullptr);
    ~CSelectDialog() override;

    // Runs the dialog modally on `names`; the chosen position, or -1 when cancelled or empty.
    [[nodiscard]] static int Choose(const QStringList& names, QWidget* parent);

    // Places the controls from the form's dialog units.
    void LayOut(const FormUnits& units);

    [[nodiscard]] QComboBox* DeviceList() const { return list_; }
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

    QStringList names;
    int selected = -1;

    void accept() override;

private:
    QLabel* label_ = nullptr;
    QComboBox* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace tessaro
