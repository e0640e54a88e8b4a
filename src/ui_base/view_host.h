#pragma once

#include <cstdint>
#include <ctime>

#include "ui_base/command_ids.h"

namespace tessaro {

struct AppState;
class CTestCtrl;
class CurrentRecording;
class MeterUpdates;
class Prompter;

// The main frame as the views see it: the shared settings, the prompter, the few facts the
// views show, the commands their controls send, and their tab's title. CMainFrame implements
// it; the views' tests implement it with small fakes. What the main frame's own parts need
// besides (the window, the views themselves) is in app/app_frame.h.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The shared settings and the prompter.
    [[nodiscard]] virtual AppState& App() = 0;
    [[nodiscard]] virtual Prompter& GetPrompter() = 0;

    // What the views show: a meter is chosen, the last status query succeeded, a command can
    // run now (the one rule of the menus, the tool bar and the Meter view's buttons), the
    // program's clock, and the current recording (loaded or not, and its record file).
    [[nodiscard]] virtual bool Connected() const = 0;
    [[nodiscard]] virtual bool StatusOk() const = 0;
    [[nodiscard]] virtual bool CanRun(CommandId id) const = 0;
    [[nodiscard]] virtual std::time_t Now() = 0;
    [[nodiscard]] virtual const CurrentRecording& Recording() const = 0;
    // The meter session's device type and test record (its parameter sets and last status).
    [[nodiscard]] virtual std::int32_t DeviceType() const = 0;
    [[nodiscard]] virtual const CTestCtrl& TestCtrl() const = 0;

    // What changed for the Meter view; the view subscribes to it and reads the state here.
    [[nodiscard]] virtual MeterUpdates& Updates() = 0;

    // A command handled at once, as the menus send it.
    virtual void SendCommand(CommandId id) = 0;
    // Auto Refresh or its interval changed: poll at the next tick and show the lamp again.
    virtual void AutoRefreshChanged() = 0;
    // Re-titles the current view's tab ("Meter", "Record", "Record[name]").
    virtual void UpdateViewTitle() = 0;
};

}  // namespace tessaro
