// The Record view with a recording: loading, the record list, the trend's scales, browsing.
#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include "record_view/data_view_fixture.h"
#include "record_view/data_view_panes.h"
#include "record_view/spin_buttons.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

MeterParam SoundAlarms(std::uint16_t lowTenths, std::uint16_t highTenths) {
    MeterParam param;
    param.SetNoiseAlarmLow(lowTenths);
    param.SetNoiseAlarmHigh(highTenths);
    return param;
}

// Both limits are given in lux whatever the unit. `unit` picks what the view displays: 0 gives the
// "Light(Lux)" column and 1 the "Light(FC)" column, with the limits converted along with the
// samples.
MeterParam LightAlarms(std::uint32_t low, std::uint32_t high, std::uint8_t unit) {
    MeterParam param;
    param.SetLuxAlarmLow(low);
    param.SetLuxAlarmHigh(high);
    param.SetLuxUnit(unit);
    return param;
}

// Needs a loaded recording, since the browse button is disabled until then and a click on a
// disabled button does nothing. The browse click comes last because it is what applies the radio
// choice and the count.
void ChooseMonths(const DataViewForm& form, int months) {
    form.monthsRadio->click();
    form.monthsEdit->setText(QString::number(months));
    form.browseButton->click();
}

// Checks the state before any load. The fixture's clock stands at 31 March 2015, so the date
// pickers start out as yesterday and today.
TEST_F(DataViewTest, EmptyUntilTheFirstRecording) {
    EXPECT_TRUE(view->Registered());
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Noise(dB)"}));
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Form().paramList->columnCount(), 2);
    EXPECT_EQ(Form().paramList->rowCount(), 0);
    EXPECT_EQ(Form().paramList->columnWidth(0), 125);
    EXPECT_EQ(Form().paramList->columnWidth(1), 150);
    EXPECT_FALSE(Form().browseButton->isEnabled());
    EXPECT_FALSE(Form().xZoomCombo->isEnabled());
    EXPECT_FALSE(Form().yZoomCombo->isEnabled());
    EXPECT_FALSE(Form().nodeTagCheck->isEnabled());
    for (const QCheckBox* check : Form().curveChecks)
        EXPECT_TRUE(check->isHidden());
    EXPECT_TRUE(Form().allRadio->isChecked());
    EXPECT_FALSE(Form().daysEdit->isEnabled());
    EXPECT_EQ(Form().xZoomCombo->currentText(), "Restore(1x)");
    EXPECT_EQ(Form().yZoomCombo->currentText(), "Restore(1x)");
    EXPECT_EQ(Form().toDate->date(), QDate(2015, 3, 31));
    EXPECT_EQ(Form().fromDate->date(), QDate(2015, 3, 30));
    EXPECT_FALSE(view->CanExport());
}

// What the screen shows of the view: the window's backing store, not a fresh rendering.
QImage OnScreen(const QWidget& view) {
    return QGuiApplication::primaryScreen()->grabWindow(view.winId()).toImage();
}

// Pixels on the screen inside the legend's place that show `color`. The Trend group's panel
// lies over the legend and tints it a little, so near colours count.
int LegendPixels(const CDataView& view, QColor color) {
    // Paints still waiting in the event queue have to run first, or the grab would show the window
    // as it was before the last load.
    QCoreApplication::processEvents();
    const QImage screen = OnScreen(view);
    // The legend may reach past the grabbed image, and pixelColor is only valid for coordinates
    // inside it, so the rectangle is clipped first.
    const QRect legend = QRect(view.Panes().LegendOrigin(), view.Panes().LegendBuffer().size())
                             .intersected(screen.rect());
    // The tolerance applies to each channel separately. The two high alarm colours differ by 20 in
    // red and in blue, so an exact pixel of one does not count as the other.
    auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. For
    // an empty rectangle they lie before top() and left(), so the loops do not run and the result
    // is 0.
    for (int y = legend.top(); y <= legend.bottom(); ++y) {
        for (int x = legend.left(); x <= legend.right(); ++x) {
            const QColor shown = screen.pixelColor(x, y);
            n += near(shown.red(), color.red()) && near(shown.green(), color.green()) &&
                         near(shown.blue(), color.blue())
                     ? 1
                     : 0;
        }
    }
    return n;
}

