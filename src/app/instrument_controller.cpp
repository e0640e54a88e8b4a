#include "app/instrument_controller.h"

#include <array>
#include <functional>
#include <optional>

#include <QMenu>
#include <QMetaObject>
#include <QPixmap>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/app_frame.h"
#include "app/event_loop_waiter.h"
#include "app/frame_workflow_ui.h"
#include "app/link_pane.h"
#include "app/record_files.h"
#include "app/simulator_menu.h"
#include "dialogs/select_device_dlg.h"
#include "link/clock.h"
#include "link/device_watcher.h"
#include "link/hid_library.h"
#include "link/meter_link.h"
#include "link/socket_hid_transport.h"
#include "protocol/command_workflows.h"
#include "protocol/instrument_session.h"
#include "protocol/meter_protocol.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "widgets/prompter.h"

namespace tessaro {

const QString InstrumentController::kConnectedOk = QStringLiteral("Connected to the device: OK");
const QString InstrumentController::kNotFound = QStringLiteral("Not found a valid device!");
const QString InstrumentController::kBusy =
    QStringLiteral("The meter is busy with another command,\nplease try again when it has ended.");

struct InstrumentController::Impl {
    Impl(AppFrame& services, RecordFiles& files, MeterSource meters, Clock& ticks)
        : frame(services),
          records(files),
          clock(ticks),
          source(std::move(meters)),
          ui(services, ticks),
          session(source.Library(), ticks, ui),
          pane(services, session, ticks),
          watcher(source.MakeWatcher()) {}

    AppFrame& frame;
    RecordFiles& records;
    Clock& clock;
    MeterSource source;
    FrameWorkflowUi ui;
    InstrumentSession session;
    MeterLink& link = session.Link();
    MeterProtocol& protocol = session.Protocol();
    CommandWorkflows& workflows = session.Workflows();
    SessionBusy& busy = session.Busy();
    LinkPane pane;
    std::unique_ptr<DeviceWatcher> watcher;

    QTimer timer1;
    QTimer timer3;
    QTimer watchTimer;
    std::unique_ptr<QSocketNotifier> notifier;

    // Commands, polls and device events hold the link in the session's busy state. The event
    // loop turns while they wait for the meter, so another could start meanwhile: each waits for
    // the link to be free instead.
    // Device events that came while the link was busy, to be taken once it is free.
    bool eventsWaiting = false;
    // A command the user gave while the Auto Refresh poll held the link, to run once it has
    // ended (no poll starts before it).
    std::optional<CommandId> commandWaiting;
};

// Marks the link busy for a scope; when the last scope ends, what waited is taken up.
class InstrumentController::ActiveScope {
public:
    explicit ActiveScope(InstrumentController& controller) : controller_(controller) {
        controller_.impl_->busy.Hold();
    }
    ~ActiveScope() {
        if (controller_.impl_->busy.Release())
            controller_.LinkFree();
    }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    InstrumentController& controller_;
};

InstrumentController::InstrumentController(AppFrame& frame, RecordFiles& records,
                                           MeterSource meters, Clock& clock, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>(frame, records, std::move(meters), clock)) {
    Impl& d = *impl_;
    d.workflows.SetClockAux(frame.App().ClockAux);
    d.protocol.RefreshDisp = [&frame] { frame.Updates().Post(MeterUpdates::Display); };
    d.timer1.setInterval(kPollPeriodMs);
    d.timer3.setInterval(kDownloadDelayMs);
    d.timer3.setSingleShot(true);
    connect(&d.timer1, &QTimer::timeout, this, &InstrumentController::OnTimer1);
    connect(&d.timer3, &QTimer::timeout, this, &InstrumentController::OnTimer3);
    connect(&d.watchTimer, &QTimer::timeout, this, &InstrumentController::OnDeviceEvents);
}

InstrumentController::~InstrumentController() {
    Stop();
}

MeterSource InstrumentController::OpenMeters(const MeterChoice& choice) {
    return MeterSource::Open(choice, std::make_unique<EventLoopWaiter>());
}

MeterSource InstrumentController::OnWorker(std::unique_ptr<SocketHidTransport> transport) {
    return MeterSource::OverSocket(std::move(transport), std::make_unique<EventLoopWaiter>());
}

bool InstrumentController::Busy() const {
    return impl_->busy.Busy();
}

void InstrumentController::LinkFree() {
    Impl& d = *impl_;
    if (d.notifier)
        d.notifier->setEnabled(true);
    if (d.commandWaiting) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto id = impl_->commandWaiting;
                impl_->commandWaiting.reset();
                if (id)
                    Handle(*id);
            },
            Qt::QueuedConnection);
    }
    if (d.eventsWaiting) {
        d.eventsWaiting = false;
        QMetaObject::invokeMethod(this, &InstrumentController::OnDeviceEvents,
                                  Qt::QueuedConnection);
    }
    emit LinkIdle();
}

