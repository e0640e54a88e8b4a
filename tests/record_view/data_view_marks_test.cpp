// Marks in the Record view: read from the record file's sidecar when the file is opened, shaded
// on the trend, made from the keyboard, and the statistics of the samples kept beside those of
// all samples.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "record_view/data_view_fixture.h"
#include "record_view/record_view_marks.h"
#include "report/marks_sidecar.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

class DataViewMarksTest : public DataViewTest {
protected:
    void SetUp() override {
        DataViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        file = std::filesystem::path(folder.path().toStdString()) / "site.TRec";
        host.SetRecordFilePath(file.string());
    }
    // The statistics list's cell of the row labelled `label`; empty when there is none.
    [[nodiscard]] QString Statistic(const QString& label, int column) const {
        const CMyListCtrl& list = *Form().statisticsList;
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.item(row, 0) != nullptr && list.item(row, 0)->text() == label)
                return list.item(row, column) != nullptr ? list.item(row, column)->text()
                                                         : QString();
        }
        return {};
    }
    void Key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&Chart(), &event);
    }

    QTemporaryDir folder;
    std::filesystem::path file;
};

TEST_F(DataViewMarksTest, TheSidecarsExclusionIsShadedAndCountedBesideAllSamples) {
    SurveyMark rain;
    rain.from = *ParseMarkTime("2015-03-01 08:00:05");
    rain.to = *ParseMarkTime("2015-03-01 08:00:10");
    rain.note = "rain";
    ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(file), std::vector<SurveyMark>{rain}));
    Load(TwentySoundSamples());

    ASSERT_EQ(Chart().Marks().size(), 1u);
    EXPECT_EQ(Chart().Marks()[0].first, 5);
    EXPECT_EQ(Chart().Marks()[0].last, 9);
    ASSERT_EQ(Form().statisticsList->columnCount(), 3);
    EXPECT_EQ(Form().statisticsList->horizontalHeaderItem(2)->text(),
              QStringLiteral("Excluding marks"));
    EXPECT_EQ(Statistic(QStringLiteral("Samples"), 1), QStringLiteral("20"));
    EXPECT_EQ(Statistic(QStringLiteral("Samples"), 2), QStringLiteral("15"));
}

TEST_F(DataViewMarksTest, ARangeExcludedByKeysIsSavedAndSurvivesReopening) {
    Load(TwentySoundSamples());
    EXPECT_EQ(Form().statisticsList->columnCount(), 2);  // nothing excluded yet
    Chart().setFocus();
    Chart().SelectPoint(12);
    Key(Qt::Key_BracketLeft);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_BracketRight);
    QMenu* menu = view->Marks().OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(0)->trigger();  // Exclude Range
    menu->close();

    EXPECT_EQ(Statistic(QStringLiteral("Samples"), 2), QStringLiteral("17"));
    ASSERT_EQ(ReadMarksFile(MarksSidecarPath(file)).marks.size(), 1u);

    // Opened again: the mark comes back from the sidecar.
    Load(TwentySoundSamples());
    ASSERT_EQ(Chart().Marks().size(), 1u);
    EXPECT_EQ(Chart().Marks()[0].first, 12);
    EXPECT_EQ(Chart().Marks()[0].last, 14);
    EXPECT_EQ(Statistic(QStringLiteral("Samples"), 2), QStringLiteral("17"));
}

}  // namespace
}  // namespace tessaro::test