// Every recording loaded shows its legend at once, also when the meter type stays the same
// (the first recording of a new view is a sound one, as the view starts out).
TEST_F(DataViewTest, EveryLoadShowsTheLegendOnTheScreen) {
    const QColor soundHigh(220, 20, 100);  // "High Alarm(dB)"
    const QColor lightHigh(200, 20, 120);  // "High Alarm(LUX)"
    // The baseline: without it, the later counts could come from something drawn there before any
    // recording was loaded.
    EXPECT_EQ(LegendPixels(*view, soundHigh), 0);
    Load(TwentySoundSamples());
    EXPECT_GT(LegendPixels(*view, soundHigh), 10);
    Load(ExactRecording(kDeviceTypeLight, {250.0f, 300.0f}, Device(2015, 3, 1, 8, 0, 0)));
    EXPECT_GT(LegendPixels(*view, lightHigh), 10);
    // The legend of the previous type has to be gone, not just drawn over in part, so the old
    // colour must count 0.
    EXPECT_EQ(LegendPixels(*view, soundHigh), 0);
    Load(TwentySoundSamples());
    EXPECT_GT(LegendPixels(*view, soundHigh), 10);
}

TEST_F(DataViewTest, ASecondViewIsRefused) {
    {
        CDataView second(host);
        EXPECT_FALSE(second.Registered());
        const auto shown = TakeShown();
        // This has to stop the test on failure, because the next lines index shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8("已有一个Record窗,不能再建!"));
        EXPECT_EQ(shown[0].icon, Prompter::Icon::Warning);
    }
    // The refused view going away leaves the registered one alone.
    {
        // If the second view's destructor had cleared the registration, this one would be
        // accepted. It is refused, so the fixture's view still holds its place.
        CDataView third(host);
        EXPECT_FALSE(third.Registered());
        (void)TakeShown();
    }
    // Destroys the registered view. The fixture's `view` is null from here on, so nothing below
    // may go through it.
    view.reset();
    CDataView next(host);
    EXPECT_TRUE(next.Registered()) << "no hold on a view that is gone";
}

TEST_F(DataViewTest, LoadingFillsTheListsAndTheSummary) {
    // Zeroed so that the check further down counts the updates of this load and not those from
    // setting up the view.
    host.titleUpdates = 0;
    Load(TwentySoundSamples());
    ASSERT_EQ(Rows(), 20);
    EXPECT_EQ(view->Model().RowsShown(), 20);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "01/03/15 08:00:00");
    EXPECT_EQ(Cell(0, 2), "40.0");
    EXPECT_EQ(Cell(19, 0), "20");
    EXPECT_EQ(Cell(19, 1), "01/03/15 08:00:19");
    EXPECT_EQ(Form().paramList->rowCount(), 13);
    EXPECT_EQ(Form().paramList->ColumnTexts(0).value(1), "Serial Number");
    EXPECT_EQ(Form().paramList->item(1, 1)->text(), "SN42");
    EXPECT_EQ(QString::fromStdU16String(view->Model().SummaryText()),
              "SN:SN42 Test Name:Bench  Total Records:20 Browse:All Records:20");
    EXPECT_EQ(host.titleUpdates, 1);
    EXPECT_TRUE(Form().browseButton->isEnabled());
    EXPECT_TRUE(Form().xZoomCombo->isEnabled());
    EXPECT_TRUE(Form().nodeTagCheck->isEnabled());
    EXPECT_FALSE(Form().curveChecks[0]->isHidden());
    EXPECT_TRUE(Form().curveChecks[0]->isChecked());
    // A sound recording has a single curve, so the second check box stays hidden.
    EXPECT_TRUE(Form().curveChecks[1]->isHidden());
    EXPECT_TRUE(view->CanExport());
}

