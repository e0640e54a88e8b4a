// The trend of recordings made after the 32-bit second count ends (19 January 2038, 03:14:07
// UTC): the chart's readout names the same time as the record list, row for row.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

#include "record_view/data_view_fixture.h"

namespace tessaro::test {
namespace {

struct LateRecordingCase {
    const char* name;
    const char* zone;
    std::uint32_t start;  // device time of the first sample; one sample a minute follows
    const char* firstTime;
    const char* lastTime;
};

void PrintTo(const LateRecordingCase& c, std::ostream* os) {
    *os << c.name;
}

class LateRecordingTest : public DataViewTest,
                          public ::testing::WithParamInterface<LateRecordingCase> {
protected:
    // The chart's readout for a row, after marking it; the list's time and value for the row.
    std::string ReadoutOf(int row) {
        Chart().SelectPoint(row);
        return Chart().accessibleDescription().toStdString();
    }
    std::string ExpectedReadout(int row) const {
        return (Cell(row, 1) + QStringLiteral(", Noise ") + Cell(row, 2) + QStringLiteral(" dB"))
            .toStdString();
    }
};

TEST_P(LateRecordingTest, TrendReadsTheListsTimes) {
    const LateRecordingCase& c = GetParam();
    const TzGuard zone(c.zone);
    std::vector<float> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(40.0f + static_cast<float>(i % 7));
    Load(ExactRecording(kDeviceTypeSound, values, c.start, 1, 1));
    ASSERT_EQ(Rows(), 40);
    EXPECT_EQ(Cell(0, 1).toStdString(), c.firstTime);
    EXPECT_EQ(Cell(39, 1).toStdString(), c.lastTime);
    for (int row = 0; row < 40; ++row)
        EXPECT_EQ(ReadoutOf(row), ExpectedReadout(row)) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, LateRecordingTest,
    ::testing::Values(
        LateRecordingCase{"June2040Berlin", "Europe/Berlin", Device(2040, 6, 1, 8, 0, 0),
                          "01/06/40 08:00:00", "01/06/40 08:39:00"},
        // 04:14:07 in Berlin is the last second a signed 32-bit count reaches.
        LateRecordingCase{"January2038Berlin", "Europe/Berlin", Device(2038, 1, 19, 4, 0, 0),
                          "19/01/38 04:00:00", "19/01/38 04:39:00"},
        LateRecordingCase{"January2038NewYork", "America/New_York", Device(2038, 1, 18, 22, 0, 0),
                          "18/01/38 22:00:00", "18/01/38 22:39:00"},
        LateRecordingCase{"December2099Utc", "UTC", Device(2099, 12, 31, 23, 30, 0),
                          "31/12/99 23:30:00", "01/01/00 00:09:00"}),
    [](const ::testing::TestParamInfo<LateRecordingCase>& info) { return info.param.name; });

// A date range in 2040 picks that day's samples, and the trend shows them.
TEST_F(DataViewTest, DateRangeIn2040FeedsTheTrend) {
    std::vector<float> values(3 * 24, 50.0f);
    Load(ExactRecording(kDeviceTypeSound, values, Device(2040, 5, 31, 0, 0, 0), 1, 2));
    ASSERT_EQ(Rows(), 72);
    Form().rangeRadio->click();
    Form().fromDate->setDate(QDate(2040, 6, 1));
    Form().toDate->setDate(QDate(2040, 6, 1));
    Form().browseButton->click();
    ASSERT_EQ(view->Model().RowsShown(), 24);
    EXPECT_EQ(Cell(0, 1), "01/06/40 00:00:00");
    Chart().SelectPoint(0);
    EXPECT_EQ(Chart().accessibleDescription().toStdString(), "01/06/40 00:00:00, Noise 50.0 dB");
    Chart().SelectPoint(23);
    EXPECT_EQ(Chart().accessibleDescription().toStdString(), "01/06/40 23:00:00, Noise 50.0 dB");
}

}  // namespace
}  // namespace tessaro::test
