#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QPointer>

#include "dialogs/dlg_wait_info.h"
#include "protocol/workflow_ui.h"

namespace tessaro {

class Clock;
class AppFrame;

// The command workflows' way to the user in the windows: message boxes through the Prompter,
// the Set Parameters dialog, the Meter view's lists and controls and the progress window.
class FrameWorkflowUi final : public WorkflowUi {
public:
    // Makes the progress window over the main window.
    FrameWorkflowUi(AppFrame& frame, Clock& clock);
    ~FrameWorkflowUi() override;

    void Warning(std::string_view text) override;
    void Information(std::string_view text) override;
    [[nodiscard]] bool Question(std::string_view text) override;
    [[nodiscard]] bool EditParams(MeterParam& block) override;
    void FillParamList(ParamList list, const MeterParam* block) override;
    void UpdateControls() override;
    // In the main window's status bar, for a while.
    void StatusNotice(std::string_view text) override;

    // The progress window (the application's WaitDialog) over a disabled main window.
    void ProgressBegin(std::size_t total) override;
    void ProgressStep(std::string_view text, std::size_t position) override;
    void ProgressEnd() override;
    // The download blocks the event loop on purpose, as the progress window paints itself.
    void Wait(int milliseconds) override;
    void DownloadTruncated(std::size_t claimed, std::size_t kept) override;

    // Ends a progress window the workflow left open and enables the main window: the way out
    // of a download whatever happened inside it.
    void EndDownload();
    [[nodiscard]] bool ProgressShown() const { return progressShown_; }
    // The progress window, hidden until a download runs (null once the main window took it).
    [[nodiscard]] CDlgWaitInfo* ProgressWindow() const { return wait_; }

private:
    AppFrame& frame_;
    QPointer<CDlgWaitInfo> wait_;
    Clock& clock_;
    bool progressShown_ = false;
};

}  // namespace tessaro
