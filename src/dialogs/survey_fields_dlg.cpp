/*
 * Builds a form of survey fields, keeps a drift line and a problem line current while the user
 * types, and lets OK through only once the form passes CheckSurveyForm. The controls hold the
 * values: Form() reads them out, CheckedForm() blanks the levels that are not the user's to
 * correct, and FieldEdited() and done() both judge that result, so the live line and the refusal
 * at OK agree. The second constructor delegates to the first and then fills in what the archived
 * recordings have in common. In that mode Qt's modified flags, read through Typed(), decide which
 * fields go into edit_, so filling by code must leave them clear.
 */
#include "dialogs/survey_fields_dlg.h"

#include <cmath>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "report/survey_summary.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// The length is passed along, so a view needs no terminating NUL and an embedded one is kept.
// Bytes that are not valid UTF-8 turn into replacement characters, so Q() followed by S() does not
// always give back the stored bytes.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) {
    return text.toStdString();
}

// A warning line: red, so it reads as one without a box that interrupts the typing.
void Warn(QLabel* label, bool warn) {
    // An empty style sheet takes the red away again and returns the label to its inherited colour.
    label->setStyleSheet(warn ? QStringLiteral("color: #c00000;") : QString());
}

// A stored text on one line: control characters (line breaks, NULs) as spaces.
QString OneLine(const std::string& bytes) {
    QString text = Q(bytes);
    for (QChar& c : text) {
        if (c.isNonCharacter() || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

QString LevelText(std::optional<double> value) {
    // A missing, infinite or NaN level gives an empty field instead of a text such as "nan".
    if (!value || !std::isfinite(*value))
        return {};
    // One decimal is for display only: a stored 93.96 shows as "94.0", and because the filled
    // field does not count as typed, OK leaves the 93.96 as it is.
    return QString::number(*value, 'f', 1);
}

// What a field of several recordings starts with: their common value, or none when they
// differ (`several` then).
template <typename Get>
auto CommonOf(const std::vector<archive::RecordingInfo>& recordings, Get get) {
    // `recordings` must not be empty, since front() is read before the loop starts.
    struct {
        decltype(get(recordings.front())) value;
        bool several = false;
    } common{get(recordings.front())};
    for (const archive::RecordingInfo& info : recordings) {
        // Stored values are compared, not the texts shown: levels of 94.01 and 94.04 would both
        // read "94.0" but still count as several. The first difference settles the result, so the
        // loop stops there.
        if (!(get(info) == common.value)) {
            common.value = {};
            common.several = true;
            break;
        }
    }
    return common;
}

}  // namespace

// Rows appear in the order they are added here. The labels FieldEdited() writes to are created
// after the first line edits, so nothing may change a field's text before drift_ and problem_
// exist.
CSurveyFieldsDlg::CSurveyFieldsDlg(const SurveyForm& form, bool exposureUsed, Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      prompter_(prompter),
      exposureUsed_(exposureUsed) {
    setWindowTitle(QStringLiteral("Survey Fields"));
    setAccessibleName(windowTitle());
    auto* outer = new QVBoxLayout(this);

    intro_ = new QLabel(this);
    intro_->setWordWrap(true);
    intro_->setAccessibleDescription(QStringLiteral("Note"));
    intro_->hide();
    outer->addWidget(intro_);

    form_ = new QFormLayout;
    // Rows side by side, never wrapped: the dialog has to fit a 640 x 480 screen (or 1280 x 900
    // at 200 %) with its window frame.
    form_->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    outer->addLayout(form_);

    AddLine(SurveyField::Title, form.title)
        ->setPlaceholderText(QStringLiteral("the recording's test name"));
    AddLine(SurveyField::Site, form.site);
    AddLine(SurveyField::Position, form.position);
    AddLine(SurveyField::Operator, form.operatorName);
    AddLine(SurveyField::Weather, form.weather);

    note_ = new QPlainTextEdit(Q(form.note), this);
    note_->setTabChangesFocus(true);  // Tab moves on, as in every other field
    // Three text lines plus 12 pixels for the frame and margins: with a line spacing of 17 that
    // makes 63 pixels.
    note_->setFixedHeight(QFontMetrics(note_->font()).lineSpacing() * 3 + 12);
    auto* noteCaption = new QLabel(Q(SurveyFieldCaption(SurveyField::Note)), this);
    noteCaption->setBuddy(note_);
    // A multi-line field takes no name from its buddy on every platform: give it the caption.
    note_->setAccessibleName(noteCaption->text().remove(QLatin1Char('&')));
    form_->addRow(noteCaption, note_);
    fields_[SurveyField::Note] = note_;

    AddLine(SurveyField::CalBefore, form.calBefore);
    AddLine(SurveyField::CalAfter, form.calAfter);
    auto* driftCaption = new QLabel(QStringLiteral("Calibration Drift:"), this);
    drift_ = new QLabel(this);
    drift_->setWordWrap(true);
    // Wrapped lines are not in a window's minimum height: room for two is.
    const int twoLines = QFontMetrics(drift_->font()).lineSpacing() * 2;
    drift_->setMinimumHeight(twoLines);
    drift_->setAccessibleDescription(QStringLiteral("Calibration drift"));
    driftCaption->setBuddy(drift_);
    form_->addRow(driftCaption, drift_);
    // Without this row the field has no entry in fields_: Field() then returns null and Form()
    // gives an empty exposure.
    if (exposureUsed_) {
        AddLine(SurveyField::Exposure, form.exposure)
            ->setPlaceholderText(QStringLiteral("the recording's duration"));
    }

    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setMinimumHeight(twoLines);
    problem_->setAccessibleDescription(QStringLiteral("Problem"));
    Warn(problem_, true);
    problem_->hide();
    outer->addWidget(problem_);
    // The stretch takes up spare height, so enlarging the dialog keeps the buttons at the bottom
    // edge.
    outer->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* b : buttons->buttons())
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    // QDialog::accept() calls the virtual done(), so the override below gets to check the form
    // before anything closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    // Wide enough for a site name without scrolling, within a 640-pixel screen.
    setMinimumWidth(std::min(QFontMetrics(font()).averageCharWidth() * 64, 600));
    // The texts passed in were set before any signal was connected, so the drift and problem lines
    // need this first run.
    FieldEdited();
}

// Delegates with an empty form and no exposure row, then fills the finished controls from the
// recordings.
CSurveyFieldsDlg::CSurveyFieldsDlg(const std::vector<archive::RecordingInfo>& recordings,
                                   Prompter& prompter, QWidget* parent)
    : CSurveyFieldsDlg(SurveyForm{}, false, prompter, parent) {
    // Set before the first setText below: each change of text runs FieldEdited(), and
    // CheckedForm() must already know that untyped levels are not to be judged.
    archived_ = true;
    setWindowTitle(
        recordings.size() == 1
            ? QStringLiteral("Survey Fields - %1").arg(OneLine(recordings.front().testName))
            : QStringLiteral("Survey Fields of %1 Recordings").arg(recordings.size()));
    setAccessibleName(windowTitle());
    // Hides the caption together with its field. The control stays in fields_, so Field() still
    // finds it.
    form_->setRowVisible(Field(SurveyField::Title), false);
    // CommonOf() needs at least one recording; without any, the fields stay blank.
    if (recordings.empty())
        return;
    const QString several = QStringLiteral("(several values)");
    // Where the recordings differ, CommonOf() gives an empty value, so the field is blank and the
    // placeholder shows. Left untouched, it changes none of them.
    const auto text = [&](SurveyField field, auto get) {
        const auto common = CommonOf(recordings, get);
        auto* edit = qobject_cast<QLineEdit*>(Field(field));
        edit->setText(Q(common.value));  // not typed: isModified stays false
        edit->setCursorPosition(0);
        if (common.several)
            edit->setPlaceholderText(several);
    };
    text(SurveyField::Site, [](const archive::RecordingInfo& i) { return i.survey.site; });
    text(SurveyField::Position, [](const archive::RecordingInfo& i) { return i.survey.position; });
    text(SurveyField::Operator,
         [](const archive::RecordingInfo& i) { return i.survey.operatorName; });
    text(SurveyField::Weather, [](const archive::RecordingInfo& i) { return i.survey.weather; });
    const auto level = [&](SurveyField field, auto get) {
        const auto common = CommonOf(recordings, get);
        auto* edit = qobject_cast<QLineEdit*>(Field(field));
        edit->setText(LevelText(common.value));
        if (common.several)
            edit->setPlaceholderText(several);
    };
    level(SurveyField::CalBefore,
          [](const archive::RecordingInfo& i) { return i.survey.calBefore; });
    level(SurveyField::CalAfter, [](const archive::RecordingInfo& i) { return i.survey.calAfter; });
    const auto note =
        CommonOf(recordings, [](const archive::RecordingInfo& i) { return i.survey.note; });
    note_->setPlainText(Q(note.value));
    // Typed() reads this flag for the note. Were it left set, OK would take the filled-in note as
    // typed, and where the notes differ that would be an empty one.
    note_->document()->setModified(false);
    if (note.several)
        note_->setPlaceholderText(several);
    // setText signals only when the text really changes, so this run brings both lines up to date
    // whatever was filled in.
    FieldEdited();
}

CSurveyFieldsDlg::~CSurveyFieldsDlg() = default;

// Goes by the modified flag, not by comparing texts: typing a character and deleting it again
// still counts as typed. That is how a user can clear a field that showed "(several values)". A
// field without a control is not typed.
bool CSurveyFieldsDlg::Typed(SurveyField field) const {
    if (field == SurveyField::Note)
        return note_->document()->isModified();
    const auto* edit = qobject_cast<const QLineEdit*>(Field(field));
    return edit != nullptr && edit->isModified();
}

// Call only after CheckSurveyForm has accepted CheckedForm(), as done() does. An entry left unset
// means the field was not touched, whereas a typed field that is now empty is passed on as an
// empty text.
archive::SurveyEdit CSurveyFieldsDlg::TypedEdit() const {
    const SurveyForm form = Form();
    archive::SurveyEdit edit;
    const auto text = [this](SurveyField field, const std::string& value,
                             std::optional<std::string>& out) {
        if (Typed(field))
            out = value;
    };
    text(SurveyField::Site, form.site, edit.site);
    text(SurveyField::Position, form.position, edit.position);
    text(SurveyField::Operator, form.operatorName, edit.operatorName);
    text(SurveyField::Weather, form.weather, edit.weather);
    text(SurveyField::Note, form.note, edit.note);
    // The checks passed: a typed level is a value or empty (cleared).
    if (Typed(SurveyField::CalBefore))
        edit.calBefore = ParseCalibrationLevel(form.calBefore).value;
    if (Typed(SurveyField::CalAfter))
        edit.calAfter = ParseCalibrationLevel(form.calAfter).value;
    return edit;
}

QLineEdit* CSurveyFieldsDlg::AddLine(SurveyField field, const std::string& text) {
    auto* edit = new QLineEdit(Q(text), this);
    edit->setCursorPosition(0);  // a long site name shows its start
    auto* caption = new QLabel(Q(SurveyFieldCaption(field)), this);
    caption->setBuddy(edit);
    form_->addRow(caption, edit);
    fields_[field] = edit;
    // Connected after the initial text is in, so building the form does not trigger FieldEdited()
    // early. textChanged, unlike textEdited, also fires for changes made by code.
    connect(edit, &QLineEdit::textChanged, this, &CSurveyFieldsDlg::FieldEdited);
    return edit;
}

QWidget* CSurveyFieldsDlg::Field(SurveyField field) const {
    // find() rather than operator[], which would insert a null entry for a field without a control
    // and cannot be used in a const method.
    const auto it = fields_.find(field);
    return it == fields_.end() ? nullptr : it->second;
}

SurveyForm CSurveyFieldsDlg::Form() const {
    auto line = [this](SurveyField field) {
        const auto* edit = qobject_cast<const QLineEdit*>(Field(field));
        return edit ? S(edit->text()) : std::string();
    };
    SurveyForm form;
    form.title = line(SurveyField::Title);
    form.site = line(SurveyField::Site);
    form.position = line(SurveyField::Position);
    form.operatorName = line(SurveyField::Operator);
    form.weather = line(SurveyField::Weather);
    form.note = S(note_->toPlainText());
    form.calBefore = line(SurveyField::CalBefore);
    form.calAfter = line(SurveyField::CalAfter);
    form.exposure = line(SurveyField::Exposure);
    return form;
}

void CSurveyFieldsDlg::SetNote(const QString& text) {
    intro_->setText(text);
    intro_->setVisible(!text.isEmpty());
    // Reserves two lines, because a wrapped label's height is not part of the window's minimum; an
    // empty note gives the room back.
    intro_->setMinimumHeight(text.isEmpty() ? 0 : QFontMetrics(intro_->font()).lineSpacing() * 2);
}

SurveyForm CSurveyFieldsDlg::CheckedForm() const {
    // Works on a copy, so blanking a level here leaves the control and the drift shown for it as
    // they are.
    SurveyForm form = Form();
    if (kept_) {
        // Shown only: what the archive holds is not this dialog's to refuse.
        form.calBefore.clear();
        form.calAfter.clear();
    }
    if (archived_) {
        // What the archive holds is not refused either; only a level typed in is taken.
        if (!Typed(SurveyField::CalBefore))
            form.calBefore.clear();
        if (!Typed(SurveyField::CalAfter))
            form.calAfter.clear();
    }
    return form;
}

void CSurveyFieldsDlg::KeepSurveyFields(const QString& note) {
    for (const auto& [field, widget] : fields_) {
        if (field == SurveyField::Title || field == SurveyField::Exposure)
            continue;
        // Read-only rather than disabled, so the text can still be selected and copied.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setReadOnly(true);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
            text->setReadOnly(true);
        // Shown on the dialog's ground, so they do not look like fields to type into.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        widget->setPalette(palette);
    }
    // Must be set before FieldEdited() runs below, so that a complaint about a level that can no
    // longer be edited disappears.
    kept_ = true;
    SetNote(note);
    FieldEdited();
}

// While typing: no box (a level passes through texts like "9" and "94," on its way), only the
// drift and a line about the first number that is not accepted.
void CSurveyFieldsDlg::FieldEdited() {
    const SurveyForm form = Form();
    const SurveyNumber before = ParseCalibrationLevel(form.calBefore);
    const SurveyNumber after = ParseCalibrationLevel(form.calAfter);
    const CalibrationCheck check = CheckCalibration(before.value, after.value);
    drift_->setText(Q(check.text));
    Warn(drift_, check.verdict == CalibrationCheck::Verdict::Warning ||
                     check.verdict == CalibrationCheck::Verdict::Exceeded);
    // The drift above comes from all levels shown, through Form(); the problem line uses
    // CheckedForm() and so covers only what the user can put right here.
    const std::optional<SurveyFormError> error = CheckSurveyForm(CheckedForm(), exposureUsed_);
    problem_->setText(error ? Q(error->message) : QString());
    problem_->setVisible(error.has_value());
}

// Every way to OK (the button, Enter, accept() from code) ends here.
void CSurveyFieldsDlg::done(int result) {
    // Cancel and closing the window skip the checks and leave edit_ untouched.
    if (result == QDialog::Accepted) {
        if (const auto error = CheckSurveyForm(CheckedForm(), exposureUsed_)) {
            prompter_.Information(Q(error->message));
            if (QWidget* field = Field(error->field))
                field->setFocus();
            // Returning without calling QDialog::done() is what keeps the dialog open.
            return;
        }
        // Filled before QDialog::done(), which emits accepted() and finished(), so a handler of
        // those signals can already read Edit().
        if (archived_)
            edit_ = TypedEdit();
    }
    QDialog::done(result);
}

}  // namespace tessaro
