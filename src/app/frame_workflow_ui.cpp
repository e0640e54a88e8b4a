#include "app/frame_workflow_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStatusBar>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "app/app_frame.h"
#include "dialogs/dlg_wait_info.h"
#include "dialogs/set_param_dlg.h"
#include "link/clock.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "ui_base/app_state.h"
#include "ui_base/meter_updates.h"
#include "widgets/prompter.h"

namespace tessaro {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How long a notice stays in the status bar.
constexpr int kNoticeMs = 10000;

// How long a newly shown progress window may take to come up on the screen.
constexpr qint64 kExposeWaitMs = 500;

// Shows `window` and paints it before returning. The download that follows keeps the event loop
// busy, and a window the windowing system has not yet mapped cannot be painted: let it come up
// first, taking no user input meanwhile.
void ShowNow(QWidget& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (window.windowHandle() != nullptr && !window.windowHandle()->isExposed() &&
           waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    window.repaint();
}

}  // namespace

FrameWorkflowUi::FrameWorkflowUi(AppFrame& frame, Clock& clock)
    : frame_(frame), clock_(clock), wait_(new CDlgWaitInfo(frame.MainWindow())) {
    wait_->hide();
}

FrameWorkflowUi::~FrameWorkflowUi() {
    delete wait_.data();
}

void FrameWorkflowUi::Warning(std::string_view text) {
    frame_.Updates().Flush();
    frame_.GetPrompter().Warning(FromUtf8(text));
}

void FrameWorkflowUi::Information(std::string_view text) {
    frame_.Updates().Flush();
    frame_.GetPrompter().Information(FromUtf8(text));
}

bool FrameWorkflowUi::Question(std::string_view text) {
    frame_.Updates().Flush();
    return frame_.GetPrompter().Question(FromUtf8(text));
}

bool FrameWorkflowUi::EditParams(MeterParam& block) {
    frame_.Updates().Flush();
    CSetParamDlg dialog(frame_.DeviceType(), frame_.App().ClockAux, frame_.GetPrompter(),
                        frame_.MainWindow());
    dialog.block = block;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    block = dialog.block;
    return true;
}

void FrameWorkflowUi::FillParamList(ParamList list, const MeterParam* block) {
    // The workflows fill the lists from the test record's sets, which the view reads itself.
    frame_.Updates().PostParamList(list, block != nullptr);
}

void FrameWorkflowUi::UpdateControls() {
    frame_.Updates().Post(MeterUpdates::Controls);
}

void FrameWorkflowUi::StatusNotice(std::string_view text) {
    if (auto* main = qobject_cast<QMainWindow*>(frame_.MainWindow()))
        main->statusBar()->showMessage(FromUtf8(text), kNoticeMs);
}

void FrameWorkflowUi::ProgressBegin(std::size_t total) {
    frame_.Updates().Flush();
    progressShown_ = true;
    QWidget* main = frame_.MainWindow();
    if (CDlgWaitInfo* wait = wait_.data()) {
        wait->CenterOver(main);
        wait->lineCount = 2;
        wait->lines[0] = QString::fromUtf8(CommandWorkflows::kDownloading);
        wait->lines[1].clear();
        wait->Begin(static_cast<std::int32_t>(total));
        ShowNow(*wait);
        wait->position = 0;
        wait->setFocus();
    }
    if (main != nullptr)
        main->setEnabled(false);
}

void FrameWorkflowUi::ProgressStep(std::string_view text, std::size_t position) {
    // The event loop is not running: the window paints the step at once.
    if (CDlgWaitInfo* wait = wait_.data())
        wait->Step(FromUtf8(text), static_cast<std::int32_t>(position));
}

void FrameWorkflowUi::ProgressEnd() {
    progressShown_ = false;
    if (CDlgWaitInfo* wait = wait_.data()) {
        wait->closing = 1;
        // Its closing tick now rather than up to a second later: until then the window holds
        // back the clicks meant for the message box or the Save As dialog that comes next, and
        // keeps the wait cursor over them.
        wait->OnTimer();
    }
    // Enabled before any message box that follows, which would otherwise open over a disabled
    // owner and take no clicks.
    if (QWidget* main = frame_.MainWindow())
        main->setEnabled(true);
}

void FrameWorkflowUi::EndDownload() {
    if (progressShown_)
        ProgressEnd();
    if (QWidget* main = frame_.MainWindow(); main != nullptr && !main->isEnabled())
        main->setEnabled(true);
}

void FrameWorkflowUi::Wait(int milliseconds) {
    if (milliseconds > 0)
        clock_.SleepMs(static_cast<std::uint32_t>(milliseconds));
}

void FrameWorkflowUi::DownloadTruncated(std::size_t claimed, std::size_t kept) {
    frame_.Updates().Flush();
    frame_.GetPrompter().Information(
        QStringLiteral("The meter holds %1 samples; a record file keeps at most %2,\n"
                       "so only the first %2 are downloaded.")
            .arg(claimed)
            .arg(kept));
}

}  // namespace tessaro
