#include "app/main_frame.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/app_icon.h"
#include "app/app_look.h"
#include "app/app_settings.h"
#include "app/archive_tab.h"
#include "app/child_frame.h"
#include "app/desktop_notifier.h"
#include "app/frame_actions.h"
#include "app/instrument_controller.h"
#include "app/live_monitor.h"
#include "app/live_session.h"
#include "app/recent_file_list.h"
#include "app/record_files.h"
#include "app/status_panes.h"
#include "app/view_area_accessible.h"
#include "archive_view/archive_actions.h"
#include "dialogs/dlg_wait_info.h"
#include "link/clock.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "link/meter_models.h"
#include "meter_view/vireo_view.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "record_view/data_view.h"
#include "render/qt_text.h"
#include "report/live_reading.h"
#include "report/record_list.h"
#include "ui_base/app_state.h"
#include "ui_base/file_names.h"
#include "widgets/prompter.h"

namespace tessaro {

const QString CMainFrame::kAskExit = QStringLiteral("Are you sure to exit?");

namespace {

constexpr int kIdleMs = 200;
// How long a new window waits for its window manager's frame: 40 steps of 50 ms.
constexpr int kFrameWaitStepMs = 50;
constexpr int kFrameWaitSteps = 40;

// The bars' font: "Microsoft Sans Serif" of 16 pixels' cell height, or its nearest twin.
QFont BarFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setPixelSize(13);
    return font;
}

// Where the help document is looked for: beside the program, then in the installed data folder.
QStringList HelpFolders(const AppState& app) {
    const QString appFolder = FromNativeString(app.AppFolder);
    return {appFolder, QDir(appFolder).filePath(QStringLiteral("../share/tessaro"))};
}

}  // namespace

CMainFrame::CMainFrame(AppState& app, RecentFileList& recent, Prompter& prompter,
                       MeterSource meters, Clock& clock, Options options, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      recent_(recent),
      prompter_(prompter),
      help_(HelpFolders(app)) {
    setWindowTitle(AppTitle());
    setAccessibleName(AppTitle());
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    resize(StoredOuterSize());
    records_ = std::make_unique<RecordFiles>(*this, recent_, [this] { RefreshRecentMenu(); });

    controller_ =
        std::make_unique<InstrumentController>(*this, *records_, std::move(meters), clock);
    controller_->Workflows().KeepDownloadsIn(options.downloadsFile);
    connect(controller_.get(), &InstrumentController::SimulatedMetersStarted, this, [this] {
        QMenu* menu = actions_->SimulatorMenu();
        menu->clear();
        controller_->PopulateSimulatorMenu(*menu);
        menu->menuAction()->setVisible(!menu->isEmpty());
    });
    monitor_ = new LiveMonitor(DesktopNotifier::Make(this), this);
    connect(controller_.get(), &InstrumentController::StatusPolled, this, &CMainFrame::TakePoll);
    connect(monitor_, &LiveMonitor::SeriesChanged, this, &CMainFrame::QueueTrendRedraw);
    connect(monitor_, &LiveMonitor::AlarmEventRaised, this,
            [this](const AlarmEvent&, const QString& text) { statusBar()->showMessage(text); });
    live_ = new LiveSession(
        *monitor_, [this] { return ConnectedMeter(); }, {}, this);
    connect(live_, &LiveSession::StatusText, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(controller_.get(), &InstrumentController::LinkIdle, this, [this] {
        if (closeConfirmed_)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });

    OnAppLook(215);

    // Before the area exists, so screen readers get the tab row with the views.
    ViewAreaAccessible::Install();
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setDocumentMode(true);
    mdi_->setAccessibleName(QStringLiteral("Views"));
    setCentralWidget(mdi_);
    // Tabs as wide as their titles, as a tabbed frame shows them, not stretched over the row.
    if (auto* tabs = mdi_->findChild<QTabBar*>()) {
        tabs->setExpanding(false);
        tabs->setAccessibleName(QStringLiteral("View tabs"));
    }
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { ActiveChildChanged(); });

    actions_ = new FrameActions(*this, [this](CommandId id) { SendCommand(id); });
    live_->AddMenuItems(*actions_->CommunicationMenu());
    statusBar()->addPermanentWidget(live_->Pane());
    // The bars' shared font, also for the menus that drop from them (windows of their own).
    QApplication::setFont(BarFont(), "QMenu");
    menuBar()->setFont(BarFont());
    actions_->ToolBar()->setFont(BarFont());
    statusBar()->setFont(BarFont());
    if (auto* tabs = mdi_->findChild<QTabBar*>())
        tabs->setFont(BarFont());
    panes_ = new StatusPanes(*statusBar());
    archive_ = std::make_unique<ArchiveTab>(
        *this, *mdi_, prompter_, app_, *records_, [this] { ActiveChildChanged(); },
        [this] { TabHidden(); });
    connect(archive_.get(), &ArchiveTab::StatusText, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    // Several recordings chosen in the Archive view open together as one campaign.
    archive_->SetOpenSeveral([this](const QList<qint64>& ids) {
        std::vector<archive::ArchivedRecording> chosen;
        for (const qint64 id : ids) {
            std::optional<ArchiveActions::Opened> r = archive_->Actions().Fetch(id);
            if (!r)
                return;  // Fetch said why
            chosen.push_back(std::move(r->recording));
        }
        if (records_->OpenArchived(chosen))
            UpdateViewTitle();
    });
    // The Simulator menu exists only with simulated meters, and only when it has items.
    if (options.simulatorMenu)
        controller_->PopulateSimulatorMenu(*actions_->SimulatorMenu());
    actions_->SimulatorMenu()->menuAction()->setVisible(options.simulatorMenu &&
                                                        !actions_->SimulatorMenu()->isEmpty());
    RefreshRecentMenu();

    controller_->Start();

    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(kIdleMs);
    connect(idleTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    idleTimer_->start();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    destroying_ = true;
    idleTimer_->stop();
    // Exit closes a recording on the PC with everything written.
    live_->MeterClosed();
    // The settings taken from their owners: the last meter's type and the current record file.
    app_.DeviceType = DeviceType();
    app_.DatRecFile = Recording().Path();
    controller_->Stop();
    controller_->CloseDevice();
    // The views go first, while everything they may ask of the frame still exists. A hidden
    // Record frame is out of the tab row and has no parent.
    archive_.reset();
    for (CChildFrame* child : {recordChild_, meterChild_}) {
        if (child != nullptr)
            delete child;
    }
    meterChild_ = recordChild_ = nullptr;
    meterView_ = nullptr;
    recordView_ = nullptr;
    controller_.reset();
}

bool CMainFrame::Connected() const {
    return controller_->Link().Connected() != 0;
}

bool CMainFrame::StatusOk() const {
    return controller_->Workflows().StatusOk();
}

bool CMainFrame::CanRun(CommandId id) const {
    return controller_->CanRun(id);
}

std::time_t CMainFrame::Now() {
    return controller_->Link().GetClock().Now();
}

const CurrentRecording& CMainFrame::Recording() const {
    return records_->Recording();
}

std::int32_t CMainFrame::DeviceType() const {
    return controller_->Session().DeviceType();
}

const CTestCtrl& CMainFrame::TestCtrl() const {
    return controller_->Session().TestCtrl();
}

void CMainFrame::TakePoll(bool ok) {
    Clock& clock = controller_->Link().GetClock();
    if (!ok) {
        monitor_->TakeGap(clock.Now());
        return;
    }
    if (const std::optional<LiveReading> reading = ReadingOf(TestCtrl().Status, DeviceType()))
        monitor_->TakeReading(clock.Now(), clock.TickMs(), *reading);
}

std::optional<LiveSession::Meter> CMainFrame::ConnectedMeter() {
    if (controller_->Link().Connected() == 0)
        return std::nullopt;
    // The serial number names the recording: read the parameters first when they are not known.
    if (TestCtrl().SetParam.SerialNumber().empty())
        SendCommand(CommandId::ReadParams);
    if (destroying_ || controller_->Link().Connected() == 0)
        return std::nullopt;
    LiveSession::Meter meter;
    meter.deviceType = DeviceType();
    meter.param = TestCtrl().SetParam;
    meter.model = ProductNameToUtf8(controller_->Link().DeviceName());
    meter.intervalSeconds = static_cast<std::uint32_t>(std::max(1, app_.ReadParamInterval));
    return meter;
}

void CMainFrame::QueueTrendRedraw() {
    if (trendRedrawQueued_)
        return;
    trendRedrawQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            trendRedrawQueued_ = false;
            if (meterView_ != nullptr && !destroying_)
                meterView_->ShowLiveTrend(monitor_->Series(), monitor_->Unit(), monitor_->Limits());
        },
        Qt::QueuedConnection);
}

void CMainFrame::SetLinkPaneText(const QString& text) {
    panes_->SetLinkText(text);
}

void CMainFrame::SetLinkPaneLamp(const QPixmap& lamp) {
    panes_->SetLinkLamp(lamp);
}

void CMainFrame::OnMeterView() {
    ShowView(0);
}

void CMainFrame::OnRecordView() {
    ShowView(1);
}

bool CMainFrame::ShowRecordView() {
    OnRecordView();
    return recordView_ != nullptr;
}

void CMainFrame::ShowView(int which) {
    CurrentView = which;
    CChildFrame* child = which == 0 ? meterChild_ : recordChild_;
    if (child == nullptr) {
        CreateView(which);
        return;
    }
    if (child->mdiArea() == nullptr) {
        // Back into the tab row, filling the area like every tab. The frame still says it is
        // maximized from before, which would keep the area from laying it out again.
        child->setWindowState(Qt::WindowNoState);
        mdi_->addSubWindow(child);
        child->showMaximized();
    }
    child->show();
    mdi_->setActiveSubWindow(child);
    ActiveChildChanged();
}

void CMainFrame::CreateView(int which) {
    CChildFrame* child = nullptr;
    if (which == 0) {
        meterView_ = new CVireoView(*this);
        meterView_->setWindowTitle(QStringLiteral("Meter"));
        child = new CChildFrame(CChildFrame::Kind::Meter, meterView_, prompter_, {});
        meterChild_ = child;
    } else {
        recordView_ = new CDataView(*this);
        recordView_->setWindowTitle(QStringLiteral("Record"));
        child = new CChildFrame(CChildFrame::Kind::Record, recordView_, prompter_,
                                [this] { HideRecordChild(); });
        recordChild_ = child;
    }
    mdi_->addSubWindow(child);
    child->show();
    mdi_->setActiveSubWindow(child);
    ActiveChildChanged();
}

void CMainFrame::HideRecordChild() {
    if (recordChild_ == nullptr || recordChild_->mdiArea() == nullptr)
        return;
    // Out of the tab row; the frame and its view live on without a parent until shown again.
    mdi_->removeSubWindow(recordChild_);
    recordChild_->hide();
    TabHidden();
}

void CMainFrame::TabHidden() {
    if (meterChild_ != nullptr && meterChild_->mdiArea() != nullptr) {
        // The area drops a tab's maximized state when the active tab leaves it; the Meter tab
        // goes on filling the area.
        meterChild_->showMaximized();
        mdi_->setActiveSubWindow(meterChild_);
    }
    ActiveChildChanged();
}

bool CMainFrame::IsTabShown(const CChildFrame* child) const {
    return child != nullptr && child->mdiArea() == mdi_ && mdi_->subWindowList().contains(child);
}

QStringList CMainFrame::TabTitles() const {
    QStringList titles;
    for (QMdiSubWindow* child : mdi_->subWindowList())
        titles << child->windowTitle();
    return titles;
}

void CMainFrame::ActiveChildChanged() {
    if (destroying_)
        return;
    // currentSubWindow stays set while another window (a message box) has the focus.
    const QMdiSubWindow* current = mdi_->currentSubWindow();
    int menu = FrameActions::kMenuNoView;
    if (current != nullptr && current == meterChild_)
        menu = FrameActions::kMenuMeter;
    else if (current != nullptr && current == recordChild_)
        menu = FrameActions::kMenuRecord;
    if (menu != actions_->MenuId())
        actions_->ShowMenu(menu);
    UpdateWindowTitle();
}

void CMainFrame::UpdateViewTitle() {
    if (CurrentView != 0 && CurrentView != 1)
        return;
    CChildFrame* child = CurrentView == 0 ? meterChild_ : recordChild_;
    if (child == nullptr)
        return;
    QString title = CurrentView == 0 ? QStringLiteral("Meter") : QStringLiteral("Record");
    if (CurrentView == 1 && Recording().Loaded()) {
        // The file's name without folder and without what follows its last dot.
        const QString path = DisplayFileName(FromNativeString(Recording().Path()));
        QString name = path.mid(
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        title = QStringLiteral("%1[%2]").arg(title, name.left(255));
        // A campaign is named by its first and last recording's start.
        if (const Campaign* c = records_->ShownCampaign();
            c != nullptr && c->recordings.front().firstLocal && c->recordings.back().firstLocal) {
            title = QStringLiteral("Record[%1 - %2]")
                        .arg(ToQString(ListTimeText(*c->recordings.front().firstLocal)),
                             ToQString(ListTimeText(*c->recordings.back().firstLocal)));
        }
    }
    child->setWindowTitle(title);
    child->setAccessibleName(title);
    UpdateWindowTitle();
}

void CMainFrame::UpdateWindowTitle() {
    const QMdiSubWindow* current = mdi_->currentSubWindow();
    const QString title = current == nullptr
                              ? AppTitle()
                              : QStringLiteral("%1 - %2").arg(AppTitle(), current->windowTitle());
    if (title != windowTitle())
        setWindowTitle(title);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!closeConfirmed_ && controller_->Busy()) {
        // A command (a download) waits for the meter further down this thread's stack. A box
        // with its own event loop would hold the meter's replies back until it is answered, so
        // the question is asked without one and the command goes on meanwhile.
        event->ignore();
        if (!exitAsked_) {
            exitAsked_ = true;
            const QPointer<CMainFrame> self(this);
            prompter_.AskLater(kAskExit, windowTitle(), [self](bool ok) {
                if (self == nullptr)
                    return;
                self->exitAsked_ = false;
                if (!ok)
                    return;
                self->closeConfirmed_ = true;
                // Still busy: the window goes when the link is free (LinkIdle).
                if (!self->controller_->Busy())
                    self->close();
            });
        }
        return;
    }
    if (!closeConfirmed_ && !prompter_.Message(kAskExit, windowTitle(), Prompter::Icon::Question,
                                               Prompter::Buttons::OkCancel)) {
        event->ignore();
        return;
    }
    if (controller_->Busy()) {
        // A command is waiting for the meter further down this thread's stack: the window goes
        // once it has ended, rather than pulling the link away from under it.
        closeConfirmed_ = true;
        event->ignore();
        return;
    }
    app_.Cx = frameGeometry().width();
    app_.Cy = frameGeometry().height();
    controller_->CloseDevice();
    event->accept();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (sizeApplied_)
        return;
    // The stored size is the outer one. Some platforms know the frame at once; a window manager
    // frames the window only once it is mapped and says how thick the frame is a little later,
    // so the size is applied when the frame is known (or left as it is when none comes).
    sizeApplied_ = true;
    if (ApplyStoredSize())
        return;
    auto* wait = new QTimer(this);
    wait->setInterval(kFrameWaitStepMs);
    connect(wait, &QTimer::timeout, this, [this, wait, tries = 0]() mutable {
        if (ApplyStoredSize() || ++tries >= kFrameWaitSteps) {
            wait->stop();
            wait->deleteLater();
        }
    });
    wait->start();
}

QSize CMainFrame::StoredOuterSize() const {
    const QScreen* shown = screen();
    return StoredWindowSize(app_.Cx, app_.Cy,
                            shown != nullptr ? shown->availableGeometry().size() : QSize());
}

bool CMainFrame::ApplyStoredSize() {
    const int dw = frameGeometry().width() - width();
    const int dh = frameGeometry().height() - height();
    if (dw <= 0 && dh <= 0)
        return false;
    const QSize outer = StoredOuterSize();
    resize(std::max(outer.width() - dw, 1), std::max(outer.height() - dh, 1));
    return true;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << LocalFileOfUrl(url);
    }
    event->acceptProposedAction();
    // The drop ends first, so a message about the file never holds up the program it came from.
    QMetaObject::invokeMethod(
        this, [this, paths] { records_->OpenDropped(paths); }, Qt::QueuedConnection);
}

}  // namespace tessaro
