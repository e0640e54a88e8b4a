#include <gtest/gtest.h>

#include "model/device_type.h"
#include "render/trend_scale.h"

namespace tessaro {
namespace {

TEST(TrendScaleTest, XAxisWindowFollowsTheRowsShown) {
    struct Case {
        std::size_t rows;
        int last;
        int tickStep;
        int viewWidth;
    };
    const Case cases[] = {
        {1, 6, 2, 10},          // a short recording still gets seven points and the least step
        {20, 19, 4, 20},        // five ticks of four
        {1000, 999, 100, 500},  // the step is cut to 100
        {0, 6, 2, 10},
    };
    for (const Case& c : cases) {
        const XAxisPlan plan = PlanXAxis(c.rows);
        EXPECT_EQ(plan.last, c.last) << c.rows;
        EXPECT_EQ(plan.tickStep, c.tickStep) << c.rows;
        EXPECT_EQ(plan.viewWidth, c.viewWidth) << c.rows;
    }
}

TEST(TrendScaleTest, TopOfTheValueAxis) {
    struct Case {
        std::int32_t deviceType;
        double maximum;
        double alarmHigh;
        float top;
    };
    const Case cases[] = {
        {kDeviceTypeSound, 45.0, 40.0, 50},  // rounded up to whole tens
        {kDeviceTypeSound, 0.0, 10.0, 10},   // never below 10
        {kDeviceTypeSound, 0.0, 3.5, 10},
        {kDeviceTypeSound, 45.0, 73.0, 80},  // raised to the alarm, then rounded again
        {kDeviceTypeSound, 50.0, 0.0, 50},   // an exact ten stays
        {kDeviceTypeSound, 50.1, 0.0, 60},
        {kDeviceTypeLight, 0.0, 100.0, 100},  // never below 100
        {kDeviceTypeLight, 0.0, 0.0, 100},
        {kDeviceTypeLight, 250.0, 1000.0, 1000},
        {kDeviceTypeLight, 1076.0, 50.0, 1100},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TrendTop(c.deviceType, c.maximum, c.alarmHigh), c.top)
            << c.deviceType << " " << c.maximum << " " << c.alarmHigh;
    }
}

TEST(TrendScaleTest, TickStepsAboveTwentyAreMultiplesOfTheDivisions) {
    EXPECT_FLOAT_EQ(FitTickStep(0, 80, 5), 16);
    EXPECT_FLOAT_EQ(FitTickStep(0, 80, 10), 8);
    EXPECT_FLOAT_EQ(FitTickStep(0, 1000, 5), 200);
    EXPECT_FLOAT_EQ(FitTickStep(0, 1100, 5), 220);
    EXPECT_FLOAT_EQ(FitTickStep(0, 1100, 10), 110);
    EXPECT_FLOAT_EQ(FitTickStep(0, 230, 10), 20);  // 23 -> trunc(2.3) * 10
}

// Round steps for the pictures: 1, 2, 2.5 or 5 times a power of ten, about the divisions
// asked for, ending on the axis's top where one does.
TEST(TrendScaleTest, RoundTickSteps) {
    struct Case {
        float yMax;
        int divisions;
        float step;
    };
    const Case cases[] = {
        {70, 10, 10},       // not 7: 0, 10 ... 70
        {1100, 10, 100},    // not 110
        {140, 10, 20},      // 7 steps end on the top; 25 would not
        {1500, 10, 250},    // 6 steps of 250 end on the top; 200 would not
        {80, 5, 20},        //
        {750, 10, 50},      // 15 steps end on the top; 100 would not
        {37.5f, 10, 2.5f},  //
        {1, 10, 0.1f},      //
        {100000, 10, 10000},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RoundTickStep(0, c.yMax, c.divisions), c.step) << c.yMax;
}

TEST(TrendScaleTest, ZoomListsInTheirOrder) {
    ASSERT_EQ(XZoomChoices().size(), 8u);
    ASSERT_EQ(YZoomChoices().size(), 7u);
    EXPECT_EQ(XZoomChoices()[kXZoomRestore].text, u"Restore(1x)");
    EXPECT_EQ(XZoomChoices()[kXZoomRestore].factor, 1.0);
    EXPECT_EQ(XZoomChoices()[0].text, u"Zoom Out 10X");
    EXPECT_EQ(XZoomChoices()[6].text, u"Zoom In 10X");
    EXPECT_EQ(XZoomChoices()[kXZoomWhole].text, u"Whole Recording");  // after the others
    EXPECT_EQ(YZoomChoices()[kYZoomRestore].text, u"Restore(1x)");
    EXPECT_EQ(YZoomChoices()[3].text, u"Zoom In 2X");
    EXPECT_EQ(YZoomChoices()[6].factor, 16.0);
}

TEST(TrendScaleTest, XZoom) {
    const XZoomPlan out2 = PlanZoomX(20, XZoomChoices()[2].factor);  // Zoom Out 2X
    EXPECT_EQ(out2.viewWidth, 40);
    EXPECT_EQ(out2.tickStep, 7);
    const XZoomPlan in10 = PlanZoomX(10, XZoomChoices()[6].factor);  // Zoom In 10X
    EXPECT_EQ(in10.viewWidth, 1);
    EXPECT_EQ(in10.tickStep, 1);
    const XZoomPlan tiny = PlanZoomX(4, 0.1);  // narrower than a point: one point
    EXPECT_EQ(tiny.viewWidth, 1);
    EXPECT_EQ(tiny.tickStep, 1);
}

TEST(TrendScaleTest, YZoomDividesTheFittedTop) {
    const YZoomPlan in2 = PlanZoomY(0, 80, YZoomChoices()[3].factor);  // Zoom In 2X
    EXPECT_FLOAT_EQ(in2.top, 40);
    EXPECT_FLOAT_EQ(in2.tickStep, 4);
    const YZoomPlan restore = PlanZoomY(0, 80, YZoomChoices()[0].factor);
    EXPECT_FLOAT_EQ(restore.top, 80);
    EXPECT_FLOAT_EQ(restore.tickStep, 8);
}

TEST(TrendScaleTest, SpinStepsStayInRange) {
    EXPECT_EQ(SpinValue(5, 1, 1, 300), 6);
    EXPECT_EQ(SpinValue(5, -1, 1, 300), 4);
    EXPECT_EQ(SpinValue(300, 1, 1, 300), 300);
    EXPECT_EQ(SpinValue(1, -1, 1, 30), 1);
    EXPECT_EQ(SpinValue(0, -1, 1, 30), 1);  // a box that holds no number
    EXPECT_EQ(SpinValue(5000000000LL, 1, 1, 300), 300);
    EXPECT_EQ(SpinValue(-7, 1, 1, 300), 1);
}

}  // namespace
}  // namespace tessaro
