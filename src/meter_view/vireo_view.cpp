/*
 * Builds the Meter window: a control row, the meter's face with its live display, two parameter
 * lists and a trend, all on one form inside a scroll area. The constructor creates the widgets,
 * then OnInitialUpdate claims the host's single view slot, connects to its updates and makes the
 * first layout. From then on the host's change signal drives the content, with flags saying which
 * of the lists, buttons and display to renew. Resizing drives the layout: ChooseArrangement picks
 * side by side or stacked and limits the form's size, and LayoutControls places the widgets in it.
 * The buttons only send commands to the host.
 */
#include "meter_view/vireo_view.h"

#include <algorithm>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "chart/gdi_canvas.h"
#include "meter_view/live_trend.h"
#include "meter_view/meter_panel.h"
#include "meter_view/panel_geometry.h"
#include "model/meter_param.h"
#include "model/test_ctrl.h"
#include "report/param_rows.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "ui_base/view_host.h"
#include "widgets/form_units.h"
#include "widgets/my_list_ctrl.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

// Font 5 of the test record writes the panel's captions.
constexpr std::size_t kCaptionFont = 4;
// The list offers 1 to 10 seconds, so an entry's index plus one is its number of seconds.
constexpr int kIntervalChoices = 10;

// The parameter lists' font: a 14-pixel cell, 6 pixels average width, normal weight.
QFont ListFont() {
    return GdiFont(QStringLiteral("Microsoft Sans Serif"), 6, 14, 400, 0).Font();
}

}  // namespace

namespace {

// The Meter view of each host: a host shows one.
std::map<const ViewHost*, const CVireoView*>& MeterViews() {
    // Built on first use and shared by all views. It holds plain addresses and owns nothing, so a
    // registered view must take its entry out before it goes.
    static std::map<const ViewHost*, const CVireoView*> views;
    return views;
}

}  // namespace

CVireoView::CVireoView(ViewHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      formFont_(FormUnits::SansSerifFormFont()),
      listFont_(ListFont()) {
    setWindowTitle(QStringLiteral("Meter"));
    setAccessibleName(QStringLiteral("Meter"));
    // The controls must exist first: OnInitialUpdate fills the lists and lays everything out.
    CreateControls();
    OnInitialUpdate();
}

// A view refused as a second one never set registered_, so deleting it leaves the first view's
// entry alone.
CVireoView::~CVireoView() {
    // Only this view's own entry: a host at the same address later may have one of its own.
    if (const auto one = MeterViews().find(&host_);
        registered_ && one != MeterViews().end() && one->second == this)
        MeterViews().erase(one);
}

// Needs form_, which becomes the button's parent and owner. The command is captured by value
// because the click comes long after this call has returned.
QPushButton* CVireoView::AddButton(int id, const QString& text, QRect rect, CommandId command) {
    auto* button = new QPushButton(text, form_);
    button->setObjectName(QStringLiteral("control%1").arg(id));
    button->setAccessibleName(text);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, command] { host_.SendCommand(command); });
    return button;
}

