// Time stamps past the 32-bit second count (19 January 2038, 03:14:07 UTC) in the X labels and
// the readout band.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../support/tz_guard.h"
#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

struct LateTimeCase {
    const char* name;
    const char* zone;
    std::int64_t first;  // time stamp of point 0; the points follow a minute apart
    // Two-line labels of ticks 0, 5 and 10, and the readout of point 7.
    std::vector<std::string> labels;
    std::string readout;
};

void PrintTo(const LateTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class LateTimeTest : public ChartFixture, public ::testing::WithParamInterface<LateTimeCase> {};

TEST_P(LateTimeTest, LabelsAndReadoutShowTheRealDate) {
    const LateTimeCase& c = GetParam();
    const test::TzGuard zone(c.zone);
    SizePlot(800, 100);
    // Filled as the Record view fills it: time mode first, then the points and the window.
    chart->SetAutoRefresh(false);
    chart->SetTimeFormat(1, u"%d/%m/%y %H:%M:%S");
    chart->m_nXLabelLines = 2;
    chart->m_nBottomMargin = 32;
    const int floatCurve[] = {kTrendFloat};
    chart->SetDataSize(1, 12, floatCurve);
    for (int i = 0; i < 12; ++i)
        chart->SetXValue(i, c.first + 60 * i);
    chart->SetXRange(0.0f, 11.0f);
    chart->SetViewWidth(11);
    chart->SetXTickStep(5.0f);
    chart->SetYRange(1.0f, 100.0f);  // no value label beside the X labels
    chart->SetYTickStep(50.0f);
    chart->SetAutoRefresh(true);

    for (std::size_t k = 0; k < c.labels.size(); ++k) {
        EXPECT_TRUE(XLabelShows(5.0f * static_cast<float>(k), QString::fromStdString(c.labels[k])))
            << c.labels[k];
    }
    chart->SelectPoint(7);
    const QString readout = QString::fromStdString(c.readout);
    EXPECT_TRUE(ReadoutShows(readout, {{QStringLiteral("0 ")}}));
    EXPECT_EQ(chart->accessibleDescription().toStdString(), c.readout + ", 1 0");
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LateTimeTest,
    ::testing::Values(
        // 1 June 2040 08:00 summer time in Berlin (UTC+2): beyond 32 bits altogether.
        LateTimeCase{"Berlin2040",
                     "Europe/Berlin",
                     2222143200,
                     {"01/06/40 08:00:00", "01/06/40 08:05:00", "01/06/40 08:10:00"},
                     "01/06/40 08:07:00"},
        // 19 January 2038 03:10 UTC: the points cross 03:14:07, the last 32-bit second.
        LateTimeCase{"Utc2038",
                     "UTC",
                     2147483400,
                     {"19/01/38 03:10:00", "19/01/38 03:15:00", "19/01/38 03:20:00"},
                     "19/01/38 03:17:00"},
        // The same instants west of Greenwich, still on the 18th.
        LateTimeCase{"NewYork2038",
                     "America/New_York",
                     2147483400,
                     {"18/01/38 22:10:00", "18/01/38 22:15:00", "18/01/38 22:20:00"},
                     "18/01/38 22:17:00"},
        // The last minutes the meter can count, into 2100 (past the unsigned 32-bit range).
        LateTimeCase{"Utc2099",
                     "UTC",
                     4102444500,
                     {"31/12/99 23:55:00", "01/01/00 00:00:00", "01/01/00 00:05:00"},
                     "01/01/00 00:02:00"}),
    [](const ::testing::TestParamInfo<LateTimeCase>& info) { return info.param.name; });

// With nothing to read out, the description is empty again.
using ReadoutDescriptionTest = ChartFixture;

TEST_F(ReadoutDescriptionTest, EmptiesWithTheData) {
    LoadNumeric({1, 2, 3}, {4.0f, 5.0f, 6.0f}, 0.0f, 3.0f, 3);
    chart->SetCurveName(0, u"Noise", u"dB");
    EXPECT_EQ(chart->accessibleDescription().toStdString(), "1, Noise 4 dB");
    chart->SetDataSize(1, 0);
    chart->SetAutoRefresh(true);
    EXPECT_TRUE(chart->accessibleDescription().isEmpty());
}

}  // namespace
}  // namespace tessaro::testing
