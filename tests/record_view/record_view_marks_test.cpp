// Marks made on the Record view's trend: a range chosen there is excluded or marked as an
// event from its menu, a mark's own menu edits or removes it, each change lands in the sidecar
// at once, and a failure says so and changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>

#include "chart/trend_wave.h"
#include "record_view/record_view_marks.h"
#include "report/marks_sidecar.h"
#include "support/temp_folder.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro {
namespace {

constexpr std::int64_t kStart = 1'800'000'000;

// Drives RecordViewMarks through a real chart with key and menu events, and checks each outcome in
// the sidecar file, in the chart's marks and in the messages the prompter recorded.
class RecordViewMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart = new CTrendWave(&window);
        window.resize(600, 300);
        chart->resize(600, 300);
        window.show();
        file = folder.path() / "site.TRec";
        // 21 samples a minute apart.
        const int types[] = {kTrendFloat};
        // Refreshing stays off until the samples, ranges and view width are set, so the chart is
        // not refreshed from half-filled data.
        chart->SetAutoRefresh(false);
        chart->SetDataSize(1, 21, types);
        chart->SetTimeFormat(1, u"%H:%M");
        chart->SetCurrentCurve(0);
        chart->SetCurveName(0, u"Noise", u"dB");
        chart->SetCurveRange(0, 0, 100);
        for (int i = 0; i < 21; ++i) {
            chart->SetValue(i, 50);
            chart->SetXValue(i, kStart + 60 * i);
            times.push_back(kStart + 60 * i);
        }
        chart->SetXRange(0, 20);
        chart->SetViewWidth(20);
        chart->SetAutoRefresh(true);
        marks = std::make_unique<RecordViewMarks>(*chart, prompter, &window);
        // The recording's span ends one interval past its last sample: sample 20 is at kStart +
        // 1200, the end at kStart + 1260. Load says which file the marks belong to, ShowOn then
        // ties them to the chart's points.
        marks->Load({{file, kStart, kStart + 21 * 60}});
        marks->ShowOn(times, 60);
    }
    // Chooses points first..last from the keyboard and picks `action` from the menu.
    void Choose(int first, int last, const QString& action) {
        chart->setFocus();
        chart->SelectPoint(first);  // the cursor goes with the marked point
        Key(Qt::Key_BracketLeft);
        // One press moves the cursor one point, so 4 to 7 takes three; a range of a single point
        // takes none.
        for (int i = first; i < last; ++i)
            Key(Qt::Key_Right);
        Key(Qt::Key_BracketRight);
        Pick(action);
    }
    // sendEvent delivers straight to the chart and returns once the key is handled, so no event
    // loop has to run between keys.
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    }
    // The assertions in this helper end only the helper, not the test that called it; the caller's
    // own checks must notice that nothing was picked.
    void Pick(const QString& action) {
        QMenu* menu = marks->OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            // text() returns a copy, so removing the mnemonic's ampersand leaves the action as it
            // is.
            if (a->text().remove(u'&') == action) {
                a->trigger();
                menu->close();
                return;
            }
        }
        FAIL() << "no " << action.toStdString() << " in the menu";
    }
    // The dialog is open without blocking, which lets the test fill it in and accept it from
    // outside.
    void AnswerNote(const QString& note) {
        auto* dialog = qobject_cast<QInputDialog*>(marks->OpenNoteDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(note);
        dialog->accept();
    }
    // Reads the file afresh on each call, so it shows what was written rather than what is held in
    // memory. Without a sidecar the list is empty.
    [[nodiscard]] std::vector<SurveyMark> OnDisk() const {
        return ReadMarksFile(MarksSidecarPath(file)).marks;
    }

    // Members are destroyed in reverse order: marks goes before the prompter, and before the
    // window, which owns the chart. Keep that order when adding members.
    test::TempFolder folder;
    std::filesystem::path file;
    QWidget window;
    CTrendWave* chart = nullptr;
    test::ScriptedPrompter prompter;
    std::unique_ptr<RecordViewMarks> marks;
    std::vector<std::int64_t> times;
};

