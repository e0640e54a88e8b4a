#include "widgets/prompter.h"

#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui_base/file_names.h"
#include "widgets/open_file_dialog.h"

namespace tessaro {

QString AppTitle() {
    return QStringLiteral("Tessaro Communication Tool");
}

bool Prompter::Warning(const QString& text) {
    return Message(text.left(1023), AppTitle(), Icon::Warning, Buttons::Ok);
}

bool Prompter::Information(const QString& text) {
    return Message(text.left(1023), AppTitle(), Icon::Information, Buttons::Ok);
}

bool Prompter::Question(const QString& text) {
    return Message(text, AppTitle(), Icon::Question, Buttons::OkCancel);
}

QWidget* QtPrompter::Parent() const {
    // Before the main window exists, the window the user is looking at.
    return parent_ != nullptr ? parent_ : QApplication::activeWindow();
}

namespace {

// Fills `box` with a caption, a text, an icon and buttons; returns the button that means yes.
QMessageBox::StandardButton SetUpBox(QMessageBox& box, const QString& text, const QString& caption,
                                     Prompter::Icon icon, Prompter::Buttons buttons) {
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
        case Prompter::Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Prompter::Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Prompter::Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Prompter::Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Prompter::Icon::None:
            break;
    }
    switch (buttons) {
        case Prompter::Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            return QMessageBox::Ok;
        case Prompter::Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            return QMessageBox::Ok;
        case Prompter::Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return QMessageBox::Yes;
    }
    return QMessageBox::Ok;
}

}  // namespace

bool QtPrompter::Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) {
    QMessageBox box(Parent());
    const QMessageBox::StandardButton yes = SetUpBox(box, text, caption, icon, buttons);
    return box.exec() == yes;
}

void QtPrompter::AskLater(const QString& text, const QString& caption,
                          std::function<void(bool)> answered) {
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    SetUpBox(*box, text, caption, Icon::Question, Buttons::OkCancel);
    QWidget* owner = Parent();
    if (owner != nullptr) {
        // It goes with the window it asks about, and comes up over it.
        QObject::connect(owner, &QObject::destroyed, box, &QObject::deleteLater);
        box->adjustSize();
        const QRect over = owner->window()->frameGeometry();
        box->move(over.center() - box->rect().center());
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        QAbstractButton* clicked = box->clickedButton();
        answered(clicked != nullptr && box->standardButton(clicked) == QMessageBox::Ok);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

namespace {

std::optional<Prompter::FileAnswer> RunFileDialog(QWidget* parent,
                                                  const Prompter::FileRequest& request,
                                                  QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                       : request.several               ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    // The URL keeps every byte of the name a native dialog chose; selectedFiles would not.
    const QList<QUrl> urls = dialog.selectedUrls();
    const QString path = LocalFileOfUrl(urls.front());
    if (path.isEmpty())
        return std::nullopt;
    Prompter::FileAnswer answer{path, dialog.selectedNameFilter(), {}};
    for (qsizetype i = 1; i < urls.size(); ++i) {
        const QString more = LocalFileOfUrl(urls[i]);
        if (!more.isEmpty())
            answer.more << more;
    }
    return answer;
}

// Whether Qt would show a dialog of the platform (a desktop portal, the desktop's own dialog, the
// Windows or macOS one) rather than its widget dialog. Qt decides when the dialog is made: with a
// platform dialog it builds none of its own widgets, so a dialog made and dropped tells.
bool HasPlatformFileDialog() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    // The platform's dialogs do not change while the program runs; ask once.
    static const bool platform = [] {
        const QFileDialog probe;
        return probe.findChild<QWidget*>() == nullptr;
    }();
    return platform;
#endif
}

// The name a Save As dialog that was handed `EscapedFileName` forms returned, as the file system
// names it. The dialog asked about replacing `typed` only; a name that really holds "\xE9" as text
// and is there, or lies in a folder that is there by that text, is taken as it stands.
QString SavedName(const QString& typed) {
    if (FileNameExists(typed))
        return typed;
    const QString name = UnescapeFileName(typed);
    const QString typedFolder = FolderOfFileName(typed);
    if (typedFolder != FolderOfFileName(name) && FileNameExists(typedFolder))
        return typed;
    return name;
}

bool IsTaken(const QString& name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(name), error));
}

}  // namespace

std::optional<Prompter::FileAnswer> QtPrompter::SaveFileName(const FileRequest& request) {
    // Qt's dialogs hold a name as text: a byte that is not text would show as U+FFFD and come
    // back as the three bytes of another character (caf\xE9.TRec saved as caf\xED\xB3\xA9.TRec).
    // They get the name as the program's own lists show it, each such byte as \xHH, and that form
    // comes back to the bytes.
    FileRequest shown = request;
    shown.folder = EscapedFileName(request.folder);
    shown.fileName = EscapedFileName(request.fileName);
    std::optional<FileAnswer> answer = RunFileDialog(Parent(), shown, QFileDialog::AcceptSave);
    if (!answer)
        return answer;
    const QString typed = answer->path;
    answer->path = SavedName(typed);
    // The dialog asked before replacing the name it showed; the file really replaced is asked
    // about here.
    if (answer->path != typed && IsTaken(answer->path) &&
        !Question(QStringLiteral("File:%1\nalready exists.\nDo you want to replace it?")
                      .arg(DisplayFileName(answer->path)))) {
        return std::nullopt;
    }
    return answer;
}

std::optional<Prompter::FileAnswer> QtPrompter::OpenFileName(const FileRequest& request) {
    // Qt's widget dialog does not list names that are not UTF-8; ours does.
    if (!HasPlatformFileDialog())
        return OpenFileDialog::Run(Parent(), request);
    return RunFileDialog(Parent(), request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtPrompter::FolderName(const FileRequest& request) {
    const QString folder =
        QFileDialog::getExistingDirectory(Parent(), request.title, request.folder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

}  // namespace tessaro
