#include "dialogs/set_param_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/set_param_layout.h"
#include "model/meter_profile.h"
#include "render/qt_text.h"
#include "widgets/form_units.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

using namespace set_param_form;  // the form's rows and their kinds

std::u16string U(const QString& text) {
    return text.toStdU16String();
}

QString StripMnemonic(const char* text) {
    return QString::fromUtf8(text).remove(QLatin1Char('&'));
}

}  // namespace

CSetParamDlg::CSetParamDlg(std::int32_t deviceType, std::uint16_t clockAux, Prompter& prompter,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      deviceType_(deviceType),
      clockAux_(clockAux),
      prompter_(prompter),
      units_(FormUnits::SansSerifFormFont()),
      clock_([] { return std::time(nullptr); }) {
    setWindowTitle(QStringLiteral("Set Parameters"));
    setAccessibleName(windowTitle());
    setFont(FormUnits::SansSerifFormFont());
    units_ = FormUnits(font());
    setFixedSize(units_.X(kFormWidth), units_.Y(kFormHeight));
    CreateControls();
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, &CSetParamDlg::TickClock);
}

CSetParamDlg::~CSetParamDlg() = default;

void CSetParamDlg::CreateControls() {
    const unsigned model = ShownFor(MeterProfileOf(deviceType_));
    QButtonGroup* group = nullptr;
    int previousKind = -1;
    // A caption right before a field names it (its buddy): screen readers on some platforms
    // take a drop-down's name from its current text otherwise.
    QLabel* caption = nullptr;
    for (const FormRow& row : Rows()) {
        if ((row.shown & model) == 0)
            continue;
        QWidget* control = nullptr;
        const QString text = QString::fromUtf8(row.text);
        QRect geometry = units_.Rect(row.x, row.y, row.cx, row.cy);
        switch (row.kind) {
            case Kind::Frame:
                control = NewGroupFrame(this);
                break;
            case Kind::Label:
            case Kind::RightLabel:
            case Kind::CentredText: {
                auto* label = new QLabel(text, this);
                const Qt::Alignment across = row.kind == Kind::Label        ? Qt::AlignLeft
                                             : row.kind == Kind::RightLabel ? Qt::AlignRight
                                                                            : Qt::AlignHCenter;
                label->setAlignment(across | Qt::AlignTop);
                // No background of its own: nothing crosses a frame, and a patch of another
                // shade would show under a style whose dialogs are not plain.
                // A label is heard as the text it shows, whatever it changes to (the duration,
                // the unit of the limits); a role word goes into its description.
                if (*row.name != '\0')
                    label->setAccessibleDescription(QString::fromUtf8(row.name));
                control = label;
                break;
            }
            case Kind::Edit:
            case Kind::ReadOnlyEdit: {
                auto* edit = new QLineEdit(this);
                if (row.kind == Kind::ReadOnlyEdit) {
                    edit->setReadOnly(true);
                    QPalette palette = edit->palette();
                    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
                    edit->setPalette(palette);
                }
                control = edit;
                break;
            }
            case Kind::ComboEdit:
            case Kind::ComboList: {
                auto* combo = new QComboBox(this);
                combo->setEditable(row.kind == Kind::ComboEdit);
                geometry.setHeight(units_.Y(kEditHeight));
                control = combo;
                break;
            }
            case Kind::Radio: {
                auto* radio = new QRadioButton(text, this);
                // Radios side by side form one group; a new group starts after anything else.
                if (previousKind != static_cast<int>(Kind::Radio))
                    group = new QButtonGroup(this);
                group->addButton(radio);
                control = radio;
                break;
            }
            case Kind::Button:
            case Kind::DefaultButton: {
                auto* button = new QPushButton(text, this);
                button->setAutoDefault(false);
                button->setDefault(row.kind == Kind::DefaultButton);
                control = button;
                break;
            }
        }
        previousKind = static_cast<int>(row.kind);
        const bool field = row.kind == Kind::Edit || row.kind == Kind::ReadOnlyEdit ||
                           row.kind == Kind::ComboEdit || row.kind == Kind::ComboList;
        if (field && caption != nullptr)
            caption->setBuddy(control);
        caption = (row.kind == Kind::Label && row.id == 0) || row.kind == Kind::RightLabel
                      ? static_cast<QLabel*>(control)
                      : nullptr;
        // The unit list has no caption of its own: its role goes into its description.
        if (row.kind == Kind::ComboList)
            control->setAccessibleDescription(QString::fromUtf8(row.name));
        control->setGeometry(geometry);
        if (qobject_cast<QLabel*>(control) == nullptr) {
            control->setAccessibleName(*row.name != '\0' ? QString::fromUtf8(row.name)
                                                         : StripMnemonic(row.text));
        }
        if (row.id != 0)
            controls_[row.id] = control;
    }

    totalRecords_ = static_cast<QComboBox*>(Control(kIdTotalRecords));
    intervalUnit_ = static_cast<QComboBox*>(Control(kIdIntervalUnit));
    totalRecords_->setMaxVisibleItems(11);
    // A typed number stays a text: it is not added to the choices (the last one is the most).
    // A typed number is not completed to a choice either: "21" must not become "21000".
    totalRecords_->setInsertPolicy(QComboBox::NoInsert);
    totalRecords_->setCompleter(nullptr);
    for (std::u16string_view unit : IntervalUnitChoices())
        intervalUnit_->addItem(ToQString(unit));
    Edit(kIdSerial)->setMaxLength(static_cast<int>(MeterParam::kSerialNumberSize));
    Edit(kIdTestName)->setMaxLength(static_cast<int>(MeterParam::kTestNameUnits));

    connect(Edit(kIdInterval), &QLineEdit::textChanged, this, [this] { CheckInterval(); });
    // Typing into the Total Records box; a choice from its list only recomputes the duration.
    connect(totalRecords_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { CheckTotalRecords(); });
    connect(totalRecords_, &QComboBox::activated, this, [this] { UpdateDuration(true); });
    connect(intervalUnit_, &QComboBox::activated, this, [this] { UpdateDuration(false); });
    if (ShowsLux()) {
        connect(Edit(kIdLuxAlarmLow), &QLineEdit::textChanged, this,
                [this] { CheckAlarmRange(kIdLuxAlarmLow); });
        connect(Edit(kIdLuxAlarmHigh), &QLineEdit::textChanged, this,
                [this] { CheckAlarmRange(kIdLuxAlarmHigh); });
        // The radio turned on changes the unit, however it is turned on (mouse, keyboard,
        // accessibility); the one turned off with it has nothing to do.
        for (const int id : {kIdLuxRadio, kIdFcRadio}) {
            connect(Radio(id), &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    UnitClicked();
            });
        }
    }
    // The order of the limits is told in a note rather than a message box: on the way to the
    // right values the limits often pass through the wrong order, and OK refuses it anyway.
    for (const int id : {kIdLuxAlarmLow, kIdLuxAlarmHigh, kIdNoiseLow, kIdNoiseHigh}) {
        if (QLineEdit* edit = Edit(id))
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateAlarmOrderNote(); });
    }
    if (QLabel* note = Label(kIdAlarmOrderNote)) {
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
        note->setPalette(palette);
    }
    connect(static_cast<QPushButton*>(Control(kIdDefault)), &QPushButton::clicked, this,
            &CSetParamDlg::ApplyDefaultsClicked);
    connect(static_cast<QPushButton*>(Control(kIdOk)), &QPushButton::clicked, this,
            &CSetParamDlg::accept);
    connect(static_cast<QPushButton*>(Control(kIdCancel)), &QPushButton::clicked, this,
            &CSetParamDlg::reject);
}