void InstrumentController::Start() {
    Impl& d = *impl_;
    if (d.watcher) {
        StartWatching();
        // A listing watcher takes in what is attached now, so it does not count as arrivals.
        OnDeviceEvents();
    }
    d.timer1.start();
    d.pane.Start();
    d.pane.UpdateText();
}

void InstrumentController::Stop() {
    Impl& d = *impl_;
    d.timer1.stop();
    d.pane.Stop();
    d.timer3.stop();
    d.watchTimer.stop();
    d.notifier.reset();
    d.link.CloseDevice();
}

// The instrument commands, once: the id, what runs it, and when it may run besides the link
// being free. The menus, the tool bar and the Meter view's buttons all follow this table.
struct InstrumentController::Command {
    enum class Rule {
        Disconnected,    // no meter chosen (Connect)
        Connected,       // a meter chosen (Disconnect)
        Always,          // the transfer of a confirmed download
        NotSimulated,    // until the link works on the simulated meters
        WorkflowsAllow,  // the workflows' rule for `workflow`
    };
    CommandId id;
    void (*run)(InstrumentController& controller);
    Rule rule;
    InstrumentCommand workflow = InstrumentCommand::Refresh;  // for WorkflowsAllow only
};

// The workflows tell the user what happened; what they return is not needed here, as the state
// they leave (Connected, StatusOk, DownloadPending) is what the frame shows.
const InstrumentController::Command InstrumentController::kCommands[] = {
    {CommandId::Connect, [](InstrumentController& c) { c.OnConnect(); },
     Command::Rule::Disconnected},
    {CommandId::Disconnect, [](InstrumentController& c) { c.OnDisconnect(); },
     Command::Rule::Connected},
    {CommandId::ReadParams, [](InstrumentController& c) { (void)c.Workflows().OnReadParams(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::ReadParams},
    {CommandId::SetParams, [](InstrumentController& c) { (void)c.Workflows().OnSetParams(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::SetParams},
    {CommandId::SetTime, [](InstrumentController& c) { (void)c.Workflows().OnSetTime(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::SetTime},
    {CommandId::DataDownload, [](InstrumentController& c) { c.OnDataDownload(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::DataDownload},
    {CommandId::QueryRefresh, [](InstrumentController& c) { (void)c.Workflows().OnRefreshQuery(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::Refresh},
    {CommandId::StopRecording,
     [](InstrumentController& c) { (void)c.Workflows().OnStopRecording(); },
     Command::Rule::WorkflowsAllow, InstrumentCommand::StopRecording},
    {CommandId::TrySimulatedMeters, [](InstrumentController& c) { c.OnTrySimulatedMeters(); },
     Command::Rule::NotSimulated},
    {CommandId::RecvTestData, [](InstrumentController& c) { c.OnRecvTestData(); },
     Command::Rule::Always},
};

const InstrumentController::Command* InstrumentController::CommandOf(CommandId id) {
    for (const Command& command : kCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

std::vector<CommandId> InstrumentController::CommandIds() {
    std::vector<CommandId> ids;
    for (const Command& command : kCommands)
        ids.push_back(command.id);
    return ids;
}

bool InstrumentController::Handle(CommandId id) {
    Impl& d = *impl_;
    const Command* command = CommandOf(id);
    if (command == nullptr)
        return false;
    if (d.busy.Downloading())
        return true;  // the meter is busy with the download; the window takes no commands
    if (d.busy.OnlyPolling() && !d.commandWaiting) {
        // Only the Auto Refresh poll, which the user does not see, holds the link: the command
        // runs once it has ended rather than being refused. (The poll waits in an event loop
        // below this call, so the command cannot wait here.)
        d.commandWaiting = id;
        return true;
    }
    if (d.busy.Held()) {
        // Another command waits for the meter; the link takes one at a time.
        d.frame.Updates().Flush();
        d.frame.GetPrompter().Warning(kBusy);
        return true;
    }
    const ActiveScope active(*this);
    const MeterUpdates::Batch redraw(d.frame.Updates());
    d.workflows.SetClockAux(d.frame.App().ClockAux);
    command->run(*this);
    d.pane.UpdateText();
    UpdateViewButtons();
    return true;
}

bool InstrumentController::IsEnabled(CommandId id) const {
    const Impl& d = *impl_;
    const Command* command = CommandOf(id);
    if (command == nullptr || Busy())
        return false;
    switch (command->rule) {
        case Command::Rule::Disconnected:
            return d.link.Connected() == 0;
        case Command::Rule::Connected:
            return d.link.Connected() != 0;
        case Command::Rule::Always:
            return true;
        case Command::Rule::NotSimulated:
            return !d.source.Simulated();
        case Command::Rule::WorkflowsAllow:
            return d.workflows.CanRun(command->workflow);
    }
    return false;
}

bool InstrumentController::CanRun(CommandId id) const {
    const Command* command = CommandOf(id);
    return command != nullptr && command->rule == Command::Rule::WorkflowsAllow &&
           impl_->workflows.CanRun(command->workflow);
}

void InstrumentController::OnConnect() {
    Impl& d = *impl_;
    QWidget* owner = d.frame.MainWindow();
    const bool connected = d.link.ConnectDevice([owner](const std::vector<std::u16string>& names) {
        QStringList list;
        for (const std::u16string& name : names)
            list << QString::fromStdU16String(name);
        return CSelectDialog::Choose(list, owner);
    });
    if (connected)
        (void)d.workflows.OnReadParams();
    d.frame.Updates().Post(MeterUpdates::Controls);
    d.pane.UpdateText();
    // The view is brought up to date before the message box opens over it.
    d.frame.Updates().Flush();
    if (connected) {
        ShowMeterView();
        d.frame.GetPrompter().Information(kConnectedOk);
    } else {
        // The message as it always was, and below it why, where the transport can tell.
        const std::string why =
            d.source.Library().Transport().WhyNoMeters({kMeterVendorId, kMeterProductId});
        d.frame.GetPrompter().Warning(why.empty() ? kNotFound
                                                  : kNotFound + QStringLiteral("\n\n") +
                                                        QString::fromStdString(why));
    }
}

void InstrumentController::OnTrySimulatedMeters() {
    Impl& d = *impl_;
    if (Simulator() != nullptr)
        return;
    OnDisconnect();
    // The watcher of the meters left behind goes with them.
    d.watchTimer.stop();
    d.notifier.reset();
    d.watcher.reset();
    d.source.UseSimulatedMeters();
    d.watcher = d.source.MakeWatcher();
    StartWatching();
    emit SimulatedMetersStarted();
    OnConnect();
}

void InstrumentController::StartWatching() {
    Impl& d = *impl_;
    if (!d.watcher)
        return;
    if (const int fd = d.watcher->FileDescriptor(); fd != -1) {
        d.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(d.notifier.get(), &QSocketNotifier::activated, this,
                &InstrumentController::OnDeviceEvents);
    } else {
        d.watchTimer.start(d.watcher->PollIntervalMs());
    }
}

void InstrumentController::OnDisconnect() {
    Impl& d = *impl_;
    d.link.Disconnect();
    d.workflows.ClearStatusOk();
    d.frame.Updates().Post(MeterUpdates::Controls | MeterUpdates::Repaint);
}

void InstrumentController::ShowMeterView() {
    // The frame answers the views' commands; the Meter view's own (32799) brings it forward.
    impl_->frame.SendCommand(CommandId::MeterView);
}

void InstrumentController::OnDataDownload() {
    Impl& d = *impl_;
    (void)d.workflows.OnDownload();
    // The transfer starts from the event loop, once the question has closed.
    if (d.workflows.DownloadPending())
        d.timer3.start();
}

void InstrumentController::OnRecvTestData() {
    Impl& d = *impl_;
    // Whatever happens inside, the window comes back usable and polling resumes.
    struct WayOut {
        Impl& d;
        ~WayOut() { d.ui.EndDownload(); }
    } wayOut{d};
    const SessionBusy::During downloading(d.busy, SessionBusy::Activity::Download);
    Download download = d.workflows.OnRecvTestData();
    // Back up once: the window saves, adopts and shows the recording as it does a record file.
    const std::optional<RecordingId> recording = CommandWorkflows::RecordingOf(download);
    if (!recording)
        return;
    const MeterParam recordParam = download.recordParam;
    const RecordFiles::Taken taken = d.records.TakeDownload(std::move(download));
    if (taken == RecordFiles::Taken::NotSaved)
        return;
    if (taken == RecordFiles::Taken::Shown) {
        // Shown beside the meter's parameter set 2.
        d.session.TestCtrl().RecordParam = recordParam;
        d.frame.Updates().PostParamList(ParamList::RecordParam, true);
    }
    // Saved: new parameters no longer ask about these samples (a failure only means they will).
    (void)d.workflows.RecordingKept(*recording);
}

void InstrumentController::OnTimer1() {
    Impl& d = *impl_;
    if (d.link.Connected() == 0 || d.busy.Held() || d.commandWaiting)
        return;
    const ActiveScope active(*this);
    const MeterUpdates::Batch redraw(d.frame.Updates());
    const SessionBusy::During polling(d.busy, SessionBusy::Activity::Poll);
    const AppState& app = d.frame.App();
    const CommandResult polled =
        d.workflows.OnPollTimer(app.EnAutoReadParam != 0, app.ReadParamInterval);
    d.pane.UpdateText();
    UpdateViewButtons();
    if (polled.Done() || polled.outcome == CommandOutcome::StatusFailed)
        Q_EMIT StatusPolled(polled.Done());
}

void InstrumentController::OnTimer2() {
    impl_->pane.OnTimer();
}

void InstrumentController::OnTimer3() {
    Impl& d = *impl_;
    d.timer3.stop();
    // One shot: a download confirmed and then disconnected is dropped by RecvTestData itself
    // rather than started whenever a meter is connected again.
    if (d.workflows.DownloadPending()) {
        QMetaObject::invokeMethod(
            this, [this] { Handle(CommandId::RecvTestData); }, Qt::QueuedConnection);
    }
}

void InstrumentController::OnDeviceEvents() {
    Impl& d = *impl_;
    if (!d.watcher)
        return;
    // While the link is busy (a download, a command waiting for the meter) the events wait:
    // the download sees a removal as a failed packet, and an arrival is taken up afterwards.
    if (d.busy.Busy()) {
        d.eventsWaiting = true;
        if (d.notifier)
            d.notifier->setEnabled(false);  // it would fire again and again until read
        return;
    }
    const ActiveScope active(*this);
    const MeterUpdates::Batch redraw(d.frame.Updates());
    for (const DeviceEvent& event : d.watcher->Poll()) {
        switch (d.link.OnDeviceChange(event)) {
            case DeviceChangeAction::Reconnect:
                OnConnect();
                break;
            case DeviceChangeAction::MaybeReturned:
                // Back under a new path: the same model and serial number make it ours.
                if (d.protocol.ConfirmReturnAt(event.path))
                    OnConnect();
                break;
            case DeviceChangeAction::Closed:
            case DeviceChangeAction::None:
                break;
        }
    }
    d.pane.UpdateText();
    UpdateViewButtons();
}

void InstrumentController::UpdateViewButtons() {
    impl_->frame.Updates().Post(MeterUpdates::Buttons);
}

void InstrumentController::AutoRefreshChanged() {
    impl_->workflows.ForceNextPoll();
    impl_->pane.UpdateLamp();
}

void InstrumentController::CloseDevice() {
    impl_->link.CloseDevice();
}

void InstrumentController::PopulateSimulatorMenu(QMenu& menu) {
    if (sim::SimHidTransport* meters = Simulator())
        FillSimulatorMenu(menu, *meters);
}

MeterLink& InstrumentController::Link() {
    return impl_->link;
}

InstrumentSession& InstrumentController::Session() {
    return impl_->session;
}

const InstrumentSession& InstrumentController::Session() const {
    return impl_->session;
}

CommandWorkflows& InstrumentController::Workflows() {
    return impl_->workflows;
}

HidLibrary& InstrumentController::Library() {
    return impl_->source.Library();
}

sim::SimHidTransport* InstrumentController::Simulator() {
    return impl_->source.Simulator();
}

LinkPane& InstrumentController::Pane() {
    return impl_->pane;
}

int InstrumentController::StatusIcon() const {
    return impl_->pane.Lamp();
}

const QString& InstrumentController::StatusText() const {
    return impl_->pane.Text();
}

CDlgWaitInfo* InstrumentController::ProgressWindow() const {
    return impl_->ui.ProgressWindow();
}

bool InstrumentController::DownloadTimerActive() const {
    return impl_->timer3.isActive();
}

bool InstrumentController::TimersRunning() const {
    return impl_->timer1.isActive() && impl_->pane.Running();
}

}  // namespace tessaro