void CVireoView::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The scroll area sizes the form to its viewport within the form's minimum and maximum.
    // ChooseArrangement steers the form through those limits, not by resizing it.
    scroll_->setWidgetResizable(true);
    layout->addWidget(scroll_);

    // Without a parent until setWidget() at the end hands it to the scroll area, which owns it
    // from then on.
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("form310"));
    form_->setFont(formFont_);
    // The strip above the panel shows the button face, as dialogs do.
    form_->setAutoFillBackground(true);
    form_->setBackgroundRole(QPalette::Button);
    // Places are given in units measured from the form's font, so the layout grows and shrinks
    // with it.
    const FormUnits units(formFont_);

    autoRefresh_ = new QCheckBox(QStringLiteral("Auto Refresh"), form_);
    autoRefresh_->setObjectName(QStringLiteral("control%1").arg(kAutoRefresh));
    autoRefresh_->setAccessibleName(QStringLiteral("Auto Refresh"));
    // Qt's check mark takes more room than the 50 units allow for; the caption may use the gap
    // before the interval label rather than be clipped.
    QRect autoRect = units.Rect(4, 5, 50, 13);
    // The width follows the size hint, but never goes below the 50 units nor closer than 2 pixels
    // to the label at 58 units.
    autoRect.setWidth(std::clamp(autoRefresh_->sizeHint().width(), autoRect.width(),
                                 units.X(58) - autoRect.left() - 2));
    autoRefresh_->setGeometry(autoRect);

    intervalLabel_ = new QLabel(QStringLiteral("Interval:"), form_);
    intervalLabel_->setGeometry(units.Rect(58, 5, 25, 13));
    intervalLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    interval_ = new QComboBox(form_);
    interval_->setObjectName(QStringLiteral("control%1").arg(kInterval));
    interval_->setAccessibleName(QStringLiteral("Interval"));
    intervalLabel_->setBuddy(interval_);
    // The table's 109 units are the height with the list dropped; closed it is one row.
    interval_->setGeometry(units.X(85), units.Y(5) - 2, units.X(23), units.Y(13) + 4);
    interval_->setMaxVisibleItems(kIntervalChoices);

    refresh_ = AddButton(kRefresh, QStringLiteral("Refresh"), units.Rect(109, 3, 32, 16),
                         CommandId::QueryRefresh);
    setTime_ = AddButton(kSetTime, QStringLiteral("Set Time"), units.Rect(149, 3, 46, 16),
                         CommandId::SetTime);
    readParam_ = AddButton(kReadParam, QStringLiteral("Read Param"), units.Rect(200, 3, 46, 16),
                           CommandId::ReadParams);
    setParam_ = AddButton(kSetParam, QStringLiteral("Set Param"), units.Rect(251, 3, 46, 16),
                          CommandId::SetParams);
    dataDownload_ = AddButton(kDataDownload, QStringLiteral("Data Download"),
                              units.Rect(302, 3, 57, 16), CommandId::DataDownload);
    stopRecording_ = AddButton(kStopRecording, QStringLiteral("Stop Recording"),
                               units.Rect(367, 3, 59, 16), CommandId::StopRecording);

    // The panel area must hold the face whatever the font makes of the units, or the meter
    // would never be drawn: the lists start no further left than the face is wide.
    const int listLeft = std::max(units.X(248), kFaceWidth);
    // Never shown: it only carries the panel's rectangle. LayoutControls moves it together with
    // the panel, and ShowReading takes the panel's position from it.
    placeholder_ = new QFrame(form_);
    placeholder_->setObjectName(QStringLiteral("control%1").arg(kPanelPlaceholder));
    placeholder_->setGeometry(units.Rect(0, 23, 247, 253));
    placeholder_->hide();
    // The device type is passed as a function, so the panel gets the host's current one each time
    // it asks.
    panel_ = new CMeterPanel([this] { return host_.DeviceType(); },
                             host_.TestCtrl().Fonts[kCaptionFont], form_);
    panel_->setGeometry(placeholder_->geometry());

    setParamList_ = new CMyListCtrl(form_);
    setParamList_->setObjectName(QStringLiteral("control%1").arg(kSetParamList));
    setParamList_->setAccessibleName(QStringLiteral("Setting Parameters"));
    setParamList_->setGeometry(listLeft, units.Y(23), units.X(168), units.Y(141));
    recordParamList_ = new CMyListCtrl(form_);
    recordParamList_->setObjectName(QStringLiteral("control%1").arg(kRecordParamList));
    recordParamList_->setAccessibleName(QStringLiteral("Record Parameters"));
    recordParamList_->setGeometry(listLeft, units.Y(134), units.X(168), units.Y(141));

    trend_ = new LiveTrend(form_);
    trend_->hide();
    // Redraws the series given last; before the first ShowLiveTrend there is none and nothing
    // happens.
    connect(trend_, &LiveTrend::WindowChanged, this, [this] {
        if (trendSeries_ != nullptr)
            trend_->Show(*trendSeries_, trendUnit_, trendLimits_);
    });

    // The one-row places are remembered because stacking moves the widgets themselves; both
    // arrangements start from these. The order must run from left to right, since FlowControlRow
    // takes each gap from the control before.
    for (QWidget* control : std::initializer_list<QWidget*>{
             autoRefresh_, intervalLabel_, interval_, refresh_, setTime_, readParam_, setParam_,
             dataDownload_, stopRecording_}) {
        rowPlaces_.emplace_back(control, control->geometry());
    }
    // Only the corner of the first list is kept; LayoutControls works out the size of both lists
    // from the form.
    listPlace_ = setParamList_->geometry().topLeft();
    panelTop_ = placeholder_->geometry().top();

    scroll_->setWidget(form_);
    // The form's resize places the controls, the viewport's resize chooses the arrangement;
    // eventFilter tells them apart.
    form_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
    resize(units.X(442), units.Y(282));
}

