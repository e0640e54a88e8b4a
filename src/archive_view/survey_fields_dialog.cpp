/*
 * Edits the survey fields of one or several recordings at once. The constructor fills each field
 * with the value common to the recordings, or leaves it blank with a "(several values)" hint when
 * they differ. Pressing OK runs accept, which checks the two calibration levels and then gathers
 * only the edited fields into edit_. Fields left alone stay unset there, so differing values are
 * not forced into one by pressing OK. The dialog itself writes nothing to the archive.
 */
#include "archive_view/survey_fields_dialog.h"

#include <functional>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "archive_view/archive_texts.h"
#include "report/survey_form.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

constexpr const char* kSeveral = "(several values)";

QString Decoded(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What a field shows first: the recordings' common value, or nothing when they differ.
template <typename Get>
auto StartOf(const std::vector<archive::RecordingInfo>& recordings, Get get) {
    struct {
        QString text;
        bool several = false;
    } start;
    if (recordings.empty())
        return start;
    start.text = get(recordings.front());
    for (const auto& info : recordings) {
        // One difference settles it: for "Yard", "Yard", "Gate" the third recording clears the
        // text and sets several. Recordings that all have a blank value give an empty text too but
        // leave several false, so the two cases can be told apart.
        if (get(info) != start.text) {
            start.text.clear();
            start.several = true;
            break;
        }
    }
    return start;
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

SurveyFieldsDialog::SurveyFieldsDialog(const std::vector<archive::RecordingInfo>& recordings,
                                       Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setWindowTitle(
        recordings.size() == 1
            ? QStringLiteral("Survey Fields - %1").arg(ArchiveCellText(recordings.front().testName))
            : QStringLiteral("Survey Fields of %1 Recordings").arg(recordings.size()));
    setAccessibleName(windowTitle());
    Start site0, position0, operator0, weather0, note0, before0, after0;
    const auto take = [&](Start& into, auto get) {
        const auto s = StartOf(recordings, get);
        into = Start{s.text, s.several};
    };
    take(site0, [](const auto& i) { return Decoded(i.survey.site); });
    take(position0, [](const auto& i) { return Decoded(i.survey.position); });
    take(operator0, [](const auto& i) { return Decoded(i.survey.operatorName); });
    take(weather0, [](const auto& i) { return Decoded(i.survey.weather); });
    take(note0, [](const auto& i) { return Decoded(i.survey.note); });
    // Levels are compared as formatted text, so two that CalibrationText writes alike count as the
    // same.
    take(before0, [](const auto& i) { return CalibrationText(i.survey.calBefore); });
    take(after0, [](const auto& i) { return CalibrationText(i.survey.calAfter); });

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    site_ = AddLine(form, QStringLiteral("&Site:"), site0);
    position_ = AddLine(form, QStringLiteral("&Position:"), position0);
    operator_ = AddLine(form, QStringLiteral("&Operator:"), operator0);
    weather_ = AddLine(form, QStringLiteral("&Weather:"), weather0);
    calBefore_ = AddLine(form, QStringLiteral("Calibration &Before(dB):"), before0);
    calAfter_ = AddLine(form, QStringLiteral("Calibration &After(dB):"), after0);
    note_ = new QPlainTextEdit(this);
    note_->setPlainText(note0.text);
    // The hint is placeholder text, not content, so it cannot end up in the edit as if it were a
    // note.
    if (note0.several)
        note_->setPlaceholderText(QString::fromLatin1(kSeveral));
    note_->setTabChangesFocus(true);
    auto* noteLabel = new QLabel(QStringLiteral("&Note:"), this);
    noteLabel->setBuddy(note_);
    note_->setAccessibleName(QStringLiteral("Note"));
    form->addRow(noteLabel, note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SurveyFieldsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SurveyFieldsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QLineEdit* SurveyFieldsDialog::AddLine(QFormLayout* form, const QString& label,
                                       const Start& start) {
    auto* field = new QLineEdit(start.text, this);
    if (start.several)
        field->setPlaceholderText(QString::fromLatin1(kSeveral));
    auto* caption = new QLabel(label, this);
    // The & shortcut of a QLabel moves the focus to its buddy; without this line the key would not
    // reach the field.
    caption->setBuddy(field);
    // The label's words without the mnemonic and the colon.
    QString name = label;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    field->setAccessibleName(name);
    form->addRow(caption, field);
    return field;
}

// Returns false only when an edited field does not parse. The outer optional in out tells whether
// the field was edited and the inner one carries the parsed level; an untouched field passes
// without being parsed and leaves out as it was.
bool SurveyFieldsDialog::TakeCalibration(QLineEdit* field, const QString& label,
                                         std::optional<std::optional<double>>& out) {
    // Only what the user typed counts: a field may not hold a stored text exactly as it was.
    if (!field->isModified())
        return true;
    const QString text = field->text();
    const SurveyNumber level = ParseCalibrationLevel(Utf8(text));
    if (!level.ok) {
        // The three texts go in with one arg call, so a sequence such as %1 typed by the user is
        // not taken as a place to fill.
        prompter_.Warning(
            QStringLiteral("%1 expects %2, not '%3'.")
                .arg(label,
                     QString::fromUtf8(kCalibrationExpects.data(),
                                       static_cast<qsizetype>(kCalibrationExpects.size())),
                     text));
        field->setFocus();
        field->selectAll();
        return false;
    }
    out = level.value;
    return true;
}

void SurveyFieldsDialog::accept() {
    archive::SurveyEdit edit;
    // Before is tested first and || stops at a failure, so two bad levels give one warning at a
    // time. Returning here leaves the dialog open and edit_ untouched.
    if (!TakeCalibration(calBefore_, QStringLiteral("Calibration Before(dB)"), edit.calBefore) ||
        !TakeCalibration(calAfter_, QStringLiteral("Calibration After(dB)"), edit.calAfter)) {
        return;
    }
    const auto text = [](QLineEdit* field, std::optional<std::string>& out) {
        // An edited field that is now empty yields an empty string, which is not the same as
        // unset.
        if (field->isModified())
            out = Utf8(field->text());
    };
    text(site_, edit.site);
    text(position_, edit.position);
    text(operator_, edit.operatorName);
    text(weather_, edit.weather);
    if (note_->document()->isModified())
        edit.note = Utf8(note_->toPlainText());
    // Stored before QDialog::accept, which closes the dialog with the Accepted result; edit_ has
    // to be complete by then.
    edit_ = std::move(edit);
    QDialog::accept();
}

}  // namespace tessaro
