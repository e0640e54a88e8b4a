/*
 * Creates the main frame's commands as QActions, places them in the menu bar and the tool bar, and
 * reports their triggers as command ids through one callback. The build order matters: BuildMenus
 * makes the actions and files them in actions_ under their ids, and BuildToolBar and ShowMenu then
 * look them up there. After the build this class changes only the File menu: ShowMenu takes the
 * record items out or puts them back, and SetRecentFiles replaces the recent entries, both
 * inserting before separators kept from the build. The recent entries stay outside actions_, in a
 * list of their own.
 */
#include "app/frame_actions.h"

#include <algorithm>
#include <array>

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFontMetrics>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace tessaro {

namespace {

struct PromptRow {
    CommandId id;
    const char* text;  // prompt "\n" tip
};

// The string resources of the commands. Those of the instrument, file and export commands are
// the program's own; the others follow the framework's usual wording.
constexpr PromptRow kPrompts[] = {
    {CommandId::Connect, "Connect to the instrument\nConnect"},
    {CommandId::Disconnect, "Disconnect to the instrument\nDisconnect"},
    {CommandId::FileOpen, "Open a data record file\nOpen"},
    {CommandId::Export, "Export to Excel or Text file\nExport"},
    {CommandId::DataDownload, "Download test data from from the instrument\nDownload Data"},
    {CommandId::SetParams, "Set the parameters to the instrument\nSet Parameters"},
    {CommandId::SetTime, "Set current computer time to the instrument\nSet Time"},
    {CommandId::QueryRefresh,
     "Query information from the instrument and refresh the display\nQuery Refresh"},
    {CommandId::ReadParams,
     "Read Parameters from the instrument, and reafresh the list\n"
     "Read Parameters"},
    {CommandId::CopyTrend, "Copy the trend chart to the clipboard as a picture\nCopy Trend"},
    {CommandId::SaveTrendAs,
     "Save the trend of the records browsed as a PNG, SVG or PDF file\nSave Trend As"},
    {CommandId::FilePrint,
     "Print a report of the records browsed, plain or as a survey report\nPrint"},
    {CommandId::SaveReportAs,
     "Save a report of the records browsed, plain or as a survey report, as a PDF file\n"
     "Save Report As"},
    {CommandId::TrySimulatedMeters,
     "Try the program with simulated meters instead of real ones\nTry With Simulated Meters"},
    {CommandId::MeterView, "Show the Meter view\nMeter View"},
    {CommandId::RecordView, "Show the Record view\nRecord View"},
    {CommandId::ArchiveView, "Show the recordings of the archive\nArchive View"},
    {CommandId::AddToArchive, "Add the record file shown to the archive\nAdd To Archive"},
    {CommandId::ArchiveImportFolder,
     "Add every record file of a folder to the archive\nImport Folder"},
    {CommandId::ArchiveSettings,
     "Choose the archive and whether every download goes into it\nArchive Settings"},
    {CommandId::Help, "Open the help document\nHelp"},
    {CommandId::AppAbout, "Display program information, version number and copyright\nAbout"},
    {CommandId::AppExit, "Quit the application\nExit"},
    {CommandId::ViewToolBar, "Show or hide the toolbar\nToggle ToolBar"},
    {CommandId::ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
};

// Pictures of the tool bar buttons (16 x 16, drawn by tools/icon_art).
QIcon ToolIcon(const char* name) {
    return QIcon(QStringLiteral(":/app/toolbar/%1.png").arg(QLatin1String(name)));
}

// A caption without its mnemonic marks, as screen readers say it.
QString Spoken(QString text) {
    // A doubled mark stands for a real ampersand, so it is parked as \x01 while the single marks
    // go: "R&&D &Log" becomes "R\x01D Log" and then "R&D Log".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

}  // namespace

// Splits a row's text at its first line break: Connect gives the prompt "Connect to the
// instrument" and the tip "Connect". An id with no row gets two empty strings, except the
// recent-file range, which shares one prompt.
CommandPrompt PromptOf(CommandId id) {
    for (const PromptRow& row : kPrompts) {
        if (row.id == id) {
            const QString text = QString::fromLatin1(row.text);
            const qsizetype split = text.indexOf(QLatin1Char('\n'));
            return {text.left(split), text.mid(split + 1)};
        }
    }
    if (ToInt(id) >= ToInt(CommandId::RecentFileFirst) &&
        ToInt(id) <= ToInt(CommandId::RecentFileLast))
        return {QStringLiteral("Open this record file"), QString()};
    return {};
}

FrameActions::FrameActions(QMainWindow& window, Sender send)
    : QObject(&window), send_(std::move(send)) {
    // The menus come first, because BuildToolBar and ShowMenu use actions that BuildMenus makes.
    // ShowMenu then finds the record items already in place and only stores the menu id.
    BuildMenus(window);
    BuildToolBar(window);
    ShowMenu(kMenuNoView);
}

// Makes a command's action, owned by this object, and registers it so that Action finds it. Make
// each id only once: a second call would replace the map entry while the first action stayed
// connected to send_.
QAction* FrameActions::Make(CommandId id, const QString& text) {
    auto* action = new QAction(text, this);
    action->setData(ToInt(id));
    const CommandPrompt prompt = PromptOf(id);
    action->setStatusTip(prompt.prompt);
    // The looks have no prompt row, so their tip falls back to the caption.
    action->setToolTip(prompt.tip.isEmpty() ? Spoken(text) : prompt.tip);
    connect(action, &QAction::triggered, this, [this, id] { send_(id); });
    actions_[ToInt(id)] = action;
    return action;
}

// Gives null for an id that Make has not registered, the recent-file ids among them. The build
// code uses the result without a null test, so there the Make of an id must come before its Action
// call.
QAction* FrameActions::Action(CommandId id) const {
    const auto found = actions_.find(ToInt(id));
    return found == actions_.end() ? nullptr : found->second;
}

void FrameActions::BuildMenus(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    bar->setAccessibleName(QStringLiteral("Menu Bar"));

    file_ = bar->addMenu(QStringLiteral("&File"));
    QAction* open = Make(CommandId::FileOpen, QStringLiteral("&Open..."));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open->setIcon(ToolIcon("open"));
    file_->addAction(open);
    file_->addAction(Make(CommandId::AddToArchive, QStringLiteral("Add To &Archive")));
    file_->addAction(Make(CommandId::Export, QStringLiteral("&Export...")));
    Action(CommandId::Export)->setIcon(ToolIcon("export"));
    Action(CommandId::Export)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    file_->addAction(Make(CommandId::CopyTrend, QStringLiteral("&Copy Trend To Clipboard")));
    Action(CommandId::CopyTrend)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    file_->addAction(Make(CommandId::SaveTrendAs, QStringLiteral("Save &Trend As...")));
    file_->addAction(Make(CommandId::FilePrint, QStringLiteral("&Print...")));
    Action(CommandId::FilePrint)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file_->addAction(Make(CommandId::SaveReportAs, QStringLiteral("Save &Report As...")));
    // Anchor for ShowMenu, which puts the five record items back in front of this separator.
    afterRecordItems_ = file_->addSeparator();
    recentPlaceholder_ = file_->addAction(QStringLiteral("Recent File"));
    recentPlaceholder_->setEnabled(false);
    recentPlaceholder_->setData(ToInt(CommandId::RecentFileFirst));
    // The entries go in before this separator while there are any (SetRecentFiles).
    recentEnd_ = file_->addSeparator();
    file_->addAction(Make(CommandId::AppExit, QStringLiteral("E&xit")));
    Action(CommandId::AppExit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* comm = bar->addMenu(QStringLiteral("&Communication"));
    communication_ = comm;
    comm->addAction(Make(CommandId::Connect, QStringLiteral("&Connect")));
    comm->addAction(Make(CommandId::Disconnect, QStringLiteral("&Disconnect")));
    comm->addSeparator();
    comm->addAction(Make(CommandId::ReadParams, QStringLiteral("&Read Parameters")));
    comm->addAction(Make(CommandId::SetParams, QStringLiteral("&Set Parameters")));
    comm->addAction(Make(CommandId::SetTime, QStringLiteral("Set &Time")));
    comm->addSeparator();
    comm->addAction(Make(CommandId::DataDownload, QStringLiteral("&Data Download")));
    comm->addSeparator();
    comm->addAction(
        Make(CommandId::TrySimulatedMeters, QStringLiteral("Try With Simulated &Meters")));
    Action(CommandId::Connect)->setIcon(ToolIcon("connect"));
    Action(CommandId::Disconnect)->setIcon(ToolIcon("disconnect"));
    Action(CommandId::SetParams)->setIcon(ToolIcon("set_params"));
    Action(CommandId::SetTime)->setIcon(ToolIcon("set_time"));
    Action(CommandId::DataDownload)->setIcon(ToolIcon("download"));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(Make(CommandId::MeterView, QStringLiteral("&Meter View")));
    view->addAction(Make(CommandId::RecordView, QStringLiteral("&Record View")));
    view->addAction(Make(CommandId::ArchiveView, QStringLiteral("&Archive View")));
    view->addSeparator();
    view->addAction(Make(CommandId::ViewToolBar, QStringLiteral("&Tool Bar")));
    view->addAction(Make(CommandId::ViewStatusBar, QStringLiteral("&Status Bar")));
    // Qt flips a checkable action's mark before it emits triggered, so the mark already shows the
    // new state when send_ runs.
    Action(CommandId::ViewToolBar)->setCheckable(true);
    Action(CommandId::ViewStatusBar)->setCheckable(true);

    QMenu* archive = bar->addMenu(QStringLiteral("&Archive"));
    archive->addAction(Make(CommandId::ArchiveImportFolder, QStringLiteral("&Import Folder...")));
    archive->addSeparator();
    archive->addAction(Make(CommandId::ArchiveSettings, QStringLiteral("&Settings...")));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(Make(CommandId::Help, QStringLiteral("&Help")));
    Action(CommandId::Help)->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(Make(CommandId::AppAbout, QStringLiteral("&About...")));
    Action(CommandId::AppAbout)->setIcon(ToolIcon("about"));

    // Shown only with simulated meters; the instrument side fills it.
    simulator_ = bar->addMenu(QStringLiteral("&Simulator"));
    simulator_->menuAction()->setVisible(false);

    // The query command has no menu item, only its tool bar button.
    Make(CommandId::QueryRefresh, QStringLiteral("Query Refresh"))
        ->setIcon(ToolIcon("query_refresh"));
    // The key works because BuildToolBar puts this action on a widget; an action attached to no
    // widget gets no key presses.
    Action(CommandId::QueryRefresh)->setShortcut(QKeySequence(Qt::Key_F5));

    // The looks have commands but no menu the user sees.
    looks_ = new QActionGroup(this);
    looks_->setExclusive(true);
    static const char* const kLookNames[] = {"Windows 2000",
                                             "Office XP",
                                             "Windows XP",
                                             "Office 2003",
                                             "Visual Studio 2005",
                                             "Office 2007 (Blue Style)",
                                             "Office 2007 (Black Style)",
                                             "Office 2007 (Silver Style)",
                                             "Office 2007 (Aqua Style)"};
    // Name i goes with the id LookWin2000 + i, so the table must keep the order of the ids: i = 2
    // pairs "Windows XP" with LookWin2000 + 2. The limit 9 is the table's length, and the two must
    // change together.
    for (int i = 0; i < 9; ++i) {
        QAction* look = Make(static_cast<CommandId>(ToInt(CommandId::LookWin2000) + i),
                             QString::fromLatin1(kLookNames[i]));
        look->setCheckable(true);
        looks_->addAction(look);
        window.addAction(look);
    }

    for (QMenu* menu : {file_, comm, view, archive, help, simulator_}) {
        menu->setAccessibleName(Spoken(menu->title()));
        menu->setToolTipsVisible(false);
    }
}

// Fills the bar from a list of ids, where 0 means a separator. The buttons reuse the menu's
// actions, so icon, enabled state and trigger are shared with the menu item. BuildMenus must have
// made every id in the list, since the action is used without a null test.
void FrameActions::BuildToolBar(QMainWindow& window) {
    toolBar_ = new QToolBar(QStringLiteral("Standard"), &window);
    // QMainWindow::saveState and restoreState tell tool bars apart by object name, so it must stay
    // unique and unchanged.
    toolBar_->setObjectName(QStringLiteral("Standard"));
    toolBar_->setAccessibleName(QStringLiteral("Standard"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window.addToolBar(Qt::TopToolBarArea, toolBar_);
    const std::vector<int> layout = {
        ToInt(CommandId::Connect),      ToInt(CommandId::Disconnect),   0,
        ToInt(CommandId::FileOpen),     ToInt(CommandId::Export),       0,
        ToInt(CommandId::DataDownload), ToInt(CommandId::SetParams),    0,
        ToInt(CommandId::SetTime),      ToInt(CommandId::QueryRefresh), 0,
        ToInt(CommandId::AppAbout)};
    for (int id : layout) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Action(static_cast<CommandId>(id));
        toolBar_->addAction(action);
        if (QWidget* button = toolBar_->widgetForAction(action))
            button->setAccessibleName(action->toolTip());
    }
    // The button that drops down the buttons a narrow window has no room for.
    if (auto* more = toolBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Buttons"));
}

std::vector<QAction*> FrameActions::LookActions() const {
    const QList<QAction*> list = looks_->actions();
    return {list.begin(), list.end()};
}

// Switches between two shapes of the File menu: only kMenuMeter drops the five record items, any
// other id keeps them. Going from 309 to 310 inserts them again, while going from 127 to 310
// changes nothing but the stored id.
void FrameActions::ShowMenu(int menuId) {
    menuId_ = menuId;
    // The items leave the File menu only: hiding the actions would also take the Export button
    // off the tool bar, which keeps its shape on every view (the button is disabled instead).
    const bool recordItems = menuId != kMenuMeter;
    const std::array<QAction*, 5> items{
        Action(CommandId::Export), Action(CommandId::CopyTrend), Action(CommandId::SaveTrendAs),
        Action(CommandId::FilePrint), Action(CommandId::SaveReportAs)};
    // The five items move together, so the first one speaks for all. It is read once before the
    // loop: asked again inside, the answer would turn true after the first insert and the other
    // four would stay out.
    const bool inMenu = file_->actions().contains(items.front());
    for (QAction* item : items) {
        if (recordItems && !inMenu) {
            // Each insert lands right before the separator, so the items keep the array's order,
            // which matches the order in BuildMenus.
            file_->insertAction(afterRecordItems_, item);
        } else if (!recordItems && inMenu) {
            file_->removeAction(item);
        }
    }
}

// Replaces all the entries. Entry i sends RecentFileFirst + i, so a command tells only a position
// in the list passed last.
void FrameActions::SetRecentFiles(const QStringList& paths) {
    // Entries are made afresh: hidden spare items would still reach screen readers. An entry
    // may be the one whose click is running now, so it goes once that is over.
    for (QAction* entry : recent_) {
        file_->removeAction(entry);
        entry->deleteLater();
    }
    recent_.clear();
    const QFontMetrics metrics(file_->font());
    const int count = std::min<int>(static_cast<int>(paths.size()), kRecentEntries);
    for (int i = 0; i < count; ++i) {
        const QString path = QDir::toNativeSeparators(paths[i]);
        // Long paths are shortened for the menu only; the entry keeps the whole path.
        QString shown = metrics.elidedText(path, Qt::ElideMiddle, 420);
        // Ampersands are doubled after the shortening, so the cut cannot split a pair and leave a
        // stray mnemonic.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const auto id = static_cast<CommandId>(ToInt(CommandId::RecentFileFirst) + i);
        // The number goes in first and the path last, because arg also replaces place markers in
        // text inserted earlier; this way a path holding "%1" stays as it is. The first entry for
        // "a&b.TRec" reads "&1 a&&b.TRec", with the key 1 as its mnemonic.
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this);
        entry->setData(ToInt(id));
        entry->setStatusTip(PromptOf(id).prompt);
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, id] { send_(id); });
        file_->insertAction(recentEnd_, entry);
        recent_.push_back(entry);
    }
    // The placeholder is hidden, not removed, so it returns in its old place when the list is
    // empty.
    recentPlaceholder_->setVisible(count == 0);
}

// The pointers hold only until the next SetRecentFiles, which schedules these entries for
// deletion.
std::vector<QAction*> FrameActions::RecentEntries() const {
    return recent_;
}

}  // namespace tessaro
