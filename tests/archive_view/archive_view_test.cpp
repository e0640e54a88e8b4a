/*
 * Drives an ArchiveView over an SQLite archive in a temporary folder and checks what it lists,
 * finds, selects, opens, edits, saves and deletes. The widget fixture stores three recordings and
 * refreshes the view, so its tests start from the list third_, second_, first_. Questions and file
 * choices go to a scripted prompter, whose answers are set before the action that asks. Where a
 * test changes the archive, the queue or the URL behind the view, it calls Refresh before looking
 * at the list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "archive_view_fixture.h"
#include "dialogs/survey_fields_dlg.h"
#include "ui_base/file_names.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro::test {
namespace {

// Every control a person can reach has a name a screen reader says.
void ExpectNamedControls(const QWidget& root) {
    // findChildren walks the whole tree below root, hidden widgets included, but leaves out root
    // itself.
    for (QWidget* w : root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w);
        // Qt's own parts (a date field's line edit, the table's corner button) are named by
        // the control they belong to.
        if (!control || w->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QLineEdit*>(w->parentWidget()) ||
            qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    }
}

class ArchiveViewWidgetTest : public ArchiveViewTest {
protected:
    void SetUp() override {
        archive::SurveyFields quay;
        quay.site = "Quay 4";
        quay.operatorName = "Ana";
        first_ = AddRecording(Day(2026, 5, 1), "SN0001", quay);
        archive::SurveyFields school;
        school.site = "School";
        // In an SQL LIKE pattern % and _ are wildcards. Only this recording contains them as
        // characters, which the search test relies on.
        school.note = "near the 50% line_";
        second_ = AddRecording(Day(2026, 5, 3), "SN0002", school);
        third_ = AddRecording(Day(2026, 5, 5), "SN0003");
        view_.resize(800, 500);
        view_.Refresh();
    }

    // Ids in the model's row order, so comparing with a list checks the sorting as well as the
    // content.
    std::vector<std::int64_t> Listed() const {
        std::vector<std::int64_t> ids;
        for (const auto& info : view_.Model().Rows())
            ids.push_back(info.id);
        return ids;
    }

    ScriptedPrompter prompter_;
    // Declared after prompter_, so it is built after the prompter it is given and destroyed before
    // it. access_ sits in the base class and outlives both.
    ArchiveView view_{access_, prompter_};
    std::int64_t first_ = 0, second_ = 0, third_ = 0;
};

TEST_F(ArchiveViewWidgetTest, ListsTheNewestStartFirstAndSaysHowMany) {
    // The recordings were added oldest first, so the expected order is the reverse of insertion.
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{third_, second_, first_}));
    EXPECT_TRUE(view_.StatusLabel()->text().startsWith("3 recording(s) shown"));
    EXPECT_FALSE(view_.OpenButton()->isEnabled());
    ExpectNamedControls(view_);
}

TEST_F(ArchiveViewWidgetTest, SearchFindsAnyFieldLiterallyIgnoringCase) {
    // Taken as wildcards, % or _ alone would match all three recordings instead of just second_.
    // The empty text stands for no filter.
    const std::vector<std::pair<QString, std::vector<std::int64_t>>> cases = {
        {"quay", {first_}},   {"ANA", {first_}}, {"sn0002", {second_}},
        {"50%", {second_}},   {"%", {second_}},  {"_", {second_}},
        {"line_", {second_}}, {"nowhere", {}},   {"", {third_, second_, first_}},
    };
    for (const auto& [text, ids] : cases) {
        view_.SearchField()->setText(text);
        // Refreshing directly spares each case the wait for the typing pause.
        view_.Refresh();
        EXPECT_EQ(Listed(), ids) << text.toStdString();
    }
}

TEST_F(ArchiveViewWidgetTest, TypingSearchesAfterAPause) {
    QTest::keyClicks(view_.SearchField(), "school");
    EXPECT_EQ(Listed().size(), 3u);  // not on every key
    // QTRY_COMPARE runs the event loop and retries until the count fits or its time limit passes,
    // which lets the pause elapse.
    QTRY_COMPARE(Listed().size(), std::size_t{1});
}

TEST_F(ArchiveViewWidgetTest, DateRangeTakesWholeDaysAtBothEnds) {
    // second_ starts at noon on 3 May, so it passes both limits only if From counts from the start
    // of that day and To runs to its end.
    view_.FromDate()->setDate(QDate(2026, 5, 3));
    view_.ToDate()->setDate(QDate(2026, 5, 3));
    EXPECT_FALSE(view_.FromDate()->isEnabled());
    view_.FromBox()->setChecked(true);  // toggled lists again
    EXPECT_TRUE(view_.FromDate()->isEnabled());
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{third_, second_}));
    view_.ToBox()->setChecked(true);
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{second_}));
    view_.FromBox()->setChecked(false);
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{second_, first_}));
}

TEST_F(ArchiveViewWidgetTest, OpenAsksForTheChosenRecordings) {
    QSignalSpy spy(&view_, &ArchiveView::OpenRequested);
    view_.SelectIds({first_, third_});
    EXPECT_TRUE(view_.OpenButton()->isEnabled());
    EXPECT_FALSE(view_.SaveButton()->isEnabled());  // one at a time
    view_.OpenButton()->click();
    ASSERT_EQ(spy.count(), 1);
    // The ids come in list order, newest first, not in the order given to SelectIds.
    EXPECT_EQ(spy.at(0).at(0).value<QList<qint64>>(), (QList<qint64>{third_, first_}));

    // A double-click opens the row clicked; Enter the selection.
    const int row = view_.Model().RowOf(second_);
    // The selection was last set to first_ and third_, so receiving second_ alone shows that the
    // clicked row decides.
    emit view_.Table()->doubleClicked(view_.Model().index(row, 2));
    EXPECT_EQ(spy.at(1).at(0).value<QList<qint64>>(), (QList<qint64>{second_}));
    view_.SelectIds({second_});
    view_.Table()->setFocus();
    QTest::keyClick(view_.Table(), Qt::Key_Return);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<QList<qint64>>(), (QList<qint64>{second_}));

    // Delete asks about the selection.
    prompter_.answers = {false};
    QTest::keyClick(view_.Table(), Qt::Key_Delete);
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_TRUE(prompter_.messages[0].text.startsWith("Remove this recording"));
}

TEST_F(ArchiveViewWidgetTest, SelectionStaysOnItsRecordingsAcrossARefreshAndASort) {
    view_.SelectIds({second_});
    view_.Table()->sortByColumn(ArchiveTableModel::kSerial, Qt::AscendingOrder);
    EXPECT_EQ(view_.SelectedIds(), (std::vector<std::int64_t>{second_}));
    // By serial, SN0000 sorts ahead of the others, so in that order second_ moves from row 1 to
    // row 2. The selection has to follow the id, not the row.
    AddRecording(Day(2026, 4, 1), "SN0000");
    view_.Refresh();
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_EQ(view_.SelectedIds(), (std::vector<std::int64_t>{second_}));
}

TEST_F(ArchiveViewWidgetTest, DeleteAsksAndCancelKeepsEverything) {
    view_.SelectIds({first_, second_});
    prompter_.answers = {false};
    view_.DeleteButton()->click();
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_TRUE(prompter_.messages[0].text.startsWith("Remove these 2 recordings"));
    EXPECT_EQ(Listed().size(), 3u);

    // Nothing is selected again here: the second click works on the selection that the cancelled
    // attempt left in place.
    prompter_.answers = {true};
    QSignalSpy changed(&view_, &ArchiveView::ArchiveChanged);
    view_.DeleteButton()->click();
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{third_}));
    EXPECT_EQ(changed.count(), 1);
    // One question from each of the two attempts; a warning would be a third message.
    EXPECT_EQ(prompter_.messages.size(), 2u);  // no warning
}

TEST_F(ArchiveViewWidgetTest, EditChangesOnlyWhatWasTyped) {
    // A site that is not UTF-8 must survive an edit of the note.
    archive::SurveyEdit raw;
    // Six characters and the single byte FC, which never occurs in UTF-8, so decoding this as
    // UTF-8 and encoding it again would change the bytes.
    raw.site = std::string("Halle \xFC", 7);
    ASSERT_EQ(access_.Edit({first_}, raw).error, "");
    view_.Refresh();
    view_.SelectIds({first_, second_});
    // Queued before EditSelected, which blocks while the modal dialog is open. The dialog's own
    // event loop then runs this function, which fills in the note and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSurveyFieldsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* site = qobject_cast<QLineEdit*>(dialog->Field(SurveyField::Site));
        EXPECT_EQ(site->text(), "");  // the two differ
        EXPECT_EQ(site->placeholderText(), "(several values)");
        QTest::keyClicks(dialog->Field(SurveyField::Note), "wind 3 m/s");
        dialog->accept();
    });
    view_.EditSelected();
    const auto one = access_.Get(first_).recording->info.survey;
    const auto two = access_.Get(second_).recording->info.survey;
    EXPECT_EQ(one.site, std::string("Halle \xFC", 7));
    EXPECT_EQ(one.operatorName, "Ana");
    EXPECT_EQ(one.note, "wind 3 m/s");
    EXPECT_EQ(two.site, "School");
    // The note is exactly what was typed, so the old text of second_ is replaced, not extended.
    EXPECT_EQ(two.note, "wind 3 m/s");
    EXPECT_EQ(view_.SelectedIds(), (std::vector<std::int64_t>{second_, first_}));
}

TEST_F(ArchiveViewWidgetTest, SaveRecordFileWritesTheOriginalBytes) {
    view_.SelectIds({second_});
    const std::filesystem::path out = folder_.path() / "back.TRec";
    prompter_.AnswerSave(FromFsPath(out));
    view_.SaveButton()->click();
    ASSERT_EQ(prompter_.saveRequests.size(), 1u);
    // The chosen path ends in back.TRec, so this name is the one the view proposed, not the
    // answer.
    EXPECT_TRUE(prompter_.saveRequests[0].fileName.endsWith("Survey.TRec"));
    EXPECT_EQ(prompter_.messages.size(), 0u);
    std::ifstream in(out, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    EXPECT_EQ(written, access_.Get(second_).recording->fileBytes);
}

TEST_F(ArchiveViewWidgetTest, DownloadsWaitingAreShownAndAddedOnRequest) {
    // The test never shows the view, so isVisible would be false for any child. isHidden tells
    // whether the button itself is hidden.
    EXPECT_TRUE(view_.AddWaitingButton()->isHidden());
    // Shares the queue folder with access_ but points at a socket folder that does not exist, so
    // Keep cannot reach an archive and holds the download in the queue.
    ArchiveAccess away("postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2",
                       QueueFolder(), "tester");
    ASSERT_TRUE(away.Keep(RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 7, 1))).held);
    view_.Refresh();
    EXPECT_FALSE(view_.AddWaitingButton()->isHidden());
    EXPECT_TRUE(view_.WaitingLabel()->text().startsWith("1 download(s) waiting"));
    view_.AddWaitingButton()->click();
    // The three recordings from SetUp plus the one taken from the queue.
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_TRUE(view_.AddWaitingButton()->isHidden());
}

TEST_F(ArchiveViewWidgetTest, AnArchiveThatCannotBeReadSaysWhyInTheView) {
    // The view works through this same object, so the next Refresh meets the unreachable archive.
    // The three rows listed before must then go, not stay as stale data.
    access_.SetUrl("postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2");
    view_.Refresh();
    EXPECT_TRUE(view_.StatusLabel()->text().contains("cannot be read"));
    EXPECT_EQ(Listed().size(), 0u);
}

}  // namespace
}  // namespace tessaro::test
