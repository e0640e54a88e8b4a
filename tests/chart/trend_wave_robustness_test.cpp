#include <cmath>
#include <limits>
#include <tuple>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "chart_fixture.h"

namespace tessaro::testing {
namespace {

// Sizes, scrolling, clicks and focus changes with no point, one point and the most points,
// in both X modes and both pane modes: nothing may crash or read outside the buffers (run
// under the sanitizers), and the visible run always stays inside the data.
class RobustnessTest : public ChartFixture,
                       public ::testing::WithParamInterface<std::tuple<int, bool, bool>> {
protected:
    // Mouse over the whole chart, every scroll bar action from both ends of the thumb's range,
    // focus in and out, and selections in and out of range. Every point the chart reports lies
    // in the data.
    void Poke(int points) {
        const int w = chart->width();
        const int h = chart->height();
        for (int x = -5; x < w + 5; x += std::max(1, w / 37)) {
            for (int y = -5; y < h + 5; y += std::max(1, h / 11)) {
                MoveMouse(x, y);
            }
            SendMouse(QEvent::MouseButtonPress, x, h / 2);
            DoubleClick(x, h / 2);
        }
        QScrollBar* bar = ScrollBar();
        for (int action = QAbstractSlider::SliderNoAction; action <= QAbstractSlider::SliderMove;
             ++action) {
            for (const int position : {bar->minimum(), bar->maximum()}) {
                bar->setSliderPosition(position);
                bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
            }
        }
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(chart, &in);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(chart, &out);
        for (int index : {-5, 0, 1, points / 2, points - 1, 1 << 20}) {
            chart->SelectPoint(index);
            EXPECT_GE(chart->MarkedPoint(), -1);
            EXPECT_LT(chart->MarkedPoint(), std::max(points, 1));
        }
        for (const NMTRENDWAVE& note : notes) {
            EXPECT_GE(note.nIndex, -1);
            EXPECT_LT(note.nIndex, points);
        }
        notes.clear();
        (void)chart->grab();
    }
};

TEST_P(RobustnessTest, SurvivesResizingScrollingClickingAndFocus) {
    const auto [points, timeMode, panes] = GetParam();
    chart->m_bNotifyDblClk = true;
    chart->SetAutoRefresh(false);
    const int types[] = {kTrendFloat, kTrendInt16, kTrendInt32};
    chart->SetDataSize(3, points, types);
    chart->SetTimeFormat(timeMode ? 1 : 0, u"%d/%m/%y %H:%M:%S");
    chart->m_nXLabelLines = timeMode ? 2 : 1;
    chart->SetSeparatePanes(panes);
    chart->SetMarkerRadius(3);
    chart->SetShowTitles(true);
    for (int c = 0; c < 3; ++c) {
        chart->SetCurrentCurve(c);
        chart->SetCurvePen(c + 1, c);
        for (int i = 0; i < points; ++i) {
            chart->SetValue(i, c == 2 && i % 97 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                     : 300.0f * std::sin(i * 0.01f));
        }
    }
    for (int i = 0; i < points; ++i)
        chart->SetXValue(i, 1718956800 + i);
    chart->EnableLimitLines(0, true, true);
    chart->SetLimitLines(0, {10.0f, -10.0f}, {Rgb(1, 2, 3), Rgb(4, 5, 6)},
                         {kPenDash, kPenDashDotDot});
    chart->SetXRange(0, std::max(points - 1, 1));
    chart->SetViewWidth(std::max(points / 7, 1));
    chart->SetXTickStep(std::max(points / 9.0f, 1.0f));
    chart->SetAutoRefresh(true);

    for (const auto& [w, h] : std::vector<std::pair<int, int>>{
             {0, 0}, {1, 1}, {0, 300}, {20, 20}, {120, 70}, {400, 300}, {1600, 500}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        chart->resize(w, h);
        Poke(points);
    }
    // Settings no owner should pass: they must not hang or read outside the slots.
    chart->SetXTickStep(0.0f);
    chart->SetYTickStep(-1.0f);
    chart->SetCurveTickStep(0, 1e-30f);
    chart->SetAxisCurve(0, 100);
    chart->SetAxisCurve(1, 7);
    chart->SetSeparatePanes(false);
    chart->SetDualAxis(true);
    chart->SetFixedReadoutWidths(true);
    const int widths[] = {-5, 1000, 0};
    chart->SetReadoutWidths(widths);
    chart->SetTimeFormat(timeMode ? 1 : 0,
                         u"%Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S %Y-%m-%d "
                         u"%H:%M:%S %Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S");
    chart->resize(300, 200);
    Poke(points);
    // Shrinking the data under a window that showed more of it.
    chart->SetDataSize(1, points > 0 ? 1 : 0);
    chart->SetAutoRefresh(true);
    Poke(points > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Data, RobustnessTest,
                         ::testing::Combine(::testing::Values(0, 1, 65536), ::testing::Bool(),
                                            ::testing::Bool()));

}  // namespace
}  // namespace tessaro::testing
