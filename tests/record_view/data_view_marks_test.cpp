// Marks in the Record view: read from the record file's sidecar when the file is opened, shaded
// on the trend, made from the keyboard, and the statistics of the samples kept beside those of
// all samples.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "record_view/data_view_fixture.h"
#include "record_view/record_view_marks.h"
#include "render/trend_legend.h"
#include "report/marks_sidecar.h"
#include "report/survey_campaign.h"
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

namespace tessaro::test {
namespace {

// Three downloads opened together: the same first hour twice and an hour after a gap.
class DataViewCampaignTest : public DataViewMarksTest {
protected:
    void SetUp() override {
        DataViewMarksTest::SetUp();
        // A high alarm at 90 dB keeps both levels inside the value axis.
        MeterParam param;
        param.SetNoiseAlarmHigh(900);
        first = ExactRecording(kDeviceTypeSound, std::vector<float>(20, 40.0f),
                               Device(2015, 3, 1, 8, 0, 0), 1, 0, param);
        twice = first;
        later = ExactRecording(kDeviceTypeSound, std::vector<float>(10, 60.0f),
                               Device(2015, 3, 1, 9, 0, 0), 1, 0, param);
        const std::string dir = folder.path().toStdString();
        const CampaignResult built = BuildCampaign({{dir + "/a.TRec", &first},
                                                    {dir + "/a-again.TRec", &twice},
                                                    {dir + "/b.TRec", &later}});
        ASSERT_TRUE(built.campaign) << built.error;
        campaign = *built.campaign;
    }
    RecordData first;
    RecordData twice;
    RecordData later;
    Campaign campaign;
};

TEST_F(DataViewCampaignTest, ACampaignIsListedInTimeOrderWithItsGapDrawnAsAGap) {
    // The later download's sidecar holds an event: it shows on the campaign's trend.
    SurveyMark siren;
    siren.from = *ParseMarkTime("2015-03-01 09:00:03");
    siren.to = *ParseMarkTime("2015-03-01 09:00:04");
    siren.kind = MarkKind::Event;
    siren.note = "siren";
    ASSERT_TRUE(WriteMarksFile(MarksSidecarPath(folder.path().toStdString() + "/b.TRec"),
                               std::vector<SurveyMark>{siren}));
    host.Keep(first);  // the frame makes the first file current
    view->ShowCampaign(&campaign);
    EXPECT_EQ(Rows(), 30);
    EXPECT_EQ(Cell(20, 0), QStringLiteral("21"));
    EXPECT_EQ(Cell(20, 1), QStringLiteral("01/03/15 09:00:00"));
    EXPECT_EQ(Statistic(QStringLiteral("Samples"), 1), QStringLiteral("30"));
    ASSERT_EQ(Chart().Marks().size(), 1u);
    EXPECT_EQ(Chart().Marks()[0].first, 23);
    EXPECT_EQ(Chart().Marks()[0].text, QStringLiteral("Event: siren"));

    // No line climbs from the first hour's 40 dB to the later hour's 60 dB: the rows the
    // curve's colour stands on (below the readout band, right of the vertical title in its
    // colour) are the two levels' and none between.
    const QImage& image = Chart().BackBuffer();
    const ColorRef curve = LegendRows(LegendSetOf(kDeviceTypeSound))[0].color;
    std::vector<int> rows;
    for (int y = 30; y < image.height(); ++y) {
        for (int x = 80; x < image.width(); ++x) {
            if (FromPixel(image.pixel(x, y)) == curve) {
                rows.push_back(y);
                break;
            }
        }
    }
    ASSERT_GE(rows.size(), 2u);
    int widest = 0;
    for (std::size_t k = 1; k < rows.size(); ++k)
        widest = std::max(widest, rows[k] - rows[k - 1]);
    EXPECT_GT(widest, 20) << "a line joins the two recordings";
}

}  // namespace
}  // namespace tessaro::test
