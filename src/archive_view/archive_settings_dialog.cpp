/*
 * Shows the archive settings in a form whose widgets hold the edited state: Result() reads it back
 * from them at any moment. Test Connection and OK both take the URL from Result().EffectiveUrl()
 * and pass it through ParseArchiveUrl, so they judge the same URL. The test answers a refused URL
 * in the result label, OK answers it in a warning, and OK closes the dialog only for a URL that
 * parses. Nothing is stored here.
 */
#include "archive_view/archive_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "archive/archive_url.h"
#include "ui_base/file_names.h"
#include "ui_base/wait_cursor.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

QString DefaultUrlText() {
    return FromNativeString(archive::DefaultArchiveUrl().text);
}

std::string UrlBytes(const QString& text) {
    return ToNativeString(text.trimmed());
}

}  // namespace

QString RefusedUrlText(const std::string& why) {
    return QStringLiteral("The archive URL is refused: %1.").arg(QString::fromStdString(why));
}

// The widgets get `this` as parent and are deleted with the dialog, while `prompter` is kept by
// reference and must outlive it. The checker must not be empty: Test Connection calls it without
// testing it, and an empty std::function throws.
ArchiveSettingsDialog::ArchiveSettingsDialog(const ArchiveSettings& settings, Prompter& prompter,
                                             QWidget* parent, Checker checker)
    : QDialog(parent), prompter_(prompter), checker_(std::move(checker)) {
    setWindowTitle(QStringLiteral("Archive Settings"));
    setAccessibleName(windowTitle());

    auto* urlLabel = new QLabel(QStringLiteral("Archive &URL:"), this);
    url_ = new QLineEdit(settings.url, this);
    url_->setPlaceholderText(DefaultUrlText());
    url_->setAccessibleName(QStringLiteral("Archive URL"));
    url_->setMinimumWidth(url_->fontMetrics().averageCharWidth() * 48);
    urlLabel->setBuddy(url_);
    default_ = new QPushButton(QStringLiteral("&Default"), this);
    default_->setAccessibleName(QStringLiteral("Default"));
    default_->setToolTip(QStringLiteral("The archive file of this user on this PC"));
    test_ = new QPushButton(QStringLiteral("&Test Connection"), this);
    test_->setAccessibleName(QStringLiteral("Test Connection"));

    auto* hint = new QLabel(
        QStringLiteral("Empty: the archive file of this user. A team's server: "
                       "postgresql://HOST/DATABASE?user=NAME&sslmode=require. The password "
                       "belongs in ~/.pgpass, a service file or PGPASSWORD, never here."),
        this);
    hint->setWordWrap(true);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);

    result_ = new QLabel(this);
    result_->setWordWrap(true);
    result_->setAccessibleDescription(QStringLiteral("Test result"));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    autoArchive_ =
        new QCheckBox(QStringLiteral("&Add every download to the archive before saving it"), this);
    autoArchive_->setAccessibleName(QStringLiteral("Add every download to the archive"));
    autoArchive_->setChecked(settings.autoArchive);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(urlLabel, 0, 0);
    grid->addWidget(url_, 0, 1);
    grid->addWidget(default_, 0, 2);
    grid->addWidget(hint, 1, 1, 1, 2);
    grid->addWidget(test_, 2, 1, Qt::AlignLeft);
    grid->addWidget(result_, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(url_->fontMetrics().height() / 2);
    layout->addWidget(autoArchive_);
    layout->addStretch(1);
    layout->addWidget(buttons);

    connect(default_, &QPushButton::clicked, this, [this] {
        url_->setText(DefaultUrlText());
        url_->setFocus();
    });
    connect(test_, &QPushButton::clicked, this, &ArchiveSettingsDialog::TestConnection);
    // The result speaks of one URL only, so a change of the field's text wipes it, also when the
    // Default button makes the change.
    connect(url_, &QLineEdit::textChanged, result_, &QLabel::clear);
    connect(buttons, &QDialogButtonBox::accepted, this, &ArchiveSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ArchiveSettingsDialog::reject);
}

// Trims the URL, so a field of blanks counts as empty and EffectiveUrl then gives the default
// file.
ArchiveSettings ArchiveSettingsDialog::Result() const {
    ArchiveSettings settings;
    settings.url = url_->text().trimmed();
    settings.autoArchive = autoArchive_->isChecked();
    return settings;
}

void ArchiveSettingsDialog::TestConnection() {
    const std::string url = UrlBytes(Result().EffectiveUrl());
    const archive::ArchiveUrlParse parse = archive::ParseArchiveUrl(url);
    if (!parse.url) {
        result_->setText(RefusedUrlText(parse.error));
        return;
    }
    // The check runs inside this call, and the window does not respond until it returns. A URL
    // that does not parse has returned above and never reaches the checker.
    WaitCursor wait;
    const ArchiveAccess::Check check = checker_(url);
    result_->setText(QString::fromStdString(check.message));
}

// With an empty field it is the default URL that gets parsed. A refusal leaves the dialog open
// with the whole URL selected, so that typing replaces it; QDialog::accept comes last because it
// hides the dialog and sets its result code.
void ArchiveSettingsDialog::accept() {
    const archive::ArchiveUrlParse parse =
        archive::ParseArchiveUrl(UrlBytes(Result().EffectiveUrl()));
    if (!parse.url) {
        prompter_.Warning(RefusedUrlText(parse.error));
        url_->setFocus();
        url_->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace tessaro