TEST_F(RecordViewMarksTest, AnExcludedRangeIsShadedSavedAndCoversItsLastSample) {
    int changes = 0;
    QObject::connect(marks.get(), &RecordViewMarks::MarksChanged, [&] { ++changes; });
    Choose(4, 7, QStringLiteral("Exclude Range"));
    EXPECT_EQ(changes, 1);
    const std::vector<SurveyMark> saved = OnDisk();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, MarkKind::Exclude);
    EXPECT_EQ(saved[0].from, kStart + 4 * 60);
    // The saved range is half open: its end is the last chosen sample's time plus one interval.
    EXPECT_EQ(saved[0].to, kStart + 8 * 60);  // sample 7 inside, sample 8 not
    EXPECT_FALSE(saved[0].author.empty());
    EXPECT_EQ(saved[0].created.size(), 20u);
    ASSERT_EQ(chart->Marks().size(), 1u);
    EXPECT_EQ(chart->Marks()[0].look, TrendMark::Look::Shade);
    EXPECT_EQ(chart->Marks()[0].first, 4);
    // On the chart the range is given by point numbers with both ends included, unlike the times
    // on disk.
    EXPECT_EQ(chart->Marks()[0].last, 7);
    // The keys left the cursor on point 7, inside the mark, and the description ends with that
    // state.
    EXPECT_TRUE(chart->accessibleDescription().endsWith(u"Excluded"))
        << chart->accessibleDescription().toStdString();
}

TEST_F(RecordViewMarksTest, AnEventAsksForItsNoteAndItsMenuEditsAndRemovesIt) {
    Choose(10, 10, QStringLiteral("Mark Event..."));
    EXPECT_TRUE(OnDisk().empty());  // nothing until the note is given
    AnswerNote(QStringLiteral("siren"));
    ASSERT_EQ(OnDisk().size(), 1u);
    EXPECT_EQ(OnDisk()[0].note, "siren");
    EXPECT_EQ(chart->Marks().at(0).text, QStringLiteral("Event: siren"));

    // The context menu over the flag: Edit Note..., then Remove Mark.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    // A keyboard context menu goes by the cursor, still on point 10, so the position of 0, 0 does
    // not matter.
    QApplication::sendEvent(chart, &key);
    Pick(QStringLiteral("Edit Note..."));
    AnswerNote(QStringLiteral("ambulance"));
    EXPECT_EQ(OnDisk().at(0).note, "ambulance");
    QApplication::sendEvent(chart, &key);
    Pick(QStringLiteral("Remove Mark"));
    // Removing the last mark deletes the sidecar instead of leaving an empty one behind.
    EXPECT_FALSE(std::filesystem::exists(MarksSidecarPath(file)));
    EXPECT_TRUE(chart->Marks().empty());
}

TEST_F(RecordViewMarksTest, ASidecarThatCannotBeWrittenIsReportedAndNothingChanges) {
    // A directory under the sidecar's name makes the write fail whatever rights the test runs
    // with.
    std::filesystem::create_directory(MarksSidecarPath(file));
    Choose(2, 3, QStringLiteral("Exclude Range"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.startsWith(u"The marks could not be saved"));
    // The new mark must be gone from memory as well as from the chart, or the view would show
    // something the disk does not hold.
    EXPECT_TRUE(marks->Marks().empty());
    EXPECT_TRUE(chart->Marks().empty());
}

TEST_F(RecordViewMarksTest, ARecordingWithoutAFileCannotKeepMarks) {
    // Replaces the recording from SetUp with none that has a file. The menu still offers the
    // action; the refusal comes when it is picked.
    marks->Load({});
    marks->ShowOn(times, 60);
    Choose(2, 3, QStringLiteral("Exclude Range"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.contains(u"Save the recording first"));
    EXPECT_TRUE(marks->Marks().empty());
}

}  // namespace
}  // namespace tessaro
