// A browse that lets no sample through says so over the record list and in the trend, and
// leaves every pane where it was.
#include <functional>

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "model/device_type.h"
#include "record_view/data_view_fixture.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro::test {
namespace {

// Empties the record list by browsing, then checks that the view gives the reason in three places:
// the note over the list, the chart's accessible description and the white text painted in the
// plot. The parameterized test loads twenty samples, keeps the pane geometry, runs its case's
// browse through the form's own widgets and compares. It then browses back to the samples, so a
// note that stays behind fails as well. Two further tests cover the hidden list and a recording
// that was empty from the start, which has a wording of its own.
class EmptyBrowseTest : public DataViewTest {
protected:
    // A label that is missing and one that is hidden both read as no note. isVisible() is also
    // false while the list itself is hidden, so this says nothing when the trend is alone.
    [[nodiscard]] QString Note() const {
        const QLabel* note =
            Form().recordList->findChild<QLabel*>(QStringLiteral("recordListNote"));
        return note != nullptr && note->isVisible() ? note->text() : QString();
    }
    [[nodiscard]] QString ChartDescription() const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&Chart());
        return a != nullptr ? a->text(QAccessible::Description) : QString();
    }
    // Pixels round the middle of the chart's black plot that stand out white (the readout
    // band above the plot has white boxes of its own).
    [[nodiscard]] int WhitePixels() const {
        // The window is 24 rows high and half the image wide: an image of 400 by 200 is read at
        // columns 100 to 299 and rows 88 to 111.
        const QImage& image = Chart().BackBuffer();
        int n = 0;
        for (int y = image.height() / 2 - 12; y < image.height() / 2 + 12; ++y) {
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                n += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] std::vector<QRect> Panes() const {
        return {Form().recordList->geometry(), Form().paramList->geometry(),
                Form().statisticsList->geometry(), Chart().geometry()};
    }
};

// The cases are built when the tests are registered, before a view exists, so the browse takes the
// form as an argument. gtest finds PrintTo by argument lookup and prints the name in place of the
// raw bytes.
struct EmptyCase {
    const char* name;
    std::function<void(const DataViewForm&)> browse;
    friend void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }
};

class EmptyBrowseWaysTest : public EmptyBrowseTest,
                            public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyBrowseWaysTest, SaysNoSampleLiesInTheRangeAndKeepsTheLayout) {
    Load(TwentySoundSamples());  // 1 March 2015, four weeks before "now"
    ASSERT_TRUE(Note().isEmpty());
    // The zero here is what gives the later white pixels a meaning: they can come from nothing but
    // the message.
    ASSERT_EQ(WhitePixels(), 0);
    const std::vector<QRect> before = Panes();
    // Taken while the values fill the column. An empty browse blanks most of them, and a column
    // fitted to its contents would shrink.
    const int valueColumn = Form().statisticsList->columnWidth(1);

    GetParam().browse(Form());
    ASSERT_EQ(Rows(), 0);
    EXPECT_EQ(Note(), "No sample lies in the range.");
    EXPECT_EQ(ChartDescription(), "No sample lies in the range.");
    // The count depends on the font, so a low bound over the earlier zero is enough.
    EXPECT_GT(WhitePixels(), 20);  // the plot says it too
    EXPECT_EQ(Panes(), before);
    EXPECT_EQ(Form().statisticsList->columnWidth(1), valueColumn);

    // A resize lays the panes out as for the samples, still.
    view->resize(view->width() + 1, view->height());
    // Qt sends no resize event for an unchanged size, so the width goes up by one and back. The
    // final size equals the first and the geometry can be compared exactly.
    view->resize(view->width() - 1, view->height());
    EXPECT_EQ(Panes(), before);

    // Samples again: the notes go.
    Form().allRadio->click();
    Form().browseButton->click();
    EXPECT_EQ(Rows(), 20);
    EXPECT_TRUE(Note().isEmpty());
    EXPECT_EQ(WhitePixels(), 0);
    // Just the start is compared: the first sample's time shows that the cursor is back on it, and
    // its value is not the matter here.
    EXPECT_TRUE(ChartDescription().startsWith("01/03/15 08:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Browses, EmptyBrowseWaysTest,
                         ::testing::Values(EmptyCase{"FromAfterTo",
                                                     [](const DataViewForm& f) {
                                                         f.rangeRadio->click();
                                                         // The range runs backwards, although its To day, 1
                                                         // March, does hold the samples.
                                                         f.fromDate->setDate(QDate(2015, 3, 2));
                                                         f.toDate->setDate(QDate(2015, 3, 1));
                                                         f.browseButton->click();
                                                     }},
                                           EmptyCase{"RangeWithoutSamples",
                                                     [](const DataViewForm& f) {
                                                         f.rangeRadio->click();
                                                         // The range is in order but starts the day after the
                                                         // samples.
                                                         f.fromDate->setDate(QDate(2015, 3, 2));
                                                         f.toDate->setDate(QDate(2015, 3, 20));
                                                         f.browseButton->click();
                                                     }},
                                           EmptyCase{"LastDay",
                                                     [](const DataViewForm& f) {
                                                         f.daysRadio->click();
                                                         // One day back from the host's now, 31 March
                                                         // 10:20:30, does not reach 1 March.
                                                         f.daysEdit->setText(QStringLiteral("1"));
                                                         f.browseButton->click();
                                                     }}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) {
                             // gtest accepts letters, digits and underscores in these names, so
                             // the cases are named without spaces.
                             return info.param.name;
                         });

// With the trend alone the chart is what says it.
TEST_F(EmptyBrowseTest, TheTrendAloneSaysItToo) {
    Load(TwentySoundSamples());
    Form().listCheck->click();
    Form().daysRadio->click();
    // The days box keeps its initial value, which must reach less far back than 1 March for this
    // browse to be empty.
    Form().browseButton->click();
    EXPECT_EQ(ChartDescription(), "No sample lies in the range.");
    EXPECT_GT(WhitePixels(), 20);
}

TEST_F(EmptyBrowseTest, ARecordingWithoutSamplesSaysSo) {
    EXPECT_TRUE(Note().isEmpty());  // nothing loaded yet: nothing to explain
    // No browse has narrowed anything here, so the text speaks of the recording and not of a
    // range.
    Load(ExactRecording(kDeviceTypeSound, {}, Device(2015, 3, 1, 8, 0, 0)));
    EXPECT_EQ(Note(), "The recording holds no sample.");
    EXPECT_EQ(ChartDescription(), "The recording holds no sample.");
}

}  // namespace
}  // namespace tessaro::test