void CVireoView::OnInitialUpdate() {
    const AppState& app = host_.App();
    if (const auto one = MeterViews().find(&host_);
        one != MeterViews().end() && one->second != this) {
        // The message says that a window for this model already exists and another cannot be made.
        const QString model = QString::fromStdString(ModelLabel(host_.DeviceType()));
        host_.GetPrompter().Warning(QString::fromUtf8("已有一个%1窗,不能再建!").arg(model));
        // The constructor is still running, so the view cannot be deleted here; deleteLater()
        // leaves that to the event loop. Returning now keeps it out of the map and unconnected to
        // the host's updates.
        hide();
        deleteLater();
        return;
    }
    MeterViews()[&host_] = this;
    registered_ = true;
    connect(&host_.Updates(), &MeterUpdates::Changed, this, &CVireoView::OnMeterChanged);
    setWindowTitle(QStringLiteral("Meter"));

    panel_->PrepareDisplayBuffer(host_.DeviceType());

    SetupParamList(*setParamList_, ParamListKind::Setting, false, &listFont_);
    // The prefix is needed: inside the class the member FillParamList hides the free function of
    // the same name.
    tessaro::FillParamList(nullptr, *setParamList_, 0);
    SetupParamList(*recordParamList_, ParamListKind::Record, false, &listFont_);
    tessaro::FillParamList(nullptr, *recordParamList_, 0);

    interval_->clear();
    for (int seconds = 1; seconds <= kIntervalChoices; ++seconds)
        interval_->addItem(QStringLiteral("%1s").arg(seconds));
    const int chosen = app.ReadParamInterval;
    // A stored interval of 3 selects index 2. One outside 1 to 10 selects nothing, and the stored
    // value stays as it is.
    interval_->setCurrentIndex(chosen >= 1 && chosen <= kIntervalChoices ? chosen - 1 : -1);
    autoRefresh_->setChecked(app.EnAutoReadParam != 0);
    // Connected after the first values are shown, so only the user's changes count.
    connect(autoRefresh_, &QCheckBox::toggled, this, &CVireoView::OnAutoRefreshClicked);
    connect(interval_, &QComboBox::currentIndexChanged, this, &CVireoView::OnIntervalChanged);

    form_->setMinimumSize(LeastFormSize());
    ChooseArrangement();
    // Called in any case, because ChooseArrangement lays out by itself only when the arrangement
    // changes.
    LayoutControls();
    UpdataControl();
    update();
}

QSize CVireoView::LeastFormSize() const {
    // Below this the form scrolls rather than cutting off the last button or the meter's face:
    // the whole control row, the face with lists of a readable width beside it.
    const int listLeft = listPlace_.x();
    // QRect::right() is the last column inside the rectangle, so the 1 gives the true edge.
    const int width =
        std::max({kMinScrollWidth, stopRecording_->geometry().right() + 1 + kFormMargin,
                  listLeft + kLeastListWidth});
    const int height = std::max(kMinScrollHeight, panelTop_ + kFaceHeight);
    return {width, height};
}

