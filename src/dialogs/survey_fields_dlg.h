#pragma once

#include <map>
#include <vector>

#include <QDialog>

#include "archive/archive_types.h"
#include "report/survey_form.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

class Prompter;

// Survey Fields: what a survey report says of where, by whom and with what a recording was
// made, asked before the report is printed or saved. The values and their rules are the
// SurveyForm of report/survey_form, which this window only shows and reads: while the user
// types, a line under the fields says what a number field does not accept and the calibration
// drift follows both levels; OK (the button or Enter) refuses a form CheckSurveyForm refuses,
// with a message and the focus on the field.
// The Archive view's Edit uses it too, over one or several archived recordings: no title or
// exposure time, a field the recordings differ in starts empty with "(several values)", and
// only the fields the user typed in are taken, so a stored text that is not UTF-8 (or holds
// what a line edit cannot show) survives an edit of another field byte for byte.
class CSurveyFieldsDlg : public QDialog {
    Q_OBJECT

public:
    // `exposureUsed`: the workplace template, which asks for the exposure time.
    CSurveyFieldsDlg(const SurveyForm& form, bool exposureUsed, Prompter& prompter,
                     QWidget* parent = nullptr);
    // Edit in the Archive view: the survey fields of `recordings` (at least one).
    CSurveyFieldsDlg(const std::vector<archive::RecordingInfo>& recordings, Prompter& prompter,
                     QWidget* parent = nullptr);
    ~CSurveyFieldsDlg() override;

    // The archive's change, once accepted: the fields typed in only (empty: none).
    [[nodiscard]] const archive::SurveyEdit& Edit() const { return edit_; }

    // The values the controls hold now.
    [[nodiscard]] SurveyForm Form() const;
    // The control of a field (the exposure time's only when it is used).
    [[nodiscard]] QWidget* Field(SurveyField field) const;
    // The calibration drift as the levels typed give it, and the line about a refused number.
    [[nodiscard]] QLabel* Drift() const { return drift_; }
    [[nodiscard]] QLabel* Problem() const { return problem_; }
    // A line above the fields, for where the values go (hidden when empty).
    void SetNote(const QString& text);
    // The survey fields are kept elsewhere (the archive) and shown only; the title and the
    // exposure time stay open. `note` says where they are changed.
    void KeepSurveyFields(const QString& note);

public slots:
    // OK: closes once the form passes its checks; otherwise says what is wrong and stays open.
    void done(int result) override;

private:
    QLineEdit* AddLine(SurveyField field, const std::string& text);
    void FieldEdited();
    // The form as OK checks it: without the fields only shown.
    [[nodiscard]] SurveyForm CheckedForm() const;

    Prompter& prompter_;
    bool exposureUsed_;
    [[nodiscard]] bool Typed(SurveyField field) const;
    [[nodiscard]] archive::SurveyEdit TypedEdit() const;

    bool kept_ = false;      // the survey fields are shown only
    bool archived_ = false;  // editing archived recordings: only what is typed counts
    archive::SurveyEdit edit_;
    std::map<SurveyField, QWidget*> fields_;
    QPlainTextEdit* note_ = nullptr;
    QLabel* intro_ = nullptr;
    QLabel* drift_ = nullptr;
    QLabel* problem_ = nullptr;
    QFormLayout* form_ = nullptr;
};

}  // namespace tessaro
