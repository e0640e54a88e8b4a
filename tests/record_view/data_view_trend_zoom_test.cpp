// The Record view's trend as the zoom lists, the chart's keys, a double-clicked row and a new
// recording leave it: the value labels read the curve, the X list names the width shown, and
// every recording and browse starts at its first sample.
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>

#include "chart/gdi_canvas.h"
#include "chart/trend_geometry.h"
#include "model/meter_param.h"
#include "record_view/data_view_fixture.h"
#include "render/trend_scale.h"

namespace tessaro::test {
namespace {

constexpr ColorRef kCurve = Rgb(128, 128, 0);

class TrendZoomTest : public DataViewTest {
protected:
    // `n` light samples, one a second from 1 March 2015 08:00:00, about 320 lux (row 61, index
    // 60, is 324 lux), with alarms at 50 and 1000 lux: the fitted axis runs 0 .. 1000.
    static RecordData OfficeLight(int n) {
        std::vector<float> values;
        for (int i = 0; i < n; ++i)
            values.push_back(316.0f + static_cast<float>(i % 13));
        MeterParam param;
        param.SetLuxAlarmLow(50);
        param.SetLuxAlarmHigh(1000);
        return ExactRecording(kDeviceTypeLight, values, Device(2015, 3, 1, 8, 0, 0), 1, 0, param);
    }
    static RecordData Sound(int n) {
        return ExactRecording(kDeviceTypeSound, std::vector<float>(static_cast<std::size_t>(n), 50),
                              Device(2015, 3, 1, 8, 0, 0));
    }

    void Choose(QComboBox* list, int choice) {
        list->setCurrentIndex(choice);
        Q_EMIT list->activated(choice);
    }
    void PressOnChart(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&Chart(), &event);
    }
    // A double click on a row of the record list, as the mouse makes it.
    void DoubleClickRow(int row) {
        QTableView* list = Form().recordList;
        const QModelIndex index = view->RecordModel().index(row, 1);
        list->scrollTo(index);
        const QPointF at = list->visualRect(index).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(list->viewport(), &event);
        }
    }
    [[nodiscard]] bool ChartScrolls() const {
        return !Chart().findChild<QScrollBar*>()->isHidden();
    }

