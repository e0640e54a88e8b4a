#pragma once

#include <string>

#include "widgets/command_ids.h"

namespace tessaro {

struct AppState;
class CommandWorkflows;
class MeterLink;
class Prompter;

// What the views and dialogs need from the main frame, so they sit below it: the shared state,
// the prompter, and commands sent the way the resources send them. CMainFrame implements it;
// view tests implement it with a small fake.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    [[nodiscard]] virtual AppState& App() = 0;
    [[nodiscard]] virtual Prompter& GetPrompter() = 0;
    // The link (Connected, DeviceType of the selection) and the workflow state (StatusOk,
    // PollAllowed, LastPollTick, the current recording and RecordLoaded).
    [[nodiscard]] virtual MeterLink& Link() = 0;
    [[nodiscard]] virtual CommandWorkflows& Workflows() = 0;
    // The record file of the current recording (Part of the main frame's record state).
    [[nodiscard]] virtual std::string RecordFilePath() const = 0;

    // A command handled at once (SendMessage) or from the event loop (PostMessage).
    virtual void SendCommand(CommandId id) = 0;
    virtual void PostCommand(CommandId id) = 0;

    // Auto Refresh or its interval changed: poll at the next tick and show the lamp again.
    virtual void AutoRefreshChanged() = 0;
    // Re-titles the current view's tab ("Meter", "Record", "Record[name]").
    virtual void UpdateViewTitle() = 0;
};

}  // namespace tessaro