TEST_F(DataViewTest, XAxisFollowsTheRowsShown) {
    struct Case {
        int samples;
        float span;
        float tick;
    };
    // The span follows the number of samples between a floor of 10 and a ceiling of 500, and the
    // tick is a fifth of it: 10 / 5 = 2, 20 / 5 = 4, 500 / 5 = 100. With 1000 samples all rows are
    // in the list although the axis spans 500.
    for (const Case c : {Case{1, 10, 2}, Case{20, 20, 4}, Case{1000, 500, 100}}) {
        Load(ExactRecording(kDeviceTypeSound, std::vector<float>(c.samples, 50.0f),
                            Device(2015, 3, 1, 8, 0, 0)));
        EXPECT_EQ(view->Model().RowsShown(), c.samples);
        EXPECT_FLOAT_EQ(view->Model().XSpan(), c.span) << c.samples;
        EXPECT_FLOAT_EQ(ChartXTickStep(), c.tick) << c.samples;
    }
}

TEST_F(DataViewTest, ValueAxisTopsForBothTypes) {
    // The loudest sample, 45 dB, lies above the high alarm of 40.0 dB, so the sample decides and
    // the top is the next ten, 50.
    Load(ExactRecording(kDeviceTypeSound, {30.0f, 45.0f, 41.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0,
                        SoundAlarms(350, 400)));
    EXPECT_FLOAT_EQ(view->Model().YMax(), 50);
    EXPECT_FLOAT_EQ(view->Model().YMin(), 0);
    EXPECT_FLOAT_EQ(ChartCurveTickStep(0), 10);  // 50 / 5 with the lists shown

    // Now the alarm decides: 73.0 dB lies above the sample's 45 dB, which gives 80.
    Load(ExactRecording(kDeviceTypeSound, {45.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0,
                        SoundAlarms(350, 730)));
    EXPECT_FLOAT_EQ(view->Model().YMax(), 80);

    // With all samples at zero the axis still gets a height from the alarm. A limit of 100 that is
    // already round stays 100 and is not pushed up a step.
    Load(ExactRecording(kDeviceTypeLight, {0.0f, 0.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0,
                        LightAlarms(10, 100, 0)));
    EXPECT_FLOAT_EQ(view->Model().YMax(), 100);

    Load(ExactRecording(kDeviceTypeLight, {250.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0,
                        LightAlarms(10, 1000, 0)));
    EXPECT_FLOAT_EQ(view->Model().YMax(), 1000);
}

TEST_F(DataViewTest, IlluminanceInFootCandlesAndInLux) {
    const std::uint32_t start = Device(2015, 3, 1, 8, 0, 0);
    // One foot-candle is 10.76391 lux, so the sample is exactly 100 FC. That lies above the
    // converted alarm; an alarm left unconverted at 1000 would have raised the top far beyond 100.
    Load(ExactRecording(kDeviceTypeLight, {1076.391f}, start, 1, 0, LightAlarms(0, 1000, 1)));
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Light(FC)"}));
    EXPECT_EQ(Cell(0, 2), "100.0");
    EXPECT_FLOAT_EQ(view->Model().YMax(),
                    100);  // the alarm limits are in FC too: 1000 lux is 92.9 FC

    // The same sample with the other unit: lux values are listed without decimals, foot-candles
    // with one.
    Load(ExactRecording(kDeviceTypeLight, {1076.391f}, start, 1, 0, LightAlarms(0, 1000, 0)));
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Light(Lux)"}));
    EXPECT_EQ(Cell(0, 2), "1076");
}

TEST_F(DataViewTest, MonthsBackCarryPastTheEndOfAMonth) {
    // Daily samples at 10:20:30 from 20 February; now is 31 March 2015 10:20:30, one month back
    // is "31 February", which is 3 March.
    Load(ExactRecording(kDeviceTypeSound, std::vector<float>(45, 50.0f),
                        Device(2015, 2, 20, 10, 20, 30), 24, 2));
    ChooseMonths(Form(), 1);
    // The samples run on to 5 April, so both ends of the range cut something off. 3 to 31 March is
    // 29 days with both end days counted, and the sample taken at the very moment of "now" is
    // included.
    ASSERT_EQ(view->Model().RowsShown(), 29);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "03/03/15 10:20:30");
    EXPECT_EQ(Cell(28, 1), "31/03/15 10:20:30");
    EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()),
              "Current date[31/03/2015],forward 1 months");
    EXPECT_TRUE(QString::fromStdU16String(view->Model().SummaryText()).endsWith("Records:29"));
    // The date pickers show the range the choice stands for.
    EXPECT_EQ(Form().fromDate->date(), QDate(2015, 3, 3));
    EXPECT_EQ(Form().toDate->date(), QDate(2015, 3, 31));
}

TEST_F(DataViewTest, MonthsBackAcrossTheYear) {
    // Replaced before the browse, because the count of months is taken back from the host's
    // current time.
    host.clock = ManualClock(1421317230);  // 15 January 2015 10:20:30
    Load(ExactRecording(kDeviceTypeSound, std::vector<float>(50, 50.0f),
                        Device(2014, 12, 1, 10, 20, 30), 24, 2));
    ChooseMonths(Form(), 1);
    // 17 samples from 15 to 31 December and 15 from 1 to 15 January make 32. Going back from
    // January has to lower the year too, or the range would start in December 2015 and be empty.
    ASSERT_EQ(view->Model().RowsShown(), 32);
    EXPECT_EQ(Cell(0, 1), "15/12/14 10:20:30");
    EXPECT_EQ(Cell(31, 1), "15/01/15 10:20:30");
}

TEST_F(DataViewTest, ReversedDateRangeShowsNothing) {
    Load(TwentySoundSamples());
    Form().rangeRadio->click();
    EXPECT_TRUE(Form().fromDate->isEnabled());
    EXPECT_FALSE(Form().daysEdit->isEnabled());
    Form().fromDate->setDate(QDate(2015, 3, 2));
    Form().toDate->setDate(QDate(2015, 3, 1));
    Form().browseButton->click();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(view->Model().RowsShown(), 0);
    // The dates are reported as entered; the view does not swap them.
    EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()),
              "Date from[02/03/2015] to [01/03/2015]");
    EXPECT_TRUE(QString::fromStdU16String(view->Model().SummaryText())
                    .endsWith("Total Records:20 Browse:" +
                              QString::fromStdU16String(view->Model().FilterText()) +
                              " Records:0"));
    // The zoom lists and Node Tag depend on rows being shown, while the browse button depends on
    // the recording having samples. It stays enabled so that the user can correct the range.
    EXPECT_FALSE(Form().xZoomCombo->isEnabled());
    EXPECT_FALSE(Form().nodeTagCheck->isEnabled());
    EXPECT_TRUE(Form().browseButton->isEnabled());
    // The right order finds the day's samples.
    Form().fromDate->setDate(QDate(2015, 3, 1));
    // Both pickers now say 1 March. The samples start at 08:00:00 that day, so the end date has to
    // count as a whole day and not as its midnight.
    Form().browseButton->click();
    EXPECT_EQ(view->Model().RowsShown(), 20);
}

