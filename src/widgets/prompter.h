#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace tessaro {

// Every message box, question and file dialog of the windows goes through this seam, so tests can
// answer them. The windows use QtPrompter; tests use a recorder with scripted answers.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Buttons { Ok, OkCancel, YesNo };

    virtual ~Prompter() = default;

    // A message box. Returns true for OK or Yes.
    virtual bool Message(const QString& text, const QString& caption, Icon icon,
                         Buttons buttons) = 0;

    // An OK/Cancel question that does not hold up its caller: it returns at once, and `answered`
    // is called with true for OK once the user has answered (never when the box goes unanswered
    // with the window it belongs to). For questions asked while a call on the meter waits further
    // down the stack: a box with an event loop of its own would keep that call from going on.
    virtual void AskLater(const QString& text, const QString& caption,
                          std::function<void(bool)> answered) = 0;

    struct FileRequest {
        QString title;           // empty: the dialog's own
        QString folder;          // where the dialog starts
        QString fileName;        // proposed name (Save As)
        QStringList filters;     // "Record File(*.TRec)", ...
        QString selectedFilter;  // the filter shown first; empty: the first
        QString defaultSuffix;   // added when the user types none, without the dot
        bool several = false;    // Open: the user may choose several files
    };
    struct FileAnswer {
        QString path;  // the (first) file chosen
        QString selectedFilter;
        QStringList more;  // Open with `several`: the other files chosen
    };
    // Save As and Open dialogs; nothing when the user cancels.
    virtual std::optional<FileAnswer> SaveFileName(const FileRequest& request) = 0;
    virtual std::optional<FileAnswer> OpenFileName(const FileRequest& request) = 0;
    // A folder to choose (`title`, starting in `folder`); nothing when the user cancels. The
    // default chooses none, for prompters that never ask for folders.
    virtual std::optional<QString> FolderName(const FileRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // The shapes the program uses, in the application's title.
    bool Warning(const QString& text);
    bool Information(const QString& text);
    bool Question(const QString& text);  // OK/Cancel; true for OK
};

// The real dialogs over `parent`: QMessageBox, QFileDialog, and for Open, where Qt would show its
// widget dialog, OpenFileDialog (which lists names that are not UTF-8).
class QtPrompter final : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    bool Message(const QString& text, const QString& caption, Icon icon, Buttons buttons) override;
    // A box of its own window, not modal: the window it is asked about may be disabled (a
    // download runs), and a box owned by a disabled window would take no clicks.
    void AskLater(const QString& text, const QString& caption,
                  std::function<void(bool)> answered) override;
    std::optional<FileAnswer> SaveFileName(const FileRequest& request) override;
    std::optional<FileAnswer> OpenFileName(const FileRequest& request) override;
    std::optional<QString> FolderName(const FileRequest& request) override;

private:
    [[nodiscard]] QWidget* Parent() const;

    QWidget* parent_;
};

// The application title every message box carries.
[[nodiscard]] QString AppTitle();

}  // namespace tessaro
