// The program's own Open dialog, driven from the keyboard as a person would.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui_base/file_names.h"
#include "widgets/open_file_dialog.h"

namespace tessaro {
namespace {

// The tests fill a real temporary folder, open the dialog on it with Dialog(), drive it mostly by
// key events and read back its list, message line, folder and answer. Names come in two forms: raw
// bytes on disk, and display text where a byte that is not UTF-8 becomes an escape such as \xE9.
// DecodeFileName and EncodeFileName convert between them, and paths are compared as bytes. The
// helpers that look inside the dialog use dialog_ unchecked, so Dialog() has to run first, and
// they find widgets by object name, so renaming a widget breaks them.
const QString kRecordFilter = QStringLiteral("Record File (*.TRec)");
const QString kAllFilter = QStringLiteral("All files (*)");

// A folder with a sub-folder and record files whose names are not UTF-8, and the dialog on it.
class OpenFileDialogTest : public ::testing::Test {
protected:
    OpenFileDialogTest() {
        // The folder comes before its inner file, since an ofstream does not create missing
        // parents. A hex escape in a literal runs on while hex digits follow; the '/' and '.'
        // after \xFF and \xE9 keep each to one byte.
        Make("d\xFF", true);
        Make("d\xFF/inner.TRec", false);
        Make("caf\xE9.TRec", false);
        Make("b.TRec", false);
        Make("notes.txt", false);
    }
    // QTemporaryDir's own removal lists through Qt, which skips names that are not UTF-8.
    ~OpenFileDialogTest() override {
        // The dialog goes while its folder still exists.
        dialog_.reset();
        // With an error_code, remove_all reports a failed removal instead of throwing out of the
        // destructor, which would end the whole test run.
        std::error_code error;
        std::filesystem::remove_all(Bytes().toStdString(), error);
    }

    [[nodiscard]] QByteArray Bytes() const { return QFile::encodeName(dir_.path()); }
    // The path is built from a std::string, so on POSIX the bytes of `name` reach the file system
    // unconverted.
    void Make(const QByteArray& name, bool folder) const {
        const std::filesystem::path path((Bytes() + '/' + name).toStdString());
        if (folder)
            std::filesystem::create_directory(path);
        else
            std::ofstream(path) << "x";
    }

    // An empty `folder` stands for the temporary folder. A second call destroys the dialog of the
    // first, so references and part pointers taken from that one must not be used afterwards.
    OpenFileDialog& Dialog(const QString& folder = {}, const QString& fileName = {}) {
        Prompter::FileRequest request;
        request.fileName = fileName;
        request.title = QStringLiteral("Open Record File");
        request.folder = folder.isEmpty() ? DecodeFileName(Bytes()) : folder;
        request.filters = {kRecordFilter, kAllFilter};
        request.selectedFilter = kRecordFilter;
        dialog_ = std::make_unique<OpenFileDialog>(request);
        dialog_->show();
        // Shortcuts such as Alt+Up reach an active window only.
        dialog_->activateWindow();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }
    // A wrong name or type only records a failure here; the caller still receives null.
    template <typename T>
    [[nodiscard]] T* Part(const char* name) const {
        T* part = dialog_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(part, nullptr) << name;
        return part;
    }
    // Reads the model and not the painted rows, so entries scrolled out of sight count too, in the
    // order of the list.
    [[nodiscard]] QStringList Shown() const {
        const auto* list = Part<QListView>("entries");
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            shown << list->model()->index(row, 0).data().toString();
        return shown;
    }
    // Selecting everything first makes the typed text replace the path already in the field
    // instead of being added to it.
    void Type(const QString& text) const {
        auto* location = Part<QLineEdit>("location");
        location->selectAll();
        QTest::keyClicks(location, text);
        QTest::keyClick(location, Qt::Key_Return);
    }
    // Empty as long as the dialog has no answer, so one comparison covers both "nothing chosen"
    // and "this file chosen".
    [[nodiscard]] QByteArray Chosen() const {
        return dialog_->Answer() ? EncodeFileName(dialog_->Answer()->path) : QByteArray();
    }

    QTemporaryDir dir_;
    std::unique_ptr<OpenFileDialog> dialog_;
};

TEST_F(OpenFileDialogTest, ListsFoldersFirstAndOpensAFileWhoseNameIsNotUtf8FromTheKeyboard) {
    OpenFileDialog& dialog = Dialog();
    // notes.txt is missing because the record filter is on; the folder comes first although "b"
    // sorts before "d".
    EXPECT_EQ(Shown(), (QStringList{QStringLiteral("d\\xFF"), QStringLiteral("b.TRec"),
                                    QStringLiteral("caf\\xE9.TRec")}));
    auto* list = Part<QListView>("entries");
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Chosen(), Bytes() + "/caf\xE9.TRec");
    EXPECT_EQ(dialog.Answer()->selectedFilter, kRecordFilter);
}

TEST_F(OpenFileDialogTest, EnterOnAFolderGoesInAndUpComesBackToIt) {
    OpenFileDialog& dialog = Dialog();
    auto* list = Part<QListView>("entries");
    // Home makes row 0 current, which is the folder d\xFF.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    // Entering a folder must not finish the dialog: there is no answer yet, only a new current
    // folder.
    EXPECT_FALSE(dialog.Answer());
    EXPECT_EQ(EncodeFileName(dialog.Folder()), Bytes() + "/d\xFF");
    EXPECT_EQ(Part<QLineEdit>("location")->text(), DecodeFileName(Bytes()) + "/d\\xFF");
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("inner.TRec")});

    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(EncodeFileName(dialog.Folder()), Bytes());
    // Going up makes the folder just left the current row, so Enter would go back into it.
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("d\\xFF"));
    // A double click on a file opens it.
    const QModelIndex file = list->model()->index(1, 0);
    // Row 1 is b.TRec, as the folder takes row 0. Item views receive mouse events on their
    // viewport, and visualRect is in its coordinates. A real double click arrives as press,
    // release, double click, so the same sequence is sent.
    const QPoint at = list->visualRect(file).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Chosen(), Bytes() + "/b.TRec");
}

