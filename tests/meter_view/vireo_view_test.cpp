/*
 * Drives the Meter view against a simulated meter and checks what its controls, lists, panel and
 * layout do. A test first brings the shared host into some state (a poll, a status written
 * straight in, a device type, saved settings), then asks the view to take it in or clicks one of
 * its controls. Clicks travel the other way and show up in the host as recorded commands, changed
 * settings or a reset poll tick. Geometry is read after the view has been shown, resized and given
 * time to settle, since Qt posts much of that work as events.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "meter_view/live_trend.h"
#include "meter_view/meter_panel.h"
#include "meter_view/panel_geometry.h"
#include "meter_view/vireo_view.h"
#include "meter_view_host.h"
#include "model/device_type.h"
#include "model/meter_param.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro {
namespace {

using meter_test::MakeStatus;
using meter_test::MeterViewHost;
using meter_test::StatusValues;

// Notes the paint events a widget receives.
class PaintSpy : public QObject {
public:
    // Sees the events of this one widget and not those of its children. Tests create the spy after
    // the view has settled, so the first paints are not counted.
    explicit PaintSpy(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // False passes the event on, so the widget still paints while it is being watched.
        return false;
    }
    // One rectangle per paint event, in the widget's own coordinates and in the order of arrival.
    std::vector<QRect> rects;
};

// Delivers posted layout requests first and then the events these lead to, such as paints. Without
// it a test would read the geometry from before the resize.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class MeterView : public ::testing::Test {
protected:
    // Views of one test share `host_`. A view held in a local variable ends with the test body,
    // before the fixture and its host are destroyed.
    std::unique_ptr<CVireoView> MakeView() { return std::make_unique<CVireoView>(host_); }
    // The cast gives null for an id that is not a button, and callers use the result unchecked, so
    // pass ids of buttons and check boxes.
    static QAbstractButton* Button(const CVireoView& view, int id) {
        return qobject_cast<QAbstractButton*>(view.Control(id));
    }
    static QComboBox* Interval(const CVireoView& view) {
        return qobject_cast<QComboBox*>(view.Control(CVireoView::kInterval));
    }

    // GoogleTest builds a fresh fixture for each test, so settings, recorded commands and the poll
    // tick carry over between the views of one test but not between tests.
    MeterViewHost host_;
};

// The controls that need a connected meter. The Auto Refresh box is left out because it is a
// setting and stays enabled without one.
constexpr int kInstrumentControls[] = {
    CVireoView::kInterval,      CVireoView::kRefresh,  CVireoView::kSetTime,
    CVireoView::kReadParam,     CVireoView::kSetParam, CVireoView::kDataDownload,
    CVireoView::kStopRecording,
};

TEST_F(MeterView, StartsRegisteredWithEmptyListsAndTheSavedChoices) {
    auto view = MakeView();
    EXPECT_TRUE(view->Registered());
    EXPECT_EQ(view->windowTitle(), "Meter");
    EXPECT_TRUE(Button(*view, CVireoView::kAutoRefresh)->isChecked());
    QComboBox* interval = Interval(*view);
    // Index i stands for i + 1 seconds, so index 0 is "1s" and index 9 is "10s". The tests of
    // saved and chosen intervals below count on the same step.
    ASSERT_EQ(interval->count(), 10);
    EXPECT_EQ(interval->itemText(0), "1s");
    EXPECT_EQ(interval->itemText(9), "10s");
    EXPECT_EQ(interval->currentText(), "1s");

    const struct {
        WorkflowUi::ParamList list;
        const char* header;
    } lists[] = {{WorkflowUi::ParamList::SetParam, "Setting Parameters"},
                 {WorkflowUi::ParamList::RecordParam, "Record Parameters"}};
    for (const auto& l : lists) {
        const CMyListCtrl& list = view->ParamList(l.list);
        // Stops on a wrong count, because horizontalHeaderItem returns null for a missing column
        // and the next lines dereference it.
        ASSERT_EQ(list.columnCount(), 2);
        EXPECT_EQ(list.horizontalHeaderItem(0)->text(), l.header);
        EXPECT_EQ(list.horizontalHeaderItem(1)->text(), "Content");
        EXPECT_EQ(list.columnWidth(0), 160);
        EXPECT_EQ(list.columnWidth(1), 200);
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_EQ(list.accessibleName(), l.header);
    }
    EXPECT_TRUE(view->Panel().HasBuffer());
    // False means that nothing had to be built: the constructor already prepared the buffer for
    // this device type.
    EXPECT_FALSE(view->Panel().PrepareDisplayBuffer(kDeviceTypeLight)) << "built once";
}

// The buttons follow the same rule as the commands' menu items: everything needs a meter, and
// Set Param also a status that was read, so it is never offered while the meter does not answer.
TEST_F(MeterView, InstrumentControlsFollowTheCommandsRule) {
    auto view = MakeView();
    for (int id : kInstrumentControls)
        EXPECT_FALSE(view->Control(id)->isEnabled()) << id;
    EXPECT_TRUE(view->Control(CVireoView::kAutoRefresh)->isEnabled());

    // Connected to a meter that does not answer yet.
    host_.library.AddMeter(sim::DefaultMeterConfig(host_.link.DeviceType(), 0));
    // PollOnce adds a meter only when none is listed, so it uses the one added above. Choosing it
    // still succeeds while its calls fail, which gives the state wanted here: link connected,
    // StatusOk false.
    host_.library.Meter(0).Faults.failNextCalls = 1000;
    host_.PollOnce();
    ASSERT_EQ(host_.link.Connected(), 1);
    view->UpdataControl();
    for (int id : kInstrumentControls)
        EXPECT_EQ(view->Control(id)->isEnabled(), id != CVireoView::kSetParam) << id;

    host_.library.Meter(0).Faults.failNextCalls = 0;
    host_.PollOnce();  // the meter answers
    ASSERT_TRUE(host_.workflows.StatusOk());
    view->UpdataControl();
    for (int id : kInstrumentControls)
        EXPECT_TRUE(view->Control(id)->isEnabled()) << id;

    host_.library.Unplug(0);  // and then no longer
    // Unplugging leaves the link connected, so PollOnce makes no new connection and the query
    // fails. StatusOk drops, while commands that need just a connection stay allowed.
    host_.PollOnce();
    ASSERT_FALSE(host_.workflows.StatusOk());
    // UpdateButtons alone has to bring the enabled states up to date; the other steps of this test
    // go through UpdataControl.
    view->UpdateButtons();
    EXPECT_FALSE(view->Control(CVireoView::kSetParam)->isEnabled());
    EXPECT_TRUE(view->Control(CVireoView::kReadParam)->isEnabled());
    // Asks the workflows directly as well, so the buttons and the rule behind the menu items are
    // held to the same answer.
    for (const auto command : {InstrumentCommand::ReadParams, InstrumentCommand::SetParams,
                               InstrumentCommand::SetTime, InstrumentCommand::Refresh,
                               InstrumentCommand::StopRecording, InstrumentCommand::DataDownload}) {
        EXPECT_EQ(host_.workflows.CanRun(command), command != InstrumentCommand::SetParams);
    }

    host_.link.Disconnect();
    view->UpdataControl();
    for (int id : kInstrumentControls)
        EXPECT_FALSE(view->Control(id)->isEnabled()) << id;
    EXPECT_TRUE(view->Control(CVireoView::kAutoRefresh)->isEnabled());
}

TEST_F(MeterView, ButtonsSendTheirCommands) {
    // Comes before the clicks because QAbstractButton::click does nothing on a disabled button,
    // and Set Param needs a status that was read.
    host_.PollOnce();
    auto view = MakeView();
    const struct {
        int id;
        CommandId command;
    } cases[] = {{CVireoView::kRefresh, CommandId::QueryRefresh},
                 {CVireoView::kSetTime, CommandId::SetTime},
                 {CVireoView::kReadParam, CommandId::ReadParams},
                 {CVireoView::kSetParam, CommandId::SetParams},
                 {CVireoView::kDataDownload, CommandId::DataDownload},
                 {CVireoView::kStopRecording, CommandId::StopRecording}};
    for (const auto& c : cases) {
        // Emptied before each click, so the size check below proves that one click sends exactly
        // one command.
        host_.sent.clear();
        Button(*view, c.id)->click();
        ASSERT_EQ(host_.sent.size(), 1u) << c.id;
        EXPECT_EQ(host_.sent[0], c.command) << c.id;
    }
}

TEST_F(MeterView, ShowsTheSavedAutoRefreshChoices) {
    // Interval 3 selects index 2 and interval 10 index 9. Intervals 0 and 11 have no entry, so the
    // index is -1 and the box shows no choice. Any nonzero `enabled`, such as 5, ticks the box.
    const struct {
        int enabled;
        int interval;
        bool ticked;
        int index;
    } cases[] = {{0, 3, false, 2}, {1, 10, true, 9}, {1, 0, true, -1}, {5, 11, true, -1}};
    for (const auto& c : cases) {
        // Set before the view is made, as the view takes its starting choices from these two
        // fields.
        host_.app.EnAutoReadParam = c.enabled;
        host_.app.ReadParamInterval = c.interval;
        auto view = MakeView();
        EXPECT_EQ(Button(*view, CVireoView::kAutoRefresh)->isChecked(), c.ticked) << c.interval;
        EXPECT_EQ(Interval(*view)->currentIndex(), c.index) << c.interval;
        // Showing the saved values changes nothing.
        EXPECT_EQ(host_.app.ReadParamInterval, c.interval);
        // The count is not reset between the cases, so it stays 0 only if no view in the loop
        // reported its starting values as a user's change.
        EXPECT_EQ(host_.autoRefreshChanges, 0);
    }
}

TEST_F(MeterView, UserChoicesReachTheSettingsAndPollAtOnce) {
    {
        // The enclosing block ends this view before the next one is made, because a second Meter
        // view on the same host would be refused.
        auto view = MakeView();
        host_.PollOnce();
        // The poll leaves a real tick behind. The -1 after the click therefore comes from
        // ForceNextPoll, which the host calls in AutoRefreshChanged.
        ASSERT_NE(host_.workflows.LastPollTick(), -1);
        Button(*view, CVireoView::kAutoRefresh)->click();
        EXPECT_EQ(host_.app.EnAutoReadParam, 0);
        EXPECT_EQ(host_.workflows.LastPollTick(), -1);
        EXPECT_EQ(host_.autoRefreshChanges, 1);

        // PollOnce passes its own arguments to OnPollTimer, so it polls even though the click has
        // just turned Auto Refresh off in the settings.
        host_.PollOnce();
        ASSERT_NE(host_.workflows.LastPollTick(), -1);
        Interval(*view)->setCurrentIndex(6);
        EXPECT_EQ(host_.app.ReadParamInterval, 7);
        EXPECT_EQ(host_.workflows.LastPollTick(), -1);
        EXPECT_EQ(host_.autoRefreshChanges, 2);
        EXPECT_EQ(host_.app.EnAutoReadParam, 0) << "the interval keeps Auto Refresh as it is";
    }
    // The next run's view shows what the user chose.
    auto again = MakeView();
    EXPECT_FALSE(Button(*again, CVireoView::kAutoRefresh)->isChecked());
    EXPECT_EQ(Interval(*again)->currentText(), "7s");
    Button(*again, CVireoView::kAutoRefresh)->click();
    EXPECT_EQ(host_.app.EnAutoReadParam, 1);
}

TEST_F(MeterView, LayoutStacksTheListsAndGivesThePanelTheRest) {
    auto view = MakeView();
    view->show();
    const QSize sizes[] = {{1000, 700}, {1400, 901}, {780, 460}, {1200, 500}};
    for (const QSize& size : sizes) {
        view->resize(size);
        Settle();
        const QWidget& form = view->Form();
        // With the form exactly as large as the view, the widgets' geometries can be compared with
        // `size` directly, without a scroll offset.
        ASSERT_EQ(form.size(), size) << "no scroll bars at this size";
        const QRect top = view->ParamList(WorkflowUi::ParamList::SetParam).geometry();
        const QRect bottom = view->ParamList(WorkflowUi::ParamList::RecordParam).geometry();
        // With room under the face, the live trend takes it across the whole width; the panel
        // and the lists end above it.
        const LiveTrend& trend = view->Trend();
        // The height left once the control row, a face-high panel and one margin are taken off.
        // The trend is shown from kLeastTrendHeight upwards and hidden below it.
        const bool trendRoom =
            size.height() - view->PanelRect().top() - kFaceHeight - CVireoView::kFormMargin >=
            CVireoView::kLeastTrendHeight;
        EXPECT_EQ(trend.isVisible(), trendRoom);
        // The first row below the panel and the lists, so an exclusive edge. QRect's bottom() and
        // right() name the last pixel inside, hence the + 1 in the comparisons with it.
        const int end =
            trendRoom ? trend.geometry().top() - CVireoView::kFormMargin : size.height();
        if (trendRoom) {
            EXPECT_EQ(trend.geometry().bottom() + 1, size.height());
            EXPECT_EQ(trend.geometry().width(), size.width());
            EXPECT_EQ(end, view->PanelRect().top() + kFaceHeight);
        }
        // Integer division leaves an odd pixel to the lower list: 601 rows give 300 to the upper
        // list and 301 to the lower.
        const int half = (end - top.top()) / 2;
        EXPECT_EQ(top.height(), half);
        EXPECT_EQ(bottom.top(), top.top() + half);
        EXPECT_EQ(bottom.bottom() + 1, end);
        EXPECT_EQ(bottom.left(), top.left());
        EXPECT_EQ(top.right() + 1, size.width());
        EXPECT_EQ(bottom.right() + 1, size.width());
        EXPECT_GE(top.left(), kFaceWidth) << "the face fits the panel";

        const QRect panel = view->PanelRect();
        EXPECT_EQ(panel.left(), 0);
        EXPECT_EQ(panel.width(), top.left());
        EXPECT_EQ(panel.bottom() + 1, end);
        // The + 1 makes this "not below": the panel may start level with the upper list or above
        // it.
        EXPECT_LT(panel.top(), top.top() + 1) << "the panel starts below the control row";
        EXPECT_EQ(view->Panel().geometry(), panel);
        // The face is centred in the panel and the buffer lands on its display area.
        view->Panel().grab();
        // The spare width is halved as an integer, so 101 spare pixels put the face 50 from the
        // left, and kDisplayLeft leads on from there to the display area.
        EXPECT_EQ(view->Panel().DisplayOffset(), (panel.width() - kFaceWidth) / 2 + kDisplayLeft);
    }
    EXPECT_FALSE(view->Stacked());
}

// Narrower than the lists beside the panel need (a 640 x 480 window, or less): the control row
// wraps, the whole face comes first with its reading scrolled into view, and the lists follow
// across the whole width, so no value is cut to a few characters. Nothing scrolls sideways
// unless the face itself is wider than the view.
TEST_F(MeterView, NarrowViewsStackThePanelAndTheListsAndShowTheReading) {
    auto view = MakeView();
    view->show();
    for (const QSize small : {QSize(620, 330), QSize(600, 380), QSize(150, 80)}) {
        SCOPED_TRACE(small.width());
        view->resize(small);
        Settle();
        ASSERT_TRUE(view->Stacked());
        const QWidget& form = view->Form();
        // QScrollArea places its widget inside a viewport, so the scroll area is the form's
        // grandparent.
        const auto* scroll = qobject_cast<const QScrollArea*>(form.parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        const int viewport = scroll->viewport()->width();
        // The form follows the viewport's width until that is less than the face; from there it
        // keeps the face's width and the view scrolls sideways.
        EXPECT_EQ(form.width(), std::max(viewport, kFaceWidth));
        int rowBottom = 0;
        for (int id : kInstrumentControls) {
            const QRect control = view->Control(id)->geometry();
            EXPECT_GE(control.left(), 0) << id;
            EXPECT_LE(control.right(), form.width() - 1) << id;
            // The controls may stand in several rows, so the lowest edge of them all is the one
            // the panel has to clear.
            rowBottom = std::max(rowBottom, control.bottom());
        }
        const QRect panel = view->PanelRect();
        EXPECT_GT(panel.top(), rowBottom);
        EXPECT_EQ(panel.height(), kFaceHeight);
        EXPECT_EQ(panel.width(), form.width());
        for (const auto list :
             {WorkflowUi::ParamList::SetParam, WorkflowUi::ParamList::RecordParam}) {
            const QRect r = view->ParamList(list).geometry();
            EXPECT_EQ(r.left(), 0);
            EXPECT_EQ(r.width(), form.width());
            EXPECT_GT(r.top(), panel.bottom());
            EXPECT_GE(r.height(), CVireoView::kStackedListHeight);
        }
        // The reading's rows (the clock down to the large digits) are in view.
        const int shownTop = scroll->verticalScrollBar()->value();
        const int shownBottom = shownTop + scroll->viewport()->height();
        // Checked only where the viewport can hold everything from the clock's top to the foot of
        // the large digits; in a lower one no scroll position could show it all. The positions add
        // up from the panel's top, the buffer's top inside it and the row inside the buffer.
        if (scroll->viewport()->height() >= kReadingTop + kLargeDigitHeight - kClockTop) {
            EXPECT_LE(shownTop, panel.top() + CMeterPanel::kBufferTop + kClockTop);
            EXPECT_GE(shownBottom,
                      panel.top() + CMeterPanel::kBufferTop + kReadingTop + kLargeDigitHeight);
        }
    }
    // Wide again: side by side as before, nothing left over from the stacked places.
    view->resize(1000, 700);
    // The same widgets are laid out again, so this also proves that leaving the stacked layout
    // resets their places.
    Settle();
    EXPECT_FALSE(view->Stacked());
    EXPECT_EQ(view->Form().size(), QSize(1000, 700));
    EXPECT_GE(view->ParamList(WorkflowUi::ParamList::SetParam).geometry().left(), kFaceWidth);
}

TEST_F(MeterView, SecondMeterViewIsRefusedWithTheWarning) {
    auto first = MakeView();
    // A plain new, because a refused view schedules its own deletion and a unique_ptr would delete
    // it a second time. The QPointer turns null once the view is gone.
    QPointer<CVireoView> second = new CVireoView(host_);
    EXPECT_FALSE(second->Registered());
    EXPECT_TRUE(first->Registered());
    ASSERT_EQ(host_.prompter.messages.size(), 1u);
    EXPECT_EQ(host_.prompter.messages[0].text, QString::fromUtf8("已有一个Meter窗,不能再建!"));
    EXPECT_EQ(host_.prompter.messages[0].icon, Prompter::Icon::Warning);
    // No event loop runs in the test, so the deferred deletion has to be delivered by naming its
    // event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(first->Registered());

    // Destroying the registered view frees the place. Without that, the view made next would be
    // refused like the second one.
    first.reset();
    const auto next = MakeView();
    EXPECT_TRUE(next->Registered()) << "no hold on a view that is gone";
}

TEST_F(MeterView, PanelShowsOnlyThePictureBeforeTheFirstStatus) {
    auto view = MakeView();
    view->resize(1000, 700);
    view->show();
    Settle();
    CMeterPanel& panel = view->Panel();
    host_.PollOnce();
    ASSERT_TRUE(host_.workflows.StatusOk());
    host_.testCtrl.StatusValid = 0;  // the link is up, but no status has been taken in yet
    view->RefreshDisp();
    view->UpdataControl();
    EXPECT_FALSE(panel.Drawn());
    // Brought to one format because QImage's comparison treats images of different formats as
    // unequal.
    const QImage bare = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage face = panel.Pictures().Face(kDeviceTypeLight);
    const QRect at = panel.BufferRect();
    // The same area in two coordinate systems: `at` is its place in the panel, the kDisplay values
    // its place in the face picture.
    EXPECT_EQ(bare.copy(at), face.copy(kDisplayLeft, kDisplayTop, kDisplayWidth, kDisplayHeight));

    // TakeStatus polls first and then writes these values over the result, so StatusOk comes from
    // a real poll and the reading is the one given here.
    host_.TakeStatus(MakeStatus({.deviceType = 7, .deviceTime = 0, .recordCount = 3, .lux = 456}));
    view->RefreshDisp();
    EXPECT_TRUE(panel.Drawn());
    const QImage live = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(live.copy(at), panel.Buffer());
    EXPECT_NE(live.copy(at), bare.copy(at));
}

TEST_F(MeterView, RefreshCopiesTheBufferOnlyAfterAGoodStatus) {
    auto view = MakeView();
    view->resize(1000, 700);
    view->show();
    Settle();
    PaintSpy spy(view->Panel());

    host_.TakeStatus(MakeStatus({.deviceType = 7, .lux = 1200}));
    view->RefreshDisp();
    // Read without Settle, so RefreshDisp has to paint at once rather than post a request for
    // later.
    ASSERT_EQ(spy.rects.size(), 1u);
    EXPECT_EQ(spy.rects[0], view->Panel().BufferRect()) << "one block, nothing around it";

    // A failed query: the buffer is redrawn, the window waits for its next paint.
    const QImage before = view->Panel().Buffer();
    // Written directly because TakeStatus would poll and set StatusOk again. A new reading with
    // StatusOk cleared is what tells redrawing the buffer apart from painting the window.
    host_.testCtrl.Status = MakeStatus({.deviceType = 7, .lux = 80});
    host_.workflows.ClearStatusOk();
    view->RefreshDisp();
    EXPECT_EQ(spy.rects.size(), 1u);
    EXPECT_NE(view->Panel().Buffer(), before);
}

TEST_F(MeterView, ConnectingTheOtherMeterRepaintsItsFace) {
    auto view = MakeView();
    view->resize(1000, 700);
    view->show();
    Settle();
    PaintSpy spy(view->Panel());

    host_.SetDeviceType(kDeviceTypeSound);  // what Connect leaves behind for a sound meter
    // ConnectMeter adds a simulated meter of the link's current type, so the type has to be set
    // first.
    host_.ConnectMeter();
    view->UpdataControl();
    Settle();
    ASSERT_FALSE(spy.rects.empty());
    EXPECT_EQ(spy.rects.back(), view->Panel().rect()) << "the whole face, not just the glass";

    spy.rects.clear();
    view->UpdataControl();
    Settle();
    EXPECT_TRUE(spy.rects.empty()) << "the same meter again repaints nothing";
}

TEST_F(MeterView, SoundStatusLightsTheBarToItsReading) {
    host_.SetDeviceType(kDeviceTypeSound);
    auto view = MakeView();
    // Device type 6 makes MakeStatus fill the noise fields; with the default 7, noiseTenths would
    // be ignored. 450 tenths is a reading of 45.0.
    host_.TakeStatus(MakeStatus({.deviceType = 6, .noiseTenths = 450}));
    view->UpdataControl();
    const QImage& buffer = view->Panel().Buffer();
    // Samples the point midway between a segment's outer and inner points, drops the alpha byte
    // and takes black as lit. For a reading of 45.0 segment 8 is the last one lit.
    auto lit = [&](int i) {
        const ArcSegment& s = kSoundSegments[static_cast<std::size_t>(i)];
        return (buffer.pixel((s.outer.x + s.inner.x) / 2, (s.outer.y + s.inner.y) / 2) &
                0xffffffu) == 0;
    };
    EXPECT_TRUE(lit(8));
    EXPECT_FALSE(lit(9));
}

TEST_F(MeterView, ParameterListsShowTheRowsOfTheConnectedMeter) {
    auto view = MakeView();
    MeterParam block;
    block.SetAddress(17);
    view->FillParamList(WorkflowUi::ParamList::SetParam, &block);
    const CMyListCtrl& setList = view->ParamList(WorkflowUi::ParamList::SetParam);
    ASSERT_EQ(setList.rowCount(), 11);
    EXPECT_EQ(setList.ColumnTexts(0)[7], "Lux Alarm");
    EXPECT_EQ(setList.ColumnTexts(1)[0], "17");

    host_.SetDeviceType(kDeviceTypeSound);
    // With no parameter block the names of the rows are still listed and their contents stay
    // empty. The device type at the time of the call decides which rows appear.
    view->FillParamList(WorkflowUi::ParamList::RecordParam, nullptr);
    const CMyListCtrl& recordList = view->ParamList(WorkflowUi::ParamList::RecordParam);
    ASSERT_EQ(recordList.rowCount(), 13);
    EXPECT_EQ(recordList.ColumnTexts(0)[7], "Noise Alarm");
    EXPECT_EQ(recordList.ColumnTexts(1)[0], "");
    EXPECT_EQ(setList.rowCount(), 11) << "the other list keeps its rows";
}

}  // namespace
}  // namespace tessaro