    // Where the chart plots its curve: the Record view's chart has no titles, so its side
    // margins are six characters.
    [[nodiscard]] GdiRect CurveArea() const {
        std::array<bool, kTrendMaxCurves> shown{};
        shown[0] = true;
        return LayoutPlot({0, 0, Chart().width(), Chart().height()},
                          {42, 26, 42, Chart().m_nBottomMargin}, 1,
                          ChartScrolls() ? kTrendScrollBarHeight : 0, shown, false)
            .curveArea;
    }
    // Whether the value label `text` stands left of the plot centred on row `y`, and nothing
    // else in its box.
    [[nodiscard]] ::testing::AssertionResult ValueLabelAt(const QString& text, int y) const {
        const GdiRect area = CurveArea();
        const int right = area.left - 7 / 2 - 1;
        const GdiRect box{right - static_cast<int>(text.size()) * 7, y - 7, right, y + 7};
        const QImage& actual = Chart().BackBuffer();
        QImage expected = actual.copy();
        {
            GdiCanvas canvas(expected);
            canvas.FillRect(box, Rgb(192, 192, 192));
            canvas.DrawText(text, box, Qt::AlignRight | Qt::AlignVCenter, labelFont_, Rgb(0, 0, 0));
        }
        for (int yy = box.top; yy < box.bottom; ++yy) {
            for (int x = box.left; x < box.right; ++x) {
                if (actual.pixel(x, yy) != expected.pixel(x, yy))
                    return ::testing::AssertionFailure()
                           << text.toStdString() << " not at row " << y;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    GdiFont labelFont_{QStringLiteral(u"宋体"), 7, 14, 500, 0};
};

// Zoomed in on the Y axis, a row whose value lies above the zoomed range brings the curve to
// the middle of the plot; the labels come along, so the label of 325 stands next to the 324 lux
// the readout shows, not the 125 the old labels read there.
TEST_F(TrendZoomTest, ADoubleClickedRowKeepsTheLabelsOnTheCurve) {
    Load(OfficeLight(200));
    ASSERT_FLOAT_EQ(view->Model().YMax(), 1000);
    Choose(Form().yZoomCombo, 4);  // Zoom In 4X: 0 .. 250
    ASSERT_FLOAT_EQ(ChartSharedTickStep(), 25);
    DoubleClickRow(60);
    ASSERT_EQ(ChartMarkedPoint(), 60);
    EXPECT_EQ(Chart().accessibleDescription(), "01/03/15 08:01:00, Lux 324 Lux");

    const GdiRect area = CurveArea();
    const auto centred = CentredRange(324, area, 0, 250);
    ASSERT_TRUE(centred);
    const float q = ValueScale(area, centred->minimum, centred->maximum);
    const int middle = (area.top + area.bottom) / 2;
    const int x60 = area.left + PointOffset(60, Chart().ViewStart(),
                                            PixelScale(area.Width(), Chart().ViewWidth()));
    EXPECT_EQ(ValueToY(324, area, centred->minimum, q), middle);
    EXPECT_EQ(FromPixel(Chart().BackBuffer().pixel(x60, middle - 8)), kCurve >> 1);  // the mark
    EXPECT_TRUE(ValueLabelAt(QStringLiteral("325"), ValueToY(325, area, centred->minimum, q)));
    EXPECT_TRUE(ValueLabelAt(QStringLiteral("250"), ValueToY(250, area, centred->minimum, q)));
}

// A new layout (a resize) keeps the Y list's choice, and the axis keeps showing it.
TEST_F(TrendZoomTest, ARelayoutKeepsTheYZoom) {
    Load(OfficeLight(200));
    Choose(Form().yZoomCombo, 4);  // Zoom In 4X: 0 .. 250
    view->resize(view->width() - 40, view->height() - 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form().yZoomCombo->currentIndex(), 4);
    EXPECT_FLOAT_EQ(ChartCurveTickStep(0), 25);
    EXPECT_FLOAT_EQ(ChartSharedTickStep(), 25);
}

// Scrolled to its end, the trend of the next recording or of the next browse still starts at
// the first sample shown.
TEST_F(TrendZoomTest, ANewRecordingAndABrowseStartAtTheFirstSample) {
    Load(Sound(1000));
    ASSERT_TRUE(ChartScrolls());
    PressOnChart(Qt::Key_End);
    ASSERT_EQ(Chart().ViewStart(), 499);
    Load(Sound(1000));
    EXPECT_EQ(Chart().ViewStart(), 0);
    EXPECT_EQ(Chart().findChild<QScrollBar*>()->value(), 0);

    PressOnChart(Qt::Key_End);
    ASSERT_EQ(Chart().ViewStart(), 499);
    Form().browseButton->click();
    EXPECT_EQ(Chart().ViewStart(), 0);
}

// Restore(1x) shows every sample of a recording up to 501 samples (the ticks stay six over the
// range), and five of the longest ticks of a longer one.
TEST_F(TrendZoomTest, RestoreShowsTheWholeRecordingUpToFiveHundredPoints) {
    struct Case {
        int samples;
        int width;
        float tick;
    };
    for (const Case c : {Case{18, 17, 3}, Case{25, 24, 4}, Case{300, 299, 50}, Case{501, 500, 84},
                         Case{700, 500, 100}}) {
        Load(Sound(c.samples));
        EXPECT_EQ(Chart().ViewWidth(), c.width) << c.samples;
        EXPECT_FLOAT_EQ(ChartXTickStep(), c.tick) << c.samples;
        EXPECT_EQ(ChartScrolls(), c.samples > 501) << c.samples;
    }
}

// "Whole Recording", after the described choices, shows a recording of any length at once.
TEST_F(TrendZoomTest, WholeRecordingShowsEverySample) {
    Load(Sound(21000));
    ASSERT_TRUE(ChartScrolls());
    QComboBox* list = Form().xZoomCombo;
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(6), "Zoom In 10X");
    EXPECT_EQ(list->itemText(7), "Whole Recording");
    Choose(list, 7);
    EXPECT_EQ(Chart().ViewWidth(), 20999);
    EXPECT_FLOAT_EQ(ChartXTickStep(), 3500);
    EXPECT_FALSE(ChartScrolls());
    // Back to the start of the list.
    Choose(list, 0);
    EXPECT_EQ(Chart().ViewWidth(), 5000);
    EXPECT_TRUE(ChartScrolls());
}

// The chart's + and - keys step through the X list's widths, and the list shows the one the
// keys reached, with that choice's ticks.
TEST_F(TrendZoomTest, TheXListFollowsTheKeys) {
    Load(Sound(1000));  // Restore: 500 of 999
    QComboBox* list = Form().xZoomCombo;
    struct Step {
        int key;
        const char* shown;
        int width;
        float tick;
    };
    const Step steps[] = {
        {Qt::Key_Plus, "Zoom In 2X", 250, 42},        {Qt::Key_Plus, "Zoom In 5X", 100, 17},
        {Qt::Key_Minus, "Zoom In 2X", 250, 42},       {Qt::Key_Minus, "Restore(1x)", 500, 83},
        {Qt::Key_Minus, "Whole Recording", 999, 167}, {Qt::Key_Minus, "Whole Recording", 999, 167},
    };
    for (const Step& step : steps) {
        PressOnChart(step.key);
        EXPECT_EQ(list->currentText(), step.shown);
        EXPECT_EQ(Chart().ViewWidth(), step.width) << step.shown;
        EXPECT_FLOAT_EQ(ChartXTickStep(), step.tick) << step.shown;
    }
    // A choice from the list, then the keys from there.
    Choose(list, 0);  // Zoom Out 10X: wider than the whole range
    PressOnChart(Qt::Key_Plus);
    EXPECT_EQ(list->currentText(), "Zoom Out 5X");
    EXPECT_EQ(Chart().ViewWidth(), 2500);
}

// Every choice of both lists fits the list's closed box.
TEST_F(TrendZoomTest, TheZoomListsShowTheirTextsWhole) {
    for (QComboBox* list : {Form().xZoomCombo, Form().yZoomCombo}) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                << list->itemText(i).toStdString();
        }
    }
}

}  // namespace
}  // namespace tessaro::test
