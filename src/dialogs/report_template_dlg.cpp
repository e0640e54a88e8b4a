/*
 * Builds the report chooser and turns its controls back into a ReportChoice. The constructor fills
 * one radio per template and the two drop-downs from the initial choice; Choice reads them afresh
 * on demand, so no separate copy of the selection is kept. Each radio's toggle runs
 * TemplateToggled, which goes through Choice to enable or grey the preset row.
 */
#include "dialogs/report_template_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr DayPreset kPresets[] = {DayPreset::Lden, DayPreset::Ldn, DayPreset::Dnl, DayPreset::Cnel};

}  // namespace

CReportTemplateDlg::CReportTemplateDlg(const ReportChoice& initial, bool sound, bool choosePaper,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Report"));
    setAccessibleName(windowTitle());
    auto* outer = new QVBoxLayout(this);

    auto* group = new QGroupBox(QStringLiteral("Template"), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    // An initial template that does not fit the meter is swapped for the meter's default, since
    // its radio is disabled below.
    const ReportTemplate chosen =
        TemplateFits(initial.kind, sound) ? initial.kind : DefaultTemplate(sound, std::nullopt);
    for (const ReportTemplate kind : kReportTemplates) {
        auto* radio = new QRadioButton(Q(ReportTemplateCaption(kind)), group);
        const bool fits = TemplateFits(kind, sound);
        radio->setEnabled(fits);
        if (!fits) {
            radio->setToolTip(sound ? QStringLiteral("For light recordings")
                                    : QStringLiteral("For sound recordings"));
        }
        // Set before the toggled signal is connected: TemplateToggled uses preset_, which is still
        // null in this loop.
        radio->setChecked(kind == chosen);
        buttons->addButton(radio);
        groupLayout->addWidget(radio);
        templates_[kind] = radio;
        connect(radio, &QRadioButton::toggled, this, &CReportTemplateDlg::TemplateToggled);
    }
    outer->addWidget(group);

    auto* form = new QFormLayout;
    preset_ = new QComboBox(this);
    for (const DayPreset p : kPresets) {
        // The enum value travels as item data, so Choice does not depend on the order of the list.
        // The item just added is the last: Dnl comes third, so it is selected with index 3 - 1 =
        // 2.
        preset_->addItem(Q(CompositeName(p)), static_cast<int>(p));
        if (p == initial.preset)
            preset_->setCurrentIndex(preset_->count() - 1);
    }
    presetCaption_ = new QLabel(QStringLiteral("Survey days:"), this);
    presetCaption_->setBuddy(preset_);
    form->addRow(presetCaption_, preset_);

    paper_ = new QComboBox(this);
    paper_->addItem(QStringLiteral("A4"), static_cast<int>(PaperSize::A4));
    paper_->addItem(QStringLiteral("US Letter"), static_cast<int>(PaperSize::Letter));
    paper_->setCurrentIndex(initial.paper == PaperSize::Letter ? 1 : 0);
    auto* paperCaption = new QLabel(QStringLiteral("Paper:"), this);
    paperCaption->setBuddy(paper_);
    form->addRow(paperCaption, paper_);
    // Hidden, the box still holds its selection, and Choice still returns it.
    paper_->setVisible(choosePaper);
    paperCaption->setVisible(choosePaper);
    outer->addLayout(form);
    outer->addStretch(1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* b : box->buttons())
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(box);
    // No toggle has reached the slot so far, so the preset row gets its first state here.
    TemplateToggled();
}

CReportTemplateDlg::~CReportTemplateDlg() = default;

QRadioButton* CReportTemplateDlg::TemplateButton(ReportTemplate kind) const {
    const auto it = templates_.find(kind);
    return it == templates_.end() ? nullptr : it->second;
}

ReportChoice CReportTemplateDlg::Choice() const {
    ReportChoice choice;
    for (const auto& [kind, radio] : templates_) {
        if (radio->isChecked())
            choice.kind = kind;
    }
    choice.preset = static_cast<DayPreset>(preset_->currentData().toInt());
    choice.paper = static_cast<PaperSize>(paper_->currentData().toInt());
    return choice;
}

// Switching templates runs this for the radio turned off and the one turned on; greying the preset
// leaves its selection in place.
void CReportTemplateDlg::TemplateToggled() {
    const bool preset = TemplateUsesPreset(Choice().kind);
    preset_->setEnabled(preset);
    presetCaption_->setEnabled(preset);
}

}  // namespace tessaro
