// The Record view's trend from the keyboard: the record list follows the cursor the keys move,
// and screen readers hear what the chart shows and the sample under its cursor.
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include "model/meter_param.h"
#include "record_view/data_view_fixture.h"

namespace tessaro::test {
namespace {

class ChartKeysTest : public DataViewTest {
protected:
    void Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&Chart(), &event);
        }
    }
    [[nodiscard]] QString ChartText(QAccessible::Text which) const {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&Chart());
        return a != nullptr ? a->text(which) : QStringLiteral("<none>");
    }
    // The selected rows of the record list.
    [[nodiscard]] std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : Form().recordList->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }

    // `n` sound samples, one a second from 1 March 2015 08:00:00, the k-th 40 + k % 5 dB.
    static RecordData SoundSamples(int n) {
        std::vector<float> values;
        for (int i = 0; i < n; ++i)
            values.push_back(40.0f + static_cast<float>(i % 5));
        return ExactRecording(kDeviceTypeSound, values, Device(2015, 3, 1, 8, 0, 0));
    }
};

TEST_F(ChartKeysTest, TheListBesideTheTrendFollowsTheArrowKeys) {
    Load(TwentySoundSamples());
    ASSERT_TRUE(Form().recordList->isVisible());
    Form().recordList->selectRow(7);
    Press(Qt::Key_Right, 2);
    EXPECT_EQ(Chart().CursorPoint(), 2);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(Form().recordList->currentIndex().row(), 2);
    EXPECT_EQ(ChartText(QAccessible::Description), "01/03/15 08:00:02, Noise 42.0 dB");
    Press(Qt::Key_Left);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(ChartText(QAccessible::Description), "01/03/15 08:00:01, Noise 41.0 dB");
    // The arrows move the cursor, not the mark.
    EXPECT_EQ(ChartMarkedPoint(), -1);
}

// With the trend alone its curves have panes of their own; the hidden list follows still, so
// it shows the sample when it comes back.
TEST_F(ChartKeysTest, TheHiddenListFollowsTheTrendAlone) {
    Load(TwentySoundSamples());
    Form().listCheck->click();
    ASSERT_TRUE(Form().recordList->isHidden());
    Press(Qt::Key_Right, 5);
    EXPECT_EQ(SelectedRows(), std::vector<int>{5});
}

// A pan that takes the cursor's sample out of the window moves the cursor into it, and the
// list with it.
TEST_F(ChartKeysTest, PanningCarriesTheCursorAndTheList) {
    Load(SoundSamples(1000));  // X 0..999 in a window of 500
    ASSERT_EQ(Chart().ViewWidth(), 500);
    Press(Qt::Key_End);
    EXPECT_EQ(Chart().ViewStart(), 499);
    EXPECT_EQ(Chart().CursorPoint(), 499);
    EXPECT_EQ(SelectedRows(), std::vector<int>{499});
    EXPECT_EQ(ChartText(QAccessible::Description), "01/03/15 08:08:19, Noise 44.0 dB");
    Press(Qt::Key_Plus);
    EXPECT_EQ(Chart().ViewWidth(), 250);
    EXPECT_EQ(SelectedRows(), std::vector<int>{499});
}

struct NameCase {
    const char* name;
    std::int32_t deviceType;
    std::uint8_t luxUnit;
    const char* chartName;
};

class ChartNameTest : public ChartKeysTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ChartNameTest, TheChartIsNamedByWhatItShows) {
    EXPECT_EQ(ChartText(QAccessible::Name), "Noise trend (dB)");  // before any recording
    const NameCase& c = GetParam();
    MeterParam param;
    param.SetLuxUnit(c.luxUnit);
    Load(ExactRecording(c.deviceType, {100.0f, 200.0f}, Device(2015, 3, 1, 8, 0, 0), 1, 0, param));
    EXPECT_EQ(ChartText(QAccessible::Name), c.chartName);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ChartNameTest,
    ::testing::Values(NameCase{"Sound", kDeviceTypeSound, 0, "Noise trend (dB)"},
                      NameCase{"Lux", kDeviceTypeLight, 0, "Light trend (Lux)"},
                      NameCase{"FootCandles", kDeviceTypeLight, 1, "Light trend (FC)"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessaro::test
