#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "archive_view/archive_access.h"
#include "archive_view/archive_settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

class Prompter;

// Archive > Settings: the archive's URL (the default file when empty), Test Connection, and
// whether every download goes into the archive. OK refuses a URL that cannot be read or that
// carries a password, saying why, and stays open.
class ArchiveSettingsDialog final : public QDialog {
    Q_OBJECT

public:
    using Checker = std::function<ArchiveAccess::Check(const std::string& url)>;

    ArchiveSettingsDialog(const ArchiveSettings& settings, Prompter& prompter,
                          QWidget* parent = nullptr, Checker checker = &ArchiveAccess::CheckUrl);

    // The settings as edited, once accepted.
    [[nodiscard]] ArchiveSettings Result() const;

    [[nodiscard]] QLineEdit* UrlField() const { return url_; }
    [[nodiscard]] QCheckBox* AutoArchiveBox() const { return autoArchive_; }
    [[nodiscard]] QPushButton* TestButton() const { return test_; }
    [[nodiscard]] QPushButton* DefaultButton() const { return default_; }
    [[nodiscard]] QLabel* TestResult() const { return result_; }

    void accept() override;

private:
    void TestConnection();

    Prompter& prompter_;
    Checker checker_;
    QLineEdit* url_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* result_ = nullptr;
    QCheckBox* autoArchive_ = nullptr;
};

// The text a refused URL is answered with: "The archive URL is refused: <why>."
[[nodiscard]] QString RefusedUrlText(const std::string& why);

}  // namespace tessaro
