// The Save As dialog (Qt's own, through QtPrompter) with names that are not UTF-8: the proposal
// keeps its bytes on the way to the file system, and the file that would really be replaced is
// the one asked about.
#include <filesystem>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui_base/file_names.h"
#include "widgets/prompter.h"

namespace tessaro {
namespace {

// What the user did in each window that came up.
struct Seen {
    QString fileNameShown;  // the file dialog's name field when it came up
    QStringList questions;  // the texts of the message boxes, in turn
};

class SaveFileDialogTest : public ::testing::Test {
protected:
    SaveFileDialogTest() {
        Make("caf\xE9.TRec", "old");
        std::filesystem::create_directory(Fs("d\xFF"));
        Make("lit\\xE9.TRec", "literal");  // a name that holds the text \xE9
    }
    ~SaveFileDialogTest() override {
        std::error_code error;
        std::filesystem::remove_all(Bytes().toStdString(), error);
    }

    [[nodiscard]] QByteArray Bytes() const { return QFile::encodeName(dir_.path()); }
    [[nodiscard]] std::filesystem::path Fs(const QByteArray& name) const {
        return (Bytes() + '/' + name).toStdString();
    }
    [[nodiscard]] QString Name(const QByteArray& name) const {
        return DecodeFileName(Bytes() + '/' + name);
    }
    void Make(const QByteArray& name, const char* text) const { std::ofstream(Fs(name)) << text; }

    // Runs the Save As dialog proposing `name`; accepts the dialog as it comes up (after typing
    // `typed` into its name field when given) and answers each message box with `yes`.
    std::optional<Prompter::FileAnswer> Save(const QByteArray& name, bool yes,
                                             const QString& typed = {}) {
        QtPrompter prompter;
        Prompter::FileRequest request;
        request.title = QStringLiteral("Save Record File");
        request.fileName = Name(name);
        request.folder = FolderOfFileName(request.fileName);
        request.filters = {QStringLiteral("Record File (*.TRec)")};
        request.defaultSuffix = QStringLiteral("TRec");
        bool dialogDone = false;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !dialogDone) {
                dialogDone = true;
                auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (field != nullptr) {
                    seen_.fileNameShown = field->text();
                    if (!typed.isEmpty())
                        field->setText(typed);
                }
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal);
                       box && box->property("seen").isNull()) {
                box->setProperty("seen", true);
                seen_.questions << box->text();
                QAbstractButton* button = nullptr;
                for (QAbstractButton* b : box->buttons()) {
                    const auto role = box->buttonRole(b);
                    if ((yes &&
                         (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole)) ||
                        (!yes && (role == QMessageBox::RejectRole || role == QMessageBox::NoRole)))
                        button = b;
                }
                if (button != nullptr)
                    QMetaObject::invokeMethod(button, &QAbstractButton::click,
                                              Qt::QueuedConnection);
            }
        });
        driver.start();
        auto answer = prompter.SaveFileName(request);
        driver.stop();
        EXPECT_TRUE(dialogDone);
        return answer;
    }
    [[nodiscard]] static QByteArray BytesOf(const std::optional<Prompter::FileAnswer>& answer) {
        return answer ? EncodeFileName(answer->path) : QByteArray();
    }

    QTemporaryDir dir_;
    Seen seen_;
};

TEST_F(SaveFileDialogTest, TheProposedNameIsSavedWithItsBytesAfterAskingAboutThatFile) {
    const auto answer = Save("caf\xE9.TRec", true);
    // The field shows the byte as the program's lists do, not as U+FFFD.
    EXPECT_EQ(seen_.fileNameShown, QStringLiteral("caf\\xE9.TRec"));
    EXPECT_EQ(BytesOf(answer), Bytes() + "/caf\xE9.TRec");
    EXPECT_EQ(seen_.questions,
              QStringList{QStringLiteral("File:%1\nalready exists.\nDo you want to replace it?")
                              .arg(dir_.path() + QStringLiteral("/caf\uFFFD.TRec"))});
}

TEST_F(SaveFileDialogTest, SayingNoToReplacingTheRealFileCancels) {
    EXPECT_FALSE(Save("caf\xE9.TRec", false));
    EXPECT_EQ(seen_.questions.size(), 1);
}

TEST_F(SaveFileDialogTest, NamesThatAreNotThereAreSavedWithoutAQuestion) {
    const struct {
        QByteArray proposed;
        QString typed;
        QByteArray saved;
    } cases[] = {
        {"new\xE9.TRec", {}, "/new\xE9.TRec"},
        {"d\xFF/inner\xE8.TRec", {}, "/d\xFF/inner\xE8.TRec"},
        // Typed in the form the lists show, upper or lower case.
        {"caf\xE9.TRec", QStringLiteral("other\\xe8.TRec"), "/other\xE8.TRec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        seen_ = {};
        const auto answer = Save(c.proposed, true, c.typed);
        EXPECT_EQ(BytesOf(answer), Bytes() + c.saved);
        EXPECT_TRUE(seen_.questions.isEmpty()) << seen_.questions.join('|').toStdString();
    }
}

TEST_F(SaveFileDialogTest, ANameThatHoldsTheTextOfAnEscapeIsTakenAsItStands) {
    const auto answer = Save("lit\\xE9.TRec", true);
    EXPECT_EQ(BytesOf(answer), Bytes() + "/lit\\xE9.TRec");
    // Qt's dialog asked about it, by its text; the program has no other file to ask about.
    EXPECT_EQ(seen_.questions.size(), 1);
}

}  // namespace
}  // namespace tessaro
