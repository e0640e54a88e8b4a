#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "meters/meter_source.h"
#include "ui_base/command_ids.h"

class QMenu;

namespace tessaro {

class CDlgWaitInfo;
class Clock;
class CommandWorkflows;
class DeviceWatcher;
class AppFrame;
class RecordFiles;
class HidLibrary;
class HidTransport;
class InstrumentSession;
class LinkPane;
class MeterLink;
class SocketHidTransport;

namespace sim {
class SimHidTransport;
}

// The instrument side of the main frame: the meter session (the link, the report protocol and
// the command workflows) with its WorkflowUi, timers 1 and 3, the device watcher and the link
// pane (LinkPane, timer 2). The main frame routes the instrument command ids here and asks it which
// commands are enabled.
class InstrumentController : public QObject {
    Q_OBJECT

public:
    // Connect's messages.
    static const QString kConnectedOk;  // "Connected to the device: OK"
    static const QString kNotFound;     // "Not found a valid device!"
    // A command while another one waits for the meter.
    static const QString kBusy;

    static constexpr int kPollPeriodMs = 500;    // timer 1
    static constexpr int kDownloadDelayMs = 50;  // timer 3

    // `clock` drives the timers' arithmetic and the link's waits; tests pass a ManualClock.
    // A download's recording goes to `records`.
    InstrumentController(AppFrame& frame, RecordFiles& records, MeterSource meters, Clock& clock,
                         QObject* parent = nullptr);
    ~InstrumentController() override;

    // Opens the meters `choice` names. Real meters and the socket transport are called on a worker
    // thread of their own, so the windows never wait on a meter.
    [[nodiscard]] static MeterSource OpenMeters(const MeterChoice& choice);
    // The meters served over `transport`, called on a worker thread.
    [[nodiscard]] static MeterSource OnWorker(std::unique_ptr<SocketHidTransport> transport);

    // Starts following device arrival and removal, timer 1 and the link pane's timer 2.
    void Start();
    // Stops the timers and the device notifications and closes the device.
    void Stop();

    // Runs an instrument command (Connect, Disconnect, Read/Set Parameters, Set Time, Query
    // Refresh, Stop Recording, Data Download, RecvTestData). False for ids it does not handle.
    bool Handle(CommandId id);
    [[nodiscard]] bool IsEnabled(CommandId id) const;
    // The ids of the instrument commands, in the table's order.
    [[nodiscard]] static std::vector<CommandId> CommandIds();
    // The workflows' rule alone for an instrument command (Read/Set Parameters, Set Time, Query
    // Refresh, Stop Recording, Data Download): the Meter view's buttons stay as they are while a
    // command waits, and a press then is told the meter is busy.
    [[nodiscard]] bool CanRun(CommandId id) const;

    // The timers' handlers, public so tests drive them with the manual clock. Timer 1 polls
    // the status for Auto Refresh, timer 2 (the link pane's) keeps the pane and its lamp
    // current, timer 3 posts RecvTestData once a download has been confirmed.
    void OnTimer1();
    void OnTimer2();
    void OnTimer3();
    // Takes the device watcher's arrivals and removals: the connected meter coming back runs
    // Connect again, its removal closes the device.
    void OnDeviceEvents();
    // Auto Refresh was switched or its interval changed: poll at the next tick of timer 1 and
    // let the lamp follow.
    void AutoRefreshChanged();

    void CloseDevice();

    // Fills the "Simulator" menu of --simulate: unplug, plug in and press the button of each
    // simulated meter. Adds nothing when the meters are not simulated.
    void PopulateSimulatorMenu(QMenu& menu);

    [[nodiscard]] MeterLink& Link();
    // The session: the device type, the test record and the busy state.
    [[nodiscard]] InstrumentSession& Session();
    [[nodiscard]] const InstrumentSession& Session() const;
    [[nodiscard]] CommandWorkflows& Workflows();
    [[nodiscard]] HidLibrary& Library();
    // The simulated meters when the link works on the in-process simulator, else null.
    [[nodiscard]] sim::SimHidTransport* Simulator();

    // The link pane and its lamp.
    [[nodiscard]] LinkPane& Pane();
    // The lamp picture now shown (-1 before the first), the link pane's text, and whether a
    // confirmed download waits for timer 3.
    [[nodiscard]] int StatusIcon() const;
    [[nodiscard]] const QString& StatusText() const;
    [[nodiscard]] bool DownloadTimerActive() const;
    // The download's progress window, hidden until a download runs.
    [[nodiscard]] CDlgWaitInfo* ProgressWindow() const;
    [[nodiscard]] bool TimersRunning() const;
    // A command, a poll, device events or a download are under way (possibly waiting for the
    // meter while the event loop turns).
    [[nodiscard]] bool Busy() const;

signals:
    // The link has become free after being busy.
    void LinkIdle();
    // The link went over to the simulated meters: their menu can be shown.
    void SimulatedMetersStarted();
    // An Auto Refresh poll ended: the status it took is in the test control (`ok`), or the
    // meter did not answer. A poll the meter refused as busy, or one not due, sends nothing.
    void StatusPolled(bool ok);

private:
    class ActiveScope;
    struct Command;
    static const Command kCommands[];
    // The table's entry for `id`, or null when `id` is not an instrument command.
    [[nodiscard]] static const Command* CommandOf(CommandId id);
    // The last busy scope ended: device events that waited are taken up.
    void LinkFree();

    void OnConnect();
    void OnDisconnect();
    // "Try With Simulated Meters": the link goes over to the simulated meters and connects.
    void OnTrySimulatedMeters();
    // Follows arrivals and removals of the meters of the library now in use.
    void StartWatching();
    void OnRecvTestData();
    void OnDataDownload();
    // Command 32799 to the main frame: the Meter view comes to the front.
    void ShowMeterView();
    // The Meter view's buttons follow what the commands' menu items allow.
    void UpdateViewButtons();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaro
