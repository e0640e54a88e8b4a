#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "ui_base/command_ids.h"

class QMdiArea;
class QWidget;

namespace tessaro {

class ArchiveActions;
class CChildFrame;
class CurrentRecording;
class FrameActions;
class Prompter;
class RecordFiles;
struct AppState;

// The archive in the main window: the Archive view's tab (View > Archive View; closing the tab
// hides it), File > Add To Archive, Archive > Import Folder and Settings, every download kept
// before its Save As (through RecordFiles), and the recordings the view opens.
class ArchiveTab final : public QObject {
    Q_OBJECT

public:
    // Opens several recordings at once (a survey's campaign).
    using OpenSeveral = std::function<void(const QList<qint64>& ids)>;

    // `tabsChanged` runs after the tab came or went, `hidden` once it left the tab row.
    ArchiveTab(QWidget& window, QMdiArea& area, Prompter& prompter, AppState& app,
               RecordFiles& records, std::function<void()> tabsChanged,
               std::function<void()> hidden);
    ~ArchiveTab() override;

    // Runs an archive command; false for any other command.
    bool Run(CommandId id);
    // Enables the archive's commands: Add To Archive while a recording with its file is shown.
    void UpdateStates(FrameActions& actions, const CurrentRecording& recording) const;

    // Opens recordings of the archive: one into the Record view, several through the handler
    // set here (with none, the user is asked to choose one).
    void Open(const QList<qint64>& ids);
    void SetOpenSeveral(OpenSeveral open) { openSeveral_ = std::move(open); }

    [[nodiscard]] ArchiveActions& Actions() { return *actions_; }
    // The tab, or null before View > Archive View.
    [[nodiscard]] CChildFrame* Child() const { return child_; }

signals:
    // What became of a download, an import or an add, for the status bar.
    void StatusText(const QString& text);

private:
    void Show();
    void Hide();
    void AddShown();

    QWidget& window_;
    QMdiArea& area_;
    Prompter& prompter_;
    AppState& app_;
    RecordFiles& records_;
    std::function<void()> tabsChanged_;
    std::function<void()> hidden_;
    std::unique_ptr<ArchiveActions> actions_;
    CChildFrame* child_ = nullptr;
    OpenSeveral openSeveral_;
};

}  // namespace tessaro
