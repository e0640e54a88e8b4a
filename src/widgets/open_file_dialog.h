#pragma once

#include <optional>

#include <QDialog>
#include <QString>

#include "widgets/prompter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QToolButton;

namespace tessaro {

class FolderListModel;

// The program's own Open dialog, for platforms where Qt would show its widget dialog: Qt's
// listing skips every name that is not UTF-8, this one reads folders as bytes and keeps them
// (file_names' stand-ins) up to the path it returns. A name shows each such byte as \xHH, and a
// name typed that way is found again.
class OpenFileDialog final : public QDialog {
public:
    explicit OpenFileDialog(const Prompter::FileRequest& request, QWidget* parent = nullptr);

    // Shows the dialog modally: the chosen file, or nothing when the user cancels.
    [[nodiscard]] static std::optional<Prompter::FileAnswer> Run(
        QWidget* parent, const Prompter::FileRequest& request);

    // The folder listed, bytes kept.
    [[nodiscard]] const QString& Folder() const { return folder_; }
    // The file chosen; set once the dialog is accepted.
    [[nodiscard]] const std::optional<Prompter::FileAnswer>& Answer() const { return answer_; }

private:
    // Lists `folder` and shows it; `select` (a name in it) becomes the current entry.
    void GoTo(const QString& folder, const QString& select = {});
    void Relist(const QString& select);
    // Open, Enter: the typed location when the user typed last or is in the field, else the
    // current entry of the list.
    void OnOpen();
    void OnUp();
    void OpenTyped();
    void OpenEntry(const QModelIndex& index);
    void Choose(const QString& path);
    void ShowMessage(const QString& text);
    // The name a typed location stands for, made absolute against the folder listed.
    [[nodiscard]] QString ResolveTyped(const QString& typed) const;

    QLineEdit* location_;
    QToolButton* up_;
    QListView* list_;
    FolderListModel* model_;
    QLabel* message_;
    QComboBox* filter_;
    QString folder_;
    QString shownLocation_;  // the location field's text for `folder_`
    bool typed_ = false;     // the location was edited since the folder was last shown
    std::optional<Prompter::FileAnswer> answer_;
};

}  // namespace tessaro