void CVireoView::ChooseArrangement() {
    // The viewport is measured, not the form, whose width is bound by the limits set below and
    // would not follow the view.
    const int available = scroll_->viewport()->width();
    const bool stacked =
        available < std::max(LeastFormSize().width(), listPlace_.x() + kReadableListWidth);
    const bool changed = stacked != stacked_;
    // Must be set before FlowControlRow runs, which moves the controls only when stacked and
    // otherwise just measures.
    stacked_ = stacked;
    if (!stacked_) {
        form_->setMinimumSize(LeastFormSize());
    } else {
        // As wide as the view (the face at least), as tall as the rows, the face and the lists.
        const int width = std::max({available, kFaceWidth, kMinScrollWidth});
        const int rows = FlowControlRow(width);
        form_->setMinimumSize(width, rows + kFaceHeight + 2 * kStackedListHeight);
        // Minimum and maximum width are now equal, so the form gets exactly the width the rows
        // were wrapped for and scrolls only up and down.
        form_->setMaximumWidth(width);
    }
    // Lifts the limit of the stacked form, which would otherwise stay narrow after the view is
    // widened.
    if (!stacked_)
        form_->setMaximumWidth(QWIDGETSIZE_MAX);
    // Needed when the arrangement flips without the form changing size; other changes reach
    // LayoutControls through the form's resize event.
    if (changed)
        LayoutControls();
}

// Wraps the control row to `width` and returns the y below the last row, margin included. The
// calculation uses only the remembered places, so repeated calls do not drift.
int CVireoView::FlowControlRow(int width) {
    int x = rowPlaces_.front().second.left();
    int y = rowPlaces_.front().second.top();
    int rowHeight = 0;
    int previousRight = x;
    for (const auto& [control, place] : rowPlaces_) {
        // The gap each control keeps to the one before it in the row.
        const int gap = std::max(0, place.left() - previousRight);
        // Follows the remembered places, not the wrapped ones: neighbours at 10 to 60 and 70 to
        // 110 keep their gap of 10 wherever the row breaks. The first control of a row gets no
        // gap.
        previousRight = place.right() + 1;
        int left = x + (x == rowPlaces_.front().second.left() ? 0 : gap);
        // A control that is first in its row is never wrapped, so one wider than the form stays
        // there instead of leaving an empty row above it.
        if (left + place.width() + kFormMargin > width && x > rowPlaces_.front().second.left()) {
            y += rowHeight + kFormMargin;
            left = rowPlaces_.front().second.left();
            rowHeight = 0;
        }
        // The offset to the first control's top is kept, so buttons that sit a little higher than
        // the check box still do so in every row.
        if (stacked_)
            control->setGeometry(left, place.top() - rowPlaces_.front().second.top() + y,
                                 place.width(), place.height());
        x = left + place.width();
        rowHeight = std::max(rowHeight, place.bottom() + 1 - rowPlaces_.front().second.top());
    }
    return y + rowHeight + kFormMargin;
}

// Scrolls the stacked form so that the clock and the reading are in view.
void CVireoView::ShowReading() {
    if (!stacked_)
        return;
    const QRect panel = placeholder_->geometry();
    // From the clock's top to the digits' bottom is 147 to 318 below the panel's top. The call
    // centres on 232 and asks for 85 + 4 pixels above and below.
    const int top = panel.top() + CMeterPanel::kBufferTop + kClockTop;
    const int bottom = panel.top() + CMeterPanel::kBufferTop + kReadingTop + kLargeDigitHeight;
    scroll_->ensureVisible(panel.center().x(), (top + bottom) / 2, 0, (bottom - top) / 2 + 4);
}

// Qt sends the resize event when the widget already has its new size, so the layout can read it
// directly. The base class's result is returned, so the event still reaches the widget.
bool CVireoView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Resize)
        LayoutControls();
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // The arrangement comes first, as it moves the panel that ShowReading scrolls to.
        ChooseArrangement();
        ShowReading();
    }
    return QWidget::eventFilter(watched, event);
}

