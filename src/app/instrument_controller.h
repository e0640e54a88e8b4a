#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QObject>

#include "widgets/command_ids.h"

namespace tessaro {

class Clock;
class CommandWorkflows;
class DeviceWatcher;
class FrameServices;
class HidLibrary;
class MeterLink;

// Where the meters come from: real ones through hidapi, the in-process simulated meters, or a
// tessaro-meter-sim process over a Unix socket.
struct HidSource {
    enum class Kind { Hardware, Simulated, Socket };
    Kind kind = Kind::Hardware;
    std::string simulate;    // "sound", "light" or "both" for Kind::Simulated
    std::string socketPath;  // for Kind::Socket
};

// The instrument side of the main frame: the HID library, the link, the report protocol, the
// command workflows and their WorkflowUi, timers 1, 2 and 3, the link pane and its lamp, and the
// device watcher. The main frame routes the instrument command ids here and asks it which
// commands are enabled.
class InstrumentController : public QObject {
    Q_OBJECT

public:
    // `clock` drives the timers' arithmetic and the link's waits; tests pass a ManualClock.
    InstrumentController(FrameServices& frame, std::unique_ptr<HidLibrary> library, Clock& clock,
                         QObject* parent = nullptr);
    ~InstrumentController() override;

    // Builds the HID library of a source (null when it cannot be made, e.g. a bad socket path).
    [[nodiscard]] static std::unique_ptr<HidLibrary> MakeLibrary(const HidSource& source);

    // Registers for device notifications and starts timers 1 and 2.
    void Start();
    // Stops the timers and the notifications and closes the device.
    void Stop();

    // Runs an instrument command (Connect, Disconnect, Read/Set Parameters, Set Time, Query
    // Refresh, Stop Recording, Data Download, RecvTestData). False for ids it does not handle.
    bool Handle(CommandId id);
    [[nodiscard]] bool IsEnabled(CommandId id) const;

    // The timers' handlers, public so tests drive them with the manual clock.
    void OnTimer1();
    void OnTimer2();

    void CloseDevice();

    [[nodiscard]] MeterLink& Link();
    [[nodiscard]] CommandWorkflows& Workflows();
    // The simulated meters' library when the source is Kind::Simulated (for the Simulator menu),
    // else null.
    [[nodiscard]] HidLibrary& Library();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessaro
