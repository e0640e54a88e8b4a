// The Record view's panes, legend, zoom lists, markers and the list-trend link.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "record_view/data_view_fixture.h"
#include "record_view/data_view_panes.h"
#include "record_view/pane_layout.h"
#include "render/trend_legend.h"
#include "ui_base/app_state.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

// Works the view's check boxes, radio buttons, zoom lists and double clicks, then compares the
// panes, statistics, legend and chart settings that result. Expected pane boxes come from
// LayoutPanes, given the view's own rectangle, placeholder and list widths, so these tests check
// that the view applies the layout and do not repeat its numbers. Legend checks look for exact
// colours in the legend's image buffer. Chart settings are read through fixture helpers that set a
// value and put the old one back, so reading leaves the chart as it was.
PaneBox BoxOf(const QWidget* widget) {
    return PaneBox::FromQRect(widget->geometry());
}

// Whether any pixel of row `y` of the image has the colour.
bool RowHasColor(const QImage& image, int y, ColorRef color) {
    // A row outside the image, or a null image of height 0, has no colour, so a wrongly computed
    // row fails an EXPECT_TRUE instead of reading out of bounds. An EXPECT_FALSE would pass on it
    // and needs a positive check of the same row beside it.
    if (y < 0 || y >= image.height())
        return false;
    for (int x = 0; x < image.width(); ++x) {
        // The match is exact: blended edge pixels do not count, and one pure pixel is enough.
        if (FromPixel(image.pixel(x, y)) == color)
            return true;
    }
    return false;
}

TEST_F(DataViewTest, PanesFollowTheListAndTrendChoices) {
    Load(TwentySoundSamples());
    struct Case {
        QAbstractButton* arrangement;
        bool list;
        bool trend;
    };
    // The cases share one view, so each starts from the state the case before it left.
    const Case cases[] = {
        {Form().horizontalRadio, true, true}, {Form().verticalRadio, true, true},
        {Form().verticalRadio, false, true},  {Form().horizontalRadio, true, false},
        {Form().verticalRadio, true, false},  {Form().horizontalRadio, false, true},
    };
    for (const Case& c : cases) {
        Form().listCheck->setChecked(c.list);
        Form().trendCheck->setChecked(c.trend);
        // The click comes last, when both check boxes hold the case's values. A radio button that
        // is already chosen still emits clicked, though not toggled, which the third case needs:
        // it picks vertical after vertical.
        c.arrangement->click();
        const int arrangement = c.arrangement == Form().verticalRadio ? 1 : 0;
        EXPECT_EQ(host.app.TrendPos, arrangement);
        // The list widths are asked for after the click, so the expectation rests on the lists as
        // they now stand.
        const PaneLayout expected =
            LayoutPanes(PaneBox::FromQRect(view->rect()), PaneBox::FromQRect(Form().placeholder),
                        c.list, c.trend, arrangement, view->Panes().ListNeeds());
        const std::string what =
            std::to_string(arrangement) + (c.list ? " list" : "") + (c.trend ? " trend" : "");
        EXPECT_EQ(Form().recordList->isVisible(), c.list) << what;
        EXPECT_EQ(Form().paramList->isVisible(), c.list) << what;
        EXPECT_EQ(Form().statisticsList->isVisible(), c.list) << what;
        EXPECT_EQ(Form().chart->isVisible(), c.trend) << what;
        // A pane that is not shown may have no box in the layout; for such a pane the visibility
        // checks above are the whole test.
        if (expected.recordList) {
            EXPECT_EQ(BoxOf(Form().recordList), *expected.recordList) << what;
        }
        if (expected.paramList) {
            EXPECT_EQ(BoxOf(Form().paramList), *expected.paramList) << what;
        }
        if (expected.statistics) {
            EXPECT_EQ(BoxOf(Form().statisticsList), *expected.statistics) << what;
        }
        if (expected.chart) {
            EXPECT_EQ(BoxOf(Form().chart), *expected.chart) << what;
        }
        // The trend alone has a pane per curve.
        EXPECT_EQ(ChartSeparatePanes(), c.trend && !c.list) << what;
        // The value axis is divided in 5 beside the lists, in 10 alone (top 50).
        EXPECT_FLOAT_EQ(ChartCurveTickStep(0), c.list ? 10 : 5) << what;
    }
}

TEST_F(DataViewTest, UncheckingBothLeavesThePanesAsTheyWere) {
    Load(TwentySoundSamples());
    Form().verticalRadio->click();
    // The reference boxes are those of the vertical arrangement with both panes shown; the last
    // two checks must find them again.
    const PaneBox chart = BoxOf(Form().chart);
    const PaneBox records = BoxOf(Form().recordList);
    // The first click leaves the trend alone, the second asks for neither pane. The layout of the
    // first click then stays, as the next three checks show.
    Form().listCheck->click();
    Form().trendCheck->click();
    EXPECT_TRUE(Form().recordList->isHidden());  // hidden when the trend was alone
    EXPECT_FALSE(Form().chart->isHidden());
    EXPECT_EQ(BoxOf(Form().chart).top, 0);  // where the trend alone put it
    Form().listCheck->click();              // lists only
    Form().trendCheck->click();             // both again
    EXPECT_EQ(BoxOf(Form().chart), chart);
    EXPECT_EQ(BoxOf(Form().recordList), records);
}

// The statistics list, column by column, as a screen reader reads its cells.
QStringList StatisticsColumn(const CMyListCtrl& list, int column) {
    return list.ColumnTexts(column);
}

TEST_F(DataViewTest, StatisticsFollowTheBrowse) {
    EXPECT_EQ(Form().statisticsList->accessibleName(), "Statistics");
    EXPECT_EQ(Form().statisticsList->rowCount(), 0);  // no recording yet
    Load(TwentySoundSamples());
    const CMyListCtrl& list = *Form().statisticsList;
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Statistics");
    EXPECT_EQ(list.horizontalHeaderItem(1)->text(), "Value");
    // 40 ... 44 dB by turns, one a second from 08:00:00: the same rows the command line prints.
    const QStringList labels = {"Samples",  "First Time", "Last Time",        "Duration",
                                "LAeq(dB)", "Lmax(dB)",   "Lmin(dB)",         "L10(dB)",
                                "L50(dB)",  "L90(dB)",    "Above High Alarm", "Below Low Alarm"};
    EXPECT_EQ(StatisticsColumn(list, 0), labels);
    // QStringList::value gives an empty string past the end, so a list with too few rows fails the
    // comparison and does not crash the test.
    const QStringList values = StatisticsColumn(list, 1);
    EXPECT_EQ(values.value(0), "20");
    EXPECT_EQ(values.value(1), "01/03/2015 08:00:00");
    EXPECT_EQ(values.value(2), "01/03/2015 08:00:19");
    // The first and last times lie 19 seconds apart, yet the duration is 20: the last sample
    // counts with its own second.
    EXPECT_EQ(values.value(3), "0:00:20");
    EXPECT_EQ(values.value(5), "44.0");
    EXPECT_EQ(values.value(6), "40.0");
    // The values 40 to 44 come four times each, so the middle of the twenty sorted samples falls
    // among the 42s.
    EXPECT_EQ(values.value(8), "42.0");
    // The export writes the same figures and a time for every row shown.
    ASSERT_TRUE(view->ShownExtras().rowTimes);
    EXPECT_EQ(view->ShownExtras().rowTimes->size(), 20u);
    // One entry for each of the twelve labels above.
    EXPECT_EQ(view->ShownExtras().statistics.size(), 12u);

    // A range of two seconds.
    Form().rangeRadio->click();
    Form().fromDate->setDate(QDate(2015, 3, 1));
    // From and To on the same day take in that whole day, so the twenty samples stay.
    Form().toDate->setDate(QDate(2015, 3, 1));
    Form().browseButton->click();
    EXPECT_EQ(StatisticsColumn(list, 1).value(0), "20");

    // A browse that lets nothing through: the count, the rest blank.
    Form().daysRadio->click();
    Form().daysEdit->setText("1");
    Form().browseButton->click();
    // The blank cells below are expected just for an empty browse, so the test stops here if rows
    // are left.
    ASSERT_EQ(view->Model().RowsShown(), 0);
    const QStringList none = StatisticsColumn(list, 1);
    EXPECT_EQ(none.value(0), "0");
    // Starts at 1 because row 0 is the count, which reads 0 and is not blank.
    for (int i = 1; i < none.size(); ++i)
        EXPECT_EQ(none[i], "") << labels.value(i).toStdString();
    // The row times are still present but empty, in step with the rows shown.
    EXPECT_EQ(view->ShownExtras().rowTimes->size(), 0u);
}

TEST_F(DataViewTest, StatisticsOfALightRecordingAndOfOneWithoutSamples) {
    Load(ExactRecording(kDeviceTypeLight, {100.0f, 300.0f}, Device(2015, 3, 1, 8, 0, 0)));
    const CMyListCtrl& list = *Form().statisticsList;
    EXPECT_EQ(StatisticsColumn(list, 0).value(4), "Minimum(Lux)");
    EXPECT_EQ(StatisticsColumn(list, 1).value(7), "0.50");  // uniformity 100 / 200
    // Loaded over the light recording, so the labels must change to the sound ones even though
    // there is no sample to compute from.
    Load(ExactRecording(kDeviceTypeSound, {}, Device(2015, 3, 1, 8, 0, 0)));
    EXPECT_EQ(StatisticsColumn(list, 0).value(4), "LAeq(dB)");
    EXPECT_EQ(StatisticsColumn(list, 1).value(0), "0");
    // A level without samples is blank; a 0 would read as a measured value.
    EXPECT_EQ(StatisticsColumn(list, 1).value(4), "");
}

TEST_F(DataViewTest, ListsBesideEachOtherShowTheirColumnsWhole) {
    // At the window's default width the three lists fit side by side without cutting a column.
    view->resize(1000 - 0, 600);
    Load(ExactRecording(kDeviceTypeLight, {100.0f, 300.0f}, Device(2015, 3, 1, 8, 0, 0)));
    Form().verticalRadio->click();
    // Read after the load and the click, since the widths depend on the headers and cells now in
    // the lists.
    const ListWidths needs = view->Panes().ListNeeds();
    EXPECT_GE(Form().recordList->width(), needs.recordList);
    EXPECT_GE(Form().paramList->width(), needs.paramList);
    EXPECT_GE(Form().statisticsList->width(), needs.statistics);
    // Were the needs zero, the three comparisons above would pass without proving anything.
    EXPECT_GT(needs.statistics, 100);  // the labels and the full times
}

TEST_F(DataViewTest, ArrangementComesFromTheSetting) {
    FakeViewHost other(kNow);
    // Set before the view is built, because the constructor is what takes the arrangement from the
    // setting. The fixture's own view already exists and could not show this.
    other.app.TrendPos = 0;
    CDataView horizontal(other);
    EXPECT_TRUE(horizontal.Form().horizontalRadio->isChecked());
    EXPECT_EQ(horizontal.Model().Arrangement(), kArrangementHorizontal);
    FakeViewHost third(kNow);  // the default setting
    CDataView vertical(third);
    EXPECT_TRUE(vertical.Form().verticalRadio->isChecked());
}

TEST_F(DataViewTest, LegendFrameHoldsThreeRows) {
    // Check boxes 16 pixels apart make rows of 16 and a frame of 52.
    const QRect first = Form().curveChecks[0]->geometry();
    // The third box goes two rows below the first, 32 pixels for a pitch of 16. The second can
    // stay where it is: the pitch is taken from the first and third. Three rows make 48, and the
    // frame adds 4.
    Form().curveChecks[2]->move(first.left(), first.top() + 32);
    Form().curveChecks[2]->resize(first.size());
    // Moving a check box by hand does not resize the frame; the new pitch takes effect with this
    // call.
    view->RelayoutPanes();
    EXPECT_EQ(Form().legendFrame->height(), 52);
}

