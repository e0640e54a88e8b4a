#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class QPixmap;
class QWidget;

namespace tessaro {

struct AppState;
class CDataView;
class CVireoView;
class Prompter;

// What the instrument side of the main frame needs from the window side: the main window, the
// shared state, the prompter, the views, the record-file Save As flow and the link pane.
// CMainFrame implements it; tests of the instrument side use a small fake.
class FrameServices {
public:
    virtual ~FrameServices() = default;

    [[nodiscard]] virtual QWidget* MainWindow() = 0;
    [[nodiscard]] virtual AppState& App() = 0;
    [[nodiscard]] virtual Prompter& GetPrompter() = 0;
    // The views, or null while they do not exist.
    [[nodiscard]] virtual CVireoView* MeterView() = 0;
    [[nodiscard]] virtual CDataView* RecordView() = 0;
    // Command 32800: switches to (or creates) the Record view; true when it exists afterwards.
    [[nodiscard]] virtual bool ShowRecordView() = 0;
    // The record files' Save As flow: proposes a name, writes `buffer` (laid out as a record
    // file of `deviceType`) and sets RecordFilePath and DatRecFile. True when saved.
    [[nodiscard]] virtual bool SaveRecordAs(std::vector<std::uint8_t>& buffer,
                                            std::int32_t deviceType) = 0;
    // The status bar's link pane: its text and its lamp picture (null: none).
    virtual void SetLinkPaneText(const QString& text) = 0;
    virtual void SetLinkPaneLamp(const QPixmap& lamp) = 0;
    // Re-titles the current view's tab.
    virtual void UpdateViewTitle() = 0;
};

}  // namespace tessaro