// The limits are the days on which an unsigned 32-bit count of seconds since 1970 starts and runs
// out.
TEST_F(DataViewTest, TheDatePickersHoldOnlyDatesTheMetersClockCounts) {
    Load(TwentySoundSamples());
    Form().rangeRadio->click();
    for (QDateEdit* picker : {Form().fromDate, Form().toDate}) {
        SCOPED_TRACE(picker->accessibleName().toStdString());
        EXPECT_EQ(picker->minimumDate(), QDate(1970, 1, 1));
        EXPECT_EQ(picker->maximumDate(), QDate(2106, 2, 7));
        // A date outside the limits is moved to the nearest one instead of being dropped, which
        // would have left the earlier date standing.
        picker->setDate(QDate(1, 1, 1));
        EXPECT_EQ(picker->date(), QDate(1970, 1, 1));
        picker->setDate(QDate(9999, 12, 31));
        EXPECT_EQ(picker->date(), QDate(2106, 2, 7));
    }
    // The widest range finds every sample.
    Form().fromDate->setDate(QDate(1970, 1, 1));
    // The loop left both pickers at the maximum, so only the start had to be set back; the end is
    // already at its widest.
    Form().browseButton->click();
    EXPECT_EQ(view->Model().RowsShown(), 20);
}

TEST_F(DataViewTest, BrowseWithoutMatchKeepsTheColumnsAndEmptiesTheTrend) {
    Load(TwentySoundSamples());  // four weeks before "now"
    Form().daysRadio->click();
    Form().daysEdit->setText("1");
    Form().browseButton->click();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Noise(dB)"}));
    EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()),
              "Current date[31/03/2015],forward 1 days");
    EXPECT_TRUE(QString::fromStdU16String(view->Model().SummaryText()).endsWith("Records:0"));
    // -1 stands for no marked point.
    EXPECT_EQ(ChartMarkedPoint(), -1);
    EXPECT_EQ(Chart().SelectPoint(3), -1);  // no points to mark
    // All of them again.
    Form().allRadio->click();
    Form().browseButton->click();
    EXPECT_EQ(Rows(), 20);
    EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()), "All");
}

