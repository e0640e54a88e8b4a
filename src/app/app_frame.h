#pragma once

#include "ui_base/view_host.h"

class QPixmap;
class QString;
class QWidget;

namespace tessaro {

class CDataView;

// The main frame as its own parts see it (the instrument controller, the workflows' window
// side, the record files): what a view sees, and besides the main window, the Record view and
// bringing it forward, and the link pane. The Meter view is reached only through Updates().
// CMainFrame implements it; the instrument tests' fake frame implements it around plain widgets.
class AppFrame : public ViewHost {
public:
    [[nodiscard]] virtual QWidget* MainWindow() = 0;

    // The Record view, or null while it does not exist.
    [[nodiscard]] virtual CDataView* RecordView() = 0;
    // Command 32800: switches to (or creates) the Record view; true when it exists afterwards.
    [[nodiscard]] virtual bool ShowRecordView() = 0;
    // The status bar's link pane: its text and its lamp picture (null: none).
    virtual void SetLinkPaneText(const QString& text) = 0;
    virtual void SetLinkPaneLamp(const QPixmap& lamp) = 0;
};

}  // namespace tessaro