void CVireoView::LayoutControls() {
    // A resize can arrive before all controls are made; there is nothing to place then.
    if (setParamList_ == nullptr || recordParamList_ == nullptr || rowPlaces_.empty())
        return;
    const int clientRight = form_->width();
    const int clientBottom = form_->height();
    if (stacked_) {
        // The rows, the whole face under them, then the two lists across the whole width.
        const int panelTop = FlowControlRow(clientRight);
        panelRect_ = QRect(0, panelTop, clientRight, kFaceHeight);
        placeholder_->setGeometry(panelRect_);
        panel_->setGeometry(panelRect_);
        const int listTop = panelRect_.bottom() + 1;
        // With an odd height the second list takes the extra pixel: 401 is split into 200 and 201.
        const int half = std::max(0, (clientBottom - listTop) / 2);
        setParamList_->setGeometry(0, listTop, clientRight, half);
        recordParamList_->setGeometry(0, listTop + half, clientRight,
                                      std::max(0, clientBottom - listTop - half));
        trend_->hide();
        return;
    }
    // Puts back the one-row places that stacking may have changed.
    for (const auto& [control, place] : rowPlaces_)
        control->setGeometry(place);
    const QRect list(listPlace_, setParamList_->geometry().size());
    // The trend takes the room under the face and the lists when there is enough of it.
    const int faceBottom = panelTop_ + kFaceHeight;
    const bool trendShown = clientBottom - faceBottom - kFormMargin >= kLeastTrendHeight;
    // With the trend shown, the panel and the lists end at the face's bottom; without it they
    // reach down to the form's.
    const int bottom = trendShown ? faceBottom : clientBottom;
    trend_->setVisible(trendShown);
    if (trendShown)
        trend_->setGeometry(0, bottom + kFormMargin, clientRight,
                            clientBottom - bottom - kFormMargin);
    const int half = (bottom - list.top()) / 2;
    const int mid = list.top() + half;
    const int listWidth = std::max(0, clientRight - list.left());
    setParamList_->setGeometry(list.left(), list.top(), listWidth, std::max(0, mid - list.top()));
    recordParamList_->setGeometry(list.left(), mid, listWidth, std::max(0, bottom - mid));

    // The panel fills everything left of the lists, a width CreateControls made at least that of
    // the face.
    placeholder_->setGeometry(0, panelTop_, list.left(), std::max(0, bottom - panelTop_));
    panelRect_ = placeholder_->geometry();
    panel_->setGeometry(panelRect_);
}

// The order matters: the buttons also set whether the reading is stale, the buffer must have the
// height for the current type before it is drawn, and the reading goes in last.
void CVireoView::UpdataControl() {
    UpdateButtons();
    panel_->PrepareDisplayBuffer(host_.DeviceType());
    panel_->FollowDeviceType();
    RefreshDisp();
}

void CVireoView::OnMeterChanged(unsigned parts) {
    const CTestCtrl& test = host_.TestCtrl();
    const MeterUpdates& updates = host_.Updates();
    if ((parts & MeterUpdates::SetParams) != 0) {
        // Until the block is marked as filled, the list gets null in place of what the test record
        // holds. The record parameters below work the same way.
        const bool filled = updates.Filled(tessaro::ParamList::SetParam);
        FillParamList(tessaro::ParamList::SetParam, filled ? &test.SetParam : nullptr);
    }
    if ((parts & MeterUpdates::RecordParams) != 0) {
        const bool filled = updates.Filled(tessaro::ParamList::RecordParam);
        FillParamList(tessaro::ParamList::RecordParam, filled ? &test.RecordParam : nullptr);
    }
    // UpdataControl renews the buttons and the display too, so their own flags are looked at only
    // without it, which avoids drawing twice.
    if ((parts & MeterUpdates::Controls) != 0) {
        UpdataControl();  // the buttons and the display with it
    } else {
        if ((parts & MeterUpdates::Display) != 0)
            RefreshDisp();
        if ((parts & MeterUpdates::Buttons) != 0)
            UpdateButtons();
    }
    if ((parts & MeterUpdates::Repaint) != 0)
        update();
}