TEST_F(DataViewTest, CountsOutsideTheirRangeAreRefused) {
    Load(TwentySoundSamples());
    struct Case {
        QLineEdit* edit;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {Form().daysEdit, "301", "Enter an integer between 1 and 300."},
        {Form().daysEdit, "0", "Enter an integer between 1 and 300."},
        {Form().daysEdit, "two", "Please enter an integer."},
        {Form().monthsEdit, "31", "Enter an integer between 1 and 30."},
    };
    // Both counts are reset to a valid 1 on each pass, so the text under test is the only bad one.
    // The days choice is active throughout, yet the last case expects a refusal for the months
    // count: a browse checks that field as well.
    for (const Case& c : cases) {
        Form().daysEdit->setText("1");
        Form().monthsEdit->setText("1");
        Form().daysRadio->click();
        c.edit->setText(c.text);
        // Drops whatever was shown so far, so that the single message expected below is the one
        // from the browse click.
        TakeShown();
        Form().browseButton->click();
        const auto shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(shown[0].text, c.message);
        // Nothing was browsed.
        EXPECT_EQ(view->Model().RowsShown(), 20);
        EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()), "All");
    }
}

TEST_F(DataViewTest, SpinButtonsAndArrowKeysStepTheCounts) {
    Form().daysRadio->click();
    Form().daysEdit->setText("299");
    Form().daysSpin->UpButton()->click();
    EXPECT_EQ(Form().daysEdit->text(), "300");
    // At 300 a further step leaves the count alone; it does not wrap round to 1.
    Form().daysSpin->UpButton()->click();
    EXPECT_EQ(Form().daysEdit->text(), "300");
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked on the next line.
    QCoreApplication::sendEvent(Form().daysEdit, &down);
    EXPECT_EQ(Form().daysEdit->text(), "299");

    Form().monthsRadio->click();
    Form().monthsEdit->setText("1");
    Form().monthsSpin->DownButton()->click();
    EXPECT_EQ(Form().monthsEdit->text(), "1");
    Form().monthsEdit->setText("30");
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(Form().monthsEdit, &up);
    EXPECT_EQ(Form().monthsEdit->text(), "30");
}

TEST_F(DataViewTest, TheOnlyCurveCannotBeSwitchedOff) {
    Load(TwentySoundSamples());
    ASSERT_TRUE(Form().curveChecks[0]->isChecked());
    // click() toggles the box, so finding it checked afterwards means the view switched it back
    // on.
    Form().curveChecks[0]->click();
    EXPECT_TRUE(Form().curveChecks[0]->isChecked());
    EXPECT_TRUE(ChartCurveVisible(0));
    // And it stays so after a browse.
    Form().browseButton->click();
    Form().curveChecks[0]->click();
    EXPECT_TRUE(Form().curveChecks[0]->isChecked());
    EXPECT_TRUE(ChartCurveVisible(0));
}

TEST_F(DataViewTest, ANewRecordingIsShownWhole) {
    Load(TwentySoundSamples());
    Form().daysRadio->click();
    Form().daysEdit->setText("1");
    Form().browseButton->click();
    // Makes sure the browse really hid the rows; otherwise the second load would have nothing to
    // undo.
    ASSERT_EQ(view->Model().RowsShown(), 0);
    Load(TwentySoundSamples());
    EXPECT_TRUE(Form().allRadio->isChecked());
    EXPECT_FALSE(Form().daysEdit->isEnabled());
    EXPECT_EQ(view->Model().RowsShown(), 20);
    EXPECT_EQ(QString::fromStdU16String(view->Model().FilterText()), "All");
}