// The second case writes its escape in lower case, \xff, and still has to reach the byte FF.
TEST_F(OpenFileDialogTest, EnterOnATypedLocationGoesToAFolderOrOpensAFile) {
    const QString base = DecodeFileName(Bytes());
    const struct {
        QString typed;
        QByteArray folder;    // where the dialog is after Enter (relative to the temporary folder)
        QByteArray chosen;    // the file opened, empty when none
        const char* message;  // what the message line says after the typed text; null: hidden
    } cases[] = {
        {QStringLiteral("d\\xFF"), "/d\xFF", "", nullptr},
        {QStringLiteral("d\\xff/inner.TRec"), "", "/d\xFF/inner.TRec", nullptr},
        {base + QStringLiteral("/caf\\xE9.TRec"), "", "/caf\xE9.TRec", nullptr},
        {QStringLiteral("notes.txt"), "", "/notes.txt", nullptr},  // a typed name passes the filter
        {QStringLiteral("missing.TRec"), "", "", " does not exist."},
        {QStringLiteral("notes.txt/inner.TRec"), "", "", " does not exist."},
        // A name that is there but cannot be looked at gets the system's reason.
        {QStringLiteral("loop.TRec"), "", "",
         " cannot be opened: Too many levels of symbolic links"},
    };
    // The link points to itself, so following it never ends and the system answers with the error
    // text the last case expects. A relative target is resolved from the link's own folder.
    std::filesystem::create_symlink("loop.TRec", (Bytes() + "/loop.TRec").toStdString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new dialog for each case, so the folder entered in the first one does not become the
        // base of the next relative name.
        OpenFileDialog& dialog = Dialog();
        Type(c.typed);
        EXPECT_EQ(Chosen(), c.chosen.isEmpty() ? QByteArray() : Bytes() + c.chosen);
        EXPECT_EQ(dialog.isVisible(), c.chosen.isEmpty());
        if (c.chosen.isEmpty()) {
            EXPECT_EQ(EncodeFileName(dialog.Folder()), Bytes() + c.folder);
        }
        // isVisible() takes the parents into account, so this label also counts as hidden once the
        // dialog has closed on a chosen file.
        auto* message = Part<QLabel>("message");
        EXPECT_EQ(message->isVisible(), c.message != nullptr) << message->text().toStdString();
        if (c.message) {
            // The line begins with the text as typed, not with the full path: "missing.TRec does
            // not exist."
            EXPECT_EQ(message->text(), c.typed + QString::fromUtf8(c.message));
        }
    }
}

TEST_F(OpenFileDialogTest, TheFilterChoosesTheFilesShown) {
    Dialog();
    auto* filter = Part<QComboBox>("filter");
    EXPECT_EQ(filter->currentText(), kRecordFilter);
    // Setting the index from code emits the change signals but not `activated`, and the list has
    // to follow from that.
    filter->setCurrentIndex(filter->findText(kAllFilter));
    EXPECT_TRUE(Shown().contains(QStringLiteral("notes.txt")));
    Type(QStringLiteral("b.TRec"));
    // The answer carries the filter in force when the file was opened, not the one the request
    // began with.
    EXPECT_EQ(dialog_->Answer()->selectedFilter, kAllFilter);
}

TEST_F(OpenFileDialogTest, AFolderThatCannotBeReadIsSaidSoAndLeftByUp) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    Make("locked", true);
    const std::filesystem::path locked((Bytes() + "/locked").toStdString());
    // Without read permission the folder exists but cannot be listed, which is a different case
    // from a missing folder.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    OpenFileDialog& dialog = Dialog(DecodeFileName(Bytes() + "/locked"));
    auto* message = Part<QLabel>("message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("cannot be read")))
        << message->text().toStdString();
    EXPECT_TRUE(Shown().isEmpty());
    QTest::mouseClick(Part<QToolButton>("up"), Qt::LeftButton);
    // Permissions come back before the checks, so the destructor can open the folder and remove it
    // even when one of them fails.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(EncodeFileName(dialog.Folder()), Bytes());
    EXPECT_FALSE(message->isVisible());
}

TEST_F(OpenFileDialogTest, TheProposedFileIsTheOneEnterOpens) {
    OpenFileDialog& dialog = Dialog({}, DecodeFileName(Bytes() + "/caf\xE9.TRec"));
    // No key moves the selection first: the proposed file has to be the current row from the
    // start.
    QTest::keyClick(Part<QListView>("entries"), Qt::Key_Return);
    EXPECT_EQ(Chosen(), Bytes() + "/caf\xE9.TRec");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OpenFileDialogTest, StartsInTheNearestFolderThereAndEveryControlHasAName) {
    // Two levels are missing here, so the dialog has to climb twice to reach a folder that exists.
    OpenFileDialog& dialog = Dialog(DecodeFileName(Bytes() + "/not made/yet"));
    EXPECT_EQ(EncodeFileName(dialog.Folder()), Bytes());
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // Only widgets a keyboard user can land on need a name for screen readers.
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tessaro