TEST_F(DataViewTest, LegendFollowsTheDeviceType) {
    Load(TwentySoundSamples());
    (void)view->grab();  // paints the legend
    const QImage sound = view->Panes().LegendBuffer();
    ASSERT_FALSE(sound.isNull());
    const int pitch = LegendPitch(PaneBox::FromQRect(Form().curveChecks[0]->geometry()),
                                  PaneBox::FromQRect(Form().curveChecks[2]->geometry()));
    // The check box's position is turned into the buffer's own rows by taking off the legend's
    // origin.
    const int top = Form().curveChecks[0]->y() - view->Panes().LegendOrigin().y();
    // With a top of 2 and a pitch of 16 the three middles are rows 10, 26 and 42. The same rows
    // serve for the light legend further down.
    auto middle = [&](int row) { return top + row * pitch + pitch / 2; };
    EXPECT_TRUE(RowHasColor(sound, middle(0), Rgb(128, 128, 0)));
    EXPECT_TRUE(RowHasColor(sound, middle(1), Rgb(110, 20, 100)));
    EXPECT_TRUE(RowHasColor(sound, middle(2), Rgb(220, 20, 100)));
    EXPECT_TRUE(RowHasColor(sound, middle(1), Rgb(200, 200, 200)));  // the middle row's fill
    EXPECT_TRUE(RowHasColor(sound, middle(2), Rgb(220, 220, 220)));

    // Another type: columns, legend and layout change.
    Form().chart->setGeometry(0, 0, 10, 10);
    Load(ExactRecording(kDeviceTypeLight, {100.0f, 200.0f}, Device(2015, 3, 1, 8, 0, 0)));
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Light(Lux)"}));
    EXPECT_EQ(view->Panes().LegendSet(), 1);
    EXPECT_EQ(Form().curveChecks[0]->accessibleName(), "Lux");
    // No grab comes between the load and this read, so the load itself must bring the legend up to
    // date.
    const QImage light = view->Panes().LegendBuffer();
    EXPECT_TRUE(RowHasColor(light, middle(1), Rgb(128, 20, 120)));
    EXPECT_TRUE(RowHasColor(light, middle(2), Rgb(200, 20, 120)));
    // The sound colour must be gone from the row. The check before it found the light colour
    // there, which proves that the row lies inside the image.
    EXPECT_FALSE(RowHasColor(light, middle(2), Rgb(220, 20, 100)));
    // The chart was squeezed to 10 by 10 before the load, so it can match this layout only if the
    // change of type laid the panes out anew.
    const PaneLayout expected =
        LayoutPanes(PaneBox::FromQRect(view->rect()), PaneBox::FromQRect(Form().placeholder), true,
                    true, view->Model().Arrangement(), view->Panes().ListNeeds());
    EXPECT_EQ(BoxOf(Form().chart), *expected.chart);

    // And back.
    Load(TwentySoundSamples());
    EXPECT_EQ(view->Panes().LegendSet(), 0);
    EXPECT_TRUE(RowHasColor(view->Panes().LegendBuffer(), middle(2), Rgb(220, 20, 100)));
}

TEST_F(DataViewTest, NoLegendWithoutARecording) {
    (void)view->grab();
    // The grab has painted the view once, so the buffer is null because there is no recording and
    // not because nothing was drawn yet.
    EXPECT_TRUE(view->Panes().LegendBuffer().isNull());
}

