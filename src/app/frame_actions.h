#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "ui_base/command_ids.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;

namespace tessaro {

// The status-bar prompt and the tool tip of a command (its string resource, split at "\n").
struct CommandPrompt {
    QString prompt;
    QString tip;
};
[[nodiscard]] CommandPrompt PromptOf(CommandId id);

// The main frame's commands as actions: the menu bar of menus 127, 309 and 310 (they differ
// only in the File menu), the "Standard" tool bar 128, the recent-file entries and the looks.
// Each action carries its command id and sends it when triggered.
class FrameActions : public QObject {
    Q_OBJECT

public:
    static constexpr int kMenuNoView = 127;
    static constexpr int kMenuMeter = 309;
    static constexpr int kMenuRecord = 310;

    using Sender = std::function<void(CommandId)>;

    // Builds the menus and the tool bar into `window`.
    FrameActions(QMainWindow& window, Sender send);

    [[nodiscard]] QAction* Action(CommandId id) const;
    [[nodiscard]] QToolBar* ToolBar() const { return toolBar_; }
    // The top-level menus in order (File, Communication, View, Help, Simulator).
    [[nodiscard]] QMenu* FileMenu() const { return file_; }
    [[nodiscard]] QMenu* CommunicationMenu() const { return communication_; }
    [[nodiscard]] QMenu* SimulatorMenu() const { return simulator_; }
    [[nodiscard]] std::vector<QAction*> LookActions() const;

    // Shows menu 127, 309 or 310.
    void ShowMenu(int menuId);
    [[nodiscard]] int MenuId() const { return menuId_; }

    // The recent files as entries "&1 path" .. "&8 path" in place of "Recent File".
    void SetRecentFiles(const QStringList& paths);
    [[nodiscard]] std::vector<QAction*> RecentEntries() const;

private:
    QAction* Make(CommandId id, const QString& text);
    void BuildMenus(QMainWindow& window);
    void BuildToolBar(QMainWindow& window);

    Sender send_;
    std::map<int, QAction*> actions_;
    QMenu* file_ = nullptr;
    QMenu* communication_ = nullptr;
    QMenu* simulator_ = nullptr;
    static constexpr int kRecentEntries = 8;

    QAction* afterRecordItems_ = nullptr;  // the separator after the Record view's items
    QAction* recentPlaceholder_ = nullptr;
    QAction* recentEnd_ = nullptr;
    std::vector<QAction*> recent_;
    QActionGroup* looks_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    int menuId_ = kMenuNoView;
};

}  // namespace tessaro
