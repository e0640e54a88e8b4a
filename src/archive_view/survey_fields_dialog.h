#pragma once

#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "archive/archive_types.h"

class QFormLayout;
class QLineEdit;
class QPlainTextEdit;

namespace tessaro {

class Prompter;

// Edit in the Archive view: the survey fields of one recording, or of several at once. A field
// the recordings differ in starts empty ("several values"); only the fields the user changes
// are written, so a text that is not valid UTF-8 survives an edit of another field unchanged.
class SurveyFieldsDialog final : public QDialog {
    Q_OBJECT

public:
    SurveyFieldsDialog(const std::vector<archive::RecordingInfo>& recordings, Prompter& prompter,
                       QWidget* parent = nullptr);

    // The changes, once accepted (empty when nothing changed).
    [[nodiscard]] const archive::SurveyEdit& Edit() const { return edit_; }

    [[nodiscard]] QLineEdit* SiteField() const { return site_; }
    [[nodiscard]] QLineEdit* PositionField() const { return position_; }
    [[nodiscard]] QLineEdit* OperatorField() const { return operator_; }
    [[nodiscard]] QLineEdit* WeatherField() const { return weather_; }
    [[nodiscard]] QPlainTextEdit* NoteField() const { return note_; }
    [[nodiscard]] QLineEdit* CalBeforeField() const { return calBefore_; }
    [[nodiscard]] QLineEdit* CalAfterField() const { return calAfter_; }

    // Checks the calibration values and takes the changes; stays open on a wrong value.
    void accept() override;

private:
    struct Start {
        QString text;
        bool several = false;
    };

    QLineEdit* AddLine(QFormLayout* form, const QString& label, const Start& start);
    // The calibration field's change; false (after saying why) when its text is not a value.
    bool TakeCalibration(QLineEdit* field, const QString& label,
                         std::optional<std::optional<double>>& out);

    Prompter& prompter_;
    archive::SurveyEdit edit_;
    QLineEdit* site_ = nullptr;
    QLineEdit* position_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QLineEdit* weather_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLineEdit* calBefore_ = nullptr;
    QLineEdit* calAfter_ = nullptr;
};

}  // namespace tessaro
