#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "ui_base/command_ids.h"

class QPixmap;
class QString;
class QWidget;

namespace tessaro {

struct AppState;
class CDataView;
class CVireoView;
class CurrentRecording;
class MeterParam;
class Prompter;

// The main frame as the parts below it see it: the views and dialogs, and the instrument side
// (InstrumentController). It answers the few facts the views show, carries commands the way the
// resources send them, and takes a downloaded recording. CMainFrame implements it; tests
// implement it with small fakes.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The main window, the shared state and the prompter.
    [[nodiscard]] virtual QWidget* MainWindow() = 0;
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

    // A command handled at once (SendMessage) or from the event loop (PostMessage).
    virtual void SendCommand(CommandId id) = 0;
    virtual void PostCommand(CommandId id) = 0;
    // Auto Refresh or its interval changed: poll at the next tick and show the lamp again.
    virtual void AutoRefreshChanged() = 0;

    // The views, or null while they do not exist.
    [[nodiscard]] virtual CVireoView* MeterView() = 0;
    [[nodiscard]] virtual CDataView* RecordView() = 0;
    // Command 32800: switches to (or creates) the Record view; true when it exists afterwards.
    [[nodiscard]] virtual bool ShowRecordView() = 0;
    // Re-titles the current view's tab ("Meter", "Record", "Record[name]").
    virtual void UpdateViewTitle() = 0;
    // The status bar's link pane: its text and its lamp picture (null: none).
    virtual void SetLinkPaneText(const QString& text) = 0;
    virtual void SetLinkPaneLamp(const QPixmap& lamp) = 0;

    // A download's recording (`fileBytes` laid out as a record file of `deviceType`, with the
    // meter's parameter set 2): offered for saving, then made current and shown. True when it
    // was saved.
    [[nodiscard]] virtual bool TakeDownload(std::int32_t deviceType,
                                            std::vector<std::uint8_t>& fileBytes,
                                            const MeterParam& recordParam) = 0;
};

}  // namespace tessaro