bool CSetParamDlg::ShowsLux() const {
    return Measures(deviceType_, MeterQuantity::Illuminance);
}

bool CSetParamDlg::ShowsNoise() const {
    return Measures(deviceType_, MeterQuantity::SoundLevel);
}

QWidget* CSetParamDlg::Control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QLineEdit* CSetParamDlg::Edit(int id) const {
    return qobject_cast<QLineEdit*>(Control(id));
}

QRadioButton* CSetParamDlg::Radio(int id) const {
    return qobject_cast<QRadioButton*>(Control(id));
}

QLabel* CSetParamDlg::Label(int id) const {
    return qobject_cast<QLabel*>(Control(id));
}

void CSetParamDlg::setVisible(bool visible) {
    if (visible)
        InitDialog();
    QDialog::setVisible(visible);
}

void CSetParamDlg::InitDialog() {
    if (initialised_)
        return;
    initialised_ = true;
    totalRecords_->clear();
    for (int choice : TotalRecordsChoices(deviceType_))
        totalRecords_->addItem(QString::number(choice));
    WriteForm(InitialForm(block, deviceType_));
    clockTimer_.start();
}

ParamForm CSetParamDlg::Form() const {
    ParamForm form;
    form.address = U(Edit(kIdAddress)->text());
    form.serial = U(Edit(kIdSerial)->text());
    form.testName = U(Edit(kIdTestName)->text());
    form.totalRecords = U(totalRecords_->currentText());
    form.interval = U(Edit(kIdInterval)->text());
    form.intervalUnit = intervalUnit_->currentIndex();
    form.workLed = workLed_;
    if (ShowsLux()) {
        form.luxUnit = Radio(kIdFcRadio)->isChecked() ? 1 : 0;
        form.alarmLow = U(Edit(kIdLuxAlarmLow)->text());
        form.alarmHigh = U(Edit(kIdLuxAlarmHigh)->text());
    } else if (ShowsNoise()) {
        form.noiseLow = U(Edit(kIdNoiseLow)->text());
        form.noiseHigh = U(Edit(kIdNoiseHigh)->text());
        form.sampleLevel = Radio(kIdSlow)->isChecked() ? 1 : 0;
        form.noiseLevel = Radio(kIdWeightC)->isChecked() ? 1 : 0;
    }
    form.startMode = Radio(kIdImmediately)->isChecked() ? 1 : 0;
    return form;
}

// Fills every control from the form, then runs the checks the filled edits raise, in the order
// the form fills them (the interval, then the light limits), and shows the duration.
void CSetParamDlg::WriteForm(const ParamForm& form) {
    {
        const QSignalBlocker blockInterval(Edit(kIdInterval));
        const QSignalBlocker blockLow(Control(kIdLuxAlarmLow));
        const QSignalBlocker blockHigh(Control(kIdLuxAlarmHigh));
        // The unit comes with the form here: its radios must not run a unit change.
        const QSignalBlocker blockLux(Control(kIdLuxRadio));
        const QSignalBlocker blockFc(Control(kIdFcRadio));
        Edit(kIdAddress)->setText(ToQString(form.address));
        Edit(kIdSerial)->setText(ToQString(form.serial));
        Edit(kIdTestName)->setText(ToQString(form.testName));
        totalRecords_->setCurrentIndex(-1);
        totalRecords_->setEditText(ToQString(form.totalRecords));
        Edit(kIdInterval)->setText(ToQString(form.interval));
        intervalUnit_->setCurrentIndex(form.intervalUnit);
        workLed_ = form.workLed;
        if (ShowsLux()) {
            luxUnit_ = form.luxUnit;
            Radio(form.luxUnit == 0 ? kIdLuxRadio : kIdFcRadio)->setChecked(true);
            Edit(kIdLuxAlarmLow)->setText(ToQString(form.alarmLow));
            Edit(kIdLuxAlarmHigh)->setText(ToQString(form.alarmHigh));
            Label(kIdLuxLowUnit)->setText(ToQString(LuxUnitLabel(luxUnit_)));
            Label(kIdLuxHighUnit)->setText(ToQString(LuxUnitLabel(luxUnit_)));
        } else if (ShowsNoise()) {
            Edit(kIdNoiseLow)->setText(ToQString(form.noiseLow));
            Edit(kIdNoiseHigh)->setText(ToQString(form.noiseHigh));
            Radio(form.sampleLevel == 0 ? kIdFast : kIdSlow)->setChecked(true);
            Radio(form.noiseLevel == 0 ? kIdWeightA : kIdWeightC)->setChecked(true);
        }
        Radio(form.startMode == 0 ? kIdManual : kIdImmediately)->setChecked(true);
    }
    UpdateAlarmOrderNote();
    CheckInterval();
    if (ShowsLux()) {
        CheckAlarmRange(kIdLuxAlarmLow);
        CheckAlarmRange(kIdLuxAlarmHigh);
    }
    UpdateDuration(false);
}

void CSetParamDlg::ApplyDefaultsClicked() {
    WriteForm(ApplyDefaults(block, deviceType_));
}

// A unit radio first reads every value as OK would (the ranges follow in the new unit); a value
// that cannot be read keeps the unit as it was.
void CSetParamDlg::UnitClicked() {
    const ParamForm form = Form();
    if (const auto error = CheckEntries(form, deviceType_)) {
        prompter_.Warning(ToQString(error->message));
        {
            const QSignalBlocker blockLux(Control(kIdLuxRadio));
            const QSignalBlocker blockFc(Control(kIdFcRadio));
            Radio(luxUnit_ == 0 ? kIdLuxRadio : kIdFcRadio)->setChecked(true);
        }
        FocusField(error->field);
        return;
    }
    luxUnit_ = form.luxUnit;
    UpdateUnitLabels();
}

// The limits keep their numbers; only their unit and allowed range change.
void CSetParamDlg::UpdateUnitLabels() {
    Label(kIdLuxLowUnit)->setText(ToQString(LuxUnitLabel(luxUnit_)));
    Label(kIdLuxHighUnit)->setText(ToQString(LuxUnitLabel(luxUnit_)));
    CheckAlarmRange(kIdLuxAlarmLow);
    CheckAlarmRange(kIdLuxAlarmHigh);
}

void CSetParamDlg::CheckAlarmRange(int id) {
    if (auto message = tessaro::CheckAlarmRange(U(Edit(id)->text()), luxUnit_))
        ShowRangeMessage(*message, id);
}

void CSetParamDlg::CheckInterval() {
    if (auto message =
            tessaro::CheckInterval(U(Edit(kIdInterval)->text()), intervalUnit_->currentIndex())) {
        ShowRangeMessage(*message, kIdInterval);
        return;
    }
    UpdateDuration(false);
}

void CSetParamDlg::CheckTotalRecords() {
    if (auto message = tessaro::CheckTotalRecords(U(totalRecords_->currentText()), deviceType_)) {
        ShowRangeMessage(*message, kIdTotalRecords);
        return;
    }
    UpdateDuration(false);
}

void CSetParamDlg::UpdateAlarmOrderNote() {
    const auto error = CheckAlarmOrder(Form(), deviceType_);
    Label(kIdAlarmOrderNote)->setText(error ? ToQString(error->message) : QString());
}

// The message leaves the text as typed; only the focus goes back to the box.
void CSetParamDlg::ShowRangeMessage(const std::u16string& message, int id) {
    prompter_.Information(ToQString(message));
    Control(id)->setFocus();
}

void CSetParamDlg::UpdateDuration(bool fromSelection) {
    const QString records = fromSelection ? totalRecords_->itemText(totalRecords_->currentIndex())
                                          : totalRecords_->currentText();
    Label(kIdDuration)
        ->setText(ToQString(
            DurationText(U(records), U(Edit(kIdInterval)->text()), intervalUnit_->currentIndex())));
}

void CSetParamDlg::TickClock() {
    Edit(kIdCurrentTime)->setText(ToQString(CurrentTimeText(clock_())));
}

void CSetParamDlg::FocusField(ParamField field) {
    int id = 0;
    switch (field) {
        case ParamField::Address:
            id = kIdAddress;
            break;
        case ParamField::Serial:
            id = kIdSerial;
            break;
        case ParamField::TestName:
            id = kIdTestName;
            break;
        case ParamField::TotalRecords:
            id = kIdTotalRecords;
            break;
        case ParamField::Interval:
            id = kIdInterval;
            break;
        case ParamField::AlarmLow:
            id = kIdLuxAlarmLow;
            break;
        case ParamField::AlarmHigh:
            id = kIdLuxAlarmHigh;
            break;
        case ParamField::NoiseLow:
            id = kIdNoiseLow;
            break;
        case ParamField::NoiseHigh:
            id = kIdNoiseHigh;
            break;
    }
    QWidget* control = Control(id);
    if (control == nullptr)
        return;
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Every way to OK (the button, Enter, accept() or done() from code) ends here: the form is taken
// with the same rules as while typing, and a refused value keeps the dialog open on its field.
void CSetParamDlg::done(int result) {
    if (result == QDialog::Accepted) {
        if (const auto error = StoreToBlock(Form(), deviceType_, block, clockAux_)) {
            prompter_.Warning(ToQString(error->message));
            FocusField(error->field);
            return;
        }
    }
    clockTimer_.stop();
    QDialog::done(result);
}

}  // namespace tessaro