TEST_F(DataViewTest, ANewRecordingKeepsTheUsersSettings) {
    Load(TwentySoundSamples());
    // Picks whichever arrangement is not active, so the test holds for either default and the
    // click is a real change.
    QRadioButton* other =
        Form().horizontalRadio->isChecked() ? Form().verticalRadio : Form().horizontalRadio;
    other->click();
    Form().listCheck->click();
    Form().nodeTagCheck->click();
    // Last, since a browse that lets no row through disables Node Tag.
    Form().daysRadio->click();
    // Seven days back from 31 March reaches 24 March, well after the samples of 1 March, so no row
    // is left.
    Form().daysEdit->setText("7");
    Form().browseButton->click();
    ASSERT_EQ(view->Model().RowsShown(), 0);
    const QDate from = Form().fromDate->date();

    Load(TwentySoundSamples());
    EXPECT_TRUE(Form().allRadio->isChecked());
    // The load resets which choice is active but leaves the typed count and the dates as they
    // were.
    EXPECT_EQ(Form().daysEdit->text(), "7");
    EXPECT_EQ(Form().fromDate->date(), from);
    EXPECT_TRUE(other->isChecked());
    EXPECT_FALSE(Form().listCheck->isChecked());
    EXPECT_TRUE(Form().trendCheck->isChecked());
    EXPECT_TRUE(Form().nodeTagCheck->isChecked());
    // The trend alone still has a pane per curve and ten value divisions.
    EXPECT_TRUE(ChartSeparatePanes());
    EXPECT_FLOAT_EQ(ChartSharedTickStep(), view->Model().YMax() / 10);
    EXPECT_FALSE(Form().recordList->isVisible());
}

TEST_F(DataViewTest, AnEmptyRecordingDisablesBrowsing) {
    Load(ExactRecording(kDeviceTypeSound, {}, Device(2015, 3, 1, 8, 0, 0)));
    EXPECT_EQ(Rows(), 0);
    // Unlike after a browse without a match, the button goes off here, because there are no
    // samples that another range could find.
    EXPECT_FALSE(Form().browseButton->isEnabled());
    EXPECT_FALSE(Form().xZoomCombo->isEnabled());
    EXPECT_TRUE(QString::fromStdU16String(view->Model().SummaryText())
                    .endsWith("Total Records:0 Browse:All Records:0"));
}

TEST_F(DataViewTest, NullIsIgnored) {
    // Asked to show while its host has no recording loaded, a view keeps what it shows.
    Load(TwentySoundSamples());
    // A host of its own keeps this view apart from the fixture's, whose 20 rows must not change
    // when the other is asked to show.
    FakeViewHost empty(kNow);
    CDataView other(empty);
    other.ShowRecording();
    EXPECT_EQ(other.Model().RowsShown(), 0);
    EXPECT_EQ(view->Model().RowsShown(), 20);
}

// Loading the two types one after the other also checks that the column titles and the parameter
// list, 11 rows for light and 13 for sound, are rebuilt for the new type.
TEST_F(DataViewTest, ASimulatedDownloadOfEachType) {
    Load(SimulatedRecording(kDeviceTypeLight, 600, 60, kNow));
    EXPECT_EQ(view->Model().RowsShown(), 600);
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Light(Lux)"}));
    EXPECT_EQ(Form().paramList->rowCount(), 11);
    EXPECT_GE(view->Model().YMax(), 1000);  // the simulated meter's high alarm is 1000 lux
    Load(SimulatedRecording(kDeviceTypeSound, 600, 60, kNow));
    EXPECT_EQ(Titles(), (QStringList{"Record", "Time", "Noise(dB)"}));
    EXPECT_EQ(Form().paramList->rowCount(), 13);
    // 85 rounded up to the next ten gives 90. The check is a lower bound because a louder
    // simulated sample may raise the top further.
    EXPECT_GE(view->Model().YMax(), 90);  // high alarm 85 dB
}

}  // namespace
}  // namespace tessaro::test