TEST_F(DataViewTest, YZoomAppliesToTheFittedRange) {
    MeterParam alarms;
    // The alarm is given in tenths, so 730 is 73 dB. It lies above both samples and lifts the
    // fitted top to 80.
    alarms.SetNoiseAlarmHigh(730);
    Load(ExactRecording(kDeviceTypeSound, {45.0f, 44.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0,
                        alarms));
    ASSERT_FLOAT_EQ(view->Model().YMax(), 80);
    // setCurrentIndex does not emit activated, the signal a user's choice sends, so the test emits
    // it. Half of 80 is 40, and ten divisions give steps of 4.
    Form().yZoomCombo->setCurrentIndex(3);  // Zoom In 2X
    Q_EMIT Form().yZoomCombo->activated(3);
    EXPECT_FLOAT_EQ(ChartCurveTickStep(0), 4);
    EXPECT_FLOAT_EQ(ChartSharedTickStep(), 4);  // the labels follow the curve
    Form().yZoomCombo->setCurrentIndex(4);      // Zoom In 4X: from the fitted 80, not from 40
    Q_EMIT Form().yZoomCombo->activated(4);
    // A quarter of 80 is 20, in steps of 2. Zooming on from the 40 shown before would give 10 and
    // steps of 1.
    EXPECT_FLOAT_EQ(ChartCurveTickStep(0), 2);
    // A browse starts from the whole range again.
    Form().browseButton->click();
    EXPECT_EQ(Form().yZoomCombo->currentIndex(), 0);
    // Beside the lists the whole range has five divisions: 80 / 5 = 16.
    EXPECT_FLOAT_EQ(ChartCurveTickStep(0), 16);
}

TEST_F(DataViewTest, XZoomScalesTheFillsSpan) {
    Load(TwentySoundSamples());
    Form().xZoomCombo->setCurrentIndex(2);  // Zoom Out 2X
    Q_EMIT Form().xZoomCombo->activated(2);
    EXPECT_FLOAT_EQ(ChartXTickStep(), 7);

    Load(ExactRecording(kDeviceTypeSound, std::vector<float>(5, 50.0f),
                        Device(2015, 3, 1, 8, 0, 0)));
    // Five samples, one a second, still get a span of 10.
    ASSERT_FLOAT_EQ(view->Model().XSpan(), 10);
    // The load has put the list back to entry 3 from the Zoom Out 2X chosen above. In this list
    // entry 3 is the starting one, where the Y list starts at 0.
    EXPECT_EQ(Form().xZoomCombo->currentIndex(), 3);
    Form().xZoomCombo->setCurrentIndex(6);  // Zoom In 10X
    Q_EMIT Form().xZoomCombo->activated(6);
    EXPECT_FLOAT_EQ(ChartXTickStep(), 1);
}

TEST_F(DataViewTest, ZoomWithoutRowsDoesNothing) {
    Load(TwentySoundSamples());
    Form().daysRadio->click();
    Form().browseButton->click();
    ASSERT_EQ(view->Model().RowsShown(), 0);
    // Taken after the empty browse, so a change can come from the zoom alone.
    const float before = ChartXTickStep();
    Form().xZoomCombo->setCurrentIndex(0);
    // Called directly and not through the list's signal, so it is ZoomX itself that must leave the
    // chart alone without rows.
    view->ZoomX();
    EXPECT_FLOAT_EQ(ChartXTickStep(), before);
}

TEST_F(DataViewTest, NodeTagMarksThePoints) {
    Load(TwentySoundSamples());
    Form().nodeTagCheck->click();
    EXPECT_EQ(ChartMarkerRadius(), 3);
    Form().nodeTagCheck->click();
    EXPECT_EQ(ChartMarkerRadius(), 0);
}

TEST_F(DataViewTest, ListDoubleClickMarksTheTrendPoint) {
    Load(TwentySoundSamples());
    const QModelIndex row = view->RecordModel().index(5, 1);
    // The signal is emitted by hand, so no mouse position has to be worked out. Row 5 of the list
    // is point 5 of the trend; the column plays no part in the expectation.
    Q_EMIT Form().recordList->doubleClicked(row);
    EXPECT_EQ(ChartMarkedPoint(), 5);
}

TEST_F(DataViewTest, TrendDoubleClickBesideTheListsKeepsTheListSelection) {
    Load(TwentySoundSamples());
    Form().recordList->selectRow(2);
    DoubleClickChart();
    const int marked = ChartMarkedPoint();
    EXPECT_GE(marked, 0);
    // If the double click happened to mark point 2, a list that followed it would look the same as
    // one that kept its selection.
    EXPECT_NE(marked, 2);
    EXPECT_EQ(Form().recordList->currentIndex().row(), 2);
}

TEST_F(DataViewTest, TrendDoubleClickAloneSelectsItsRow) {
    Load(TwentySoundSamples());
    Form().recordList->selectRow(2);
    Form().listCheck->click();  // the trend alone
    ASSERT_TRUE(Form().recordList->isHidden());
    DoubleClickChart();
    const int marked = ChartMarkedPoint();
    // The number is used as a row below, so the test stops if no point was marked.
    ASSERT_GE(marked, 0);
    EXPECT_NE(marked, 2);
    EXPECT_EQ(Form().recordList->currentIndex().row(), marked);
    // Qt keeps the current row and the selection apart, so both are checked. The empty index
    // stands for the model's root.
    EXPECT_TRUE(Form().recordList->selectionModel()->isRowSelected(marked, {}));
    // The old row must be dropped, not joined by the new one.
    EXPECT_FALSE(Form().recordList->selectionModel()->isRowSelected(2, {}));
}

}  // namespace
}  // namespace tessaro::test