void CVireoView::UpdateButtons() {
    interval_->setEnabled(host_.Connected());
    const std::pair<QPushButton*, CommandId> buttons[] = {
        {refresh_, CommandId::QueryRefresh},      {readParam_, CommandId::ReadParams},
        {setParam_, CommandId::SetParams},        {setTime_, CommandId::SetTime},
        {dataDownload_, CommandId::DataDownload}, {stopRecording_, CommandId::StopRecording},
    };
    // The host alone decides what can run, so a button and its command cannot disagree here.
    for (const auto& [button, command] : buttons)
        button->setEnabled(host_.CanRun(command));
    // The reading is live only while the meter answers, as the link lamp shows.
    panel_->SetStale(!host_.Connected() || !host_.StatusOk());
}

void CVireoView::RefreshDisp() {
    const CTestCtrl& test = host_.TestCtrl();
    // Before a valid status there is nothing to draw, and the panel keeps what it has.
    if (test.StatusValid == 0)
        return;
    StatusToDisplay(&test.Status, &display_, host_.DeviceType());
    panel_->DrawMeterPanel(display_);
    // The buffer takes the new reading in either case; only the immediate copy to the window is
    // left out while the status is not in order.
    if (panel_->HasBuffer() && host_.StatusOk())
        panel_->CopyToWindow();
}

void CVireoView::ShowLiveTrend(const LiveSeries& series, const QString& unit,
                               const AlarmLimits& limits) {
    // Only the address is kept, and a change of the trend's window reads through it again, so the
    // series must live as long as this view can show it. The unit and the limits are copied.
    trendSeries_ = &series;
    trendUnit_ = unit;
    trendLimits_ = limits;
    trend_->Show(series, unit, limits);
}

void CVireoView::FillParamList(tessaro::ParamList list, const MeterParam* block) {
    const std::int32_t deviceType = host_.DeviceType();
    ParamToText(block, &paramText_, deviceType);
    // ParamList(list) calls the member that returns the list widget; it is not a cast to the enum,
    // which has to be written tessaro::ParamList inside the class.
    tessaro::FillParamList(block != nullptr ? &paramText_ : nullptr, ParamList(list), deviceType);
}

CMyListCtrl& CVireoView::ParamList(tessaro::ParamList list) const {
    return list == tessaro::ParamList::SetParam ? *setParamList_ : *recordParamList_;
}

void CVireoView::OnAutoRefreshClicked(bool checked) {
    // The setting is stored before the host is told, so the host finds the new value when it
    // looks.
    host_.App().EnAutoReadParam = checked ? 1 : 0;
    host_.AutoRefreshChanged();
    RefreshDisp();
}

void CVireoView::OnIntervalChanged(int index) {
    // Index -1 means that nothing is selected, and the stored interval is kept. Index 2 stores 3
    // seconds.
    if (index < 0)
        return;
    host_.App().ReadParamInterval = index + 1;
    host_.AutoRefreshChanged();
}

QWidget* CVireoView::Control(int id) const {
    switch (id) {
        case kAutoRefresh:
            return autoRefresh_;
        case kInterval:
            return interval_;
        case kRefresh:
            return refresh_;
        case kSetTime:
            return setTime_;
        case kReadParam:
            return readParam_;
        case kSetParam:
            return setParam_;
        case kDataDownload:
            return dataDownload_;
        case kStopRecording:
            return stopRecording_;
        // Gives the hidden frame, not the panel drawn in its place; both have the same rectangle.
        case kPanelPlaceholder:
            return placeholder_;
        case kSetParamList:
            return setParamList_;
        case kRecordParamList:
            return recordParamList_;
        // An unknown number gives null, so callers must check the result.
        default:
            return nullptr;
    }
}

}  // namespace tessaro
