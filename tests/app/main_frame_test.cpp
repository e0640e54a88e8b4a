/*
 * Drives the main window through its commands and checks what the user gets: menus, tool bar,
 * status bar, tabs, window size, looks and the questions asked on closing. The fixture supplies
 * the settings in app, a prompter that records messages and gives scripted answers, and simulated
 * meters in place of devices. A test makes the frame, sends commands and compares the texts and
 * states that follow. Settings that the frame reads while it is built have to be set before it is
 * made, and scripted answers before the action that asks.
 */
#include <QAccessible>
#include <QPointer>
#include <functional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/about_dlg.h"
#include "app/app_settings.h"
#include "app/child_frame.h"
#include "app/frame_actions.h"
#include "app/instrument_controller.h"
#include "app/status_panes.h"
#include "dialogs/dlg_wait_info.h"
#include "frame_fixture.h"
#include "link/meter_link.h"
#include "meter_view/vireo_view.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"

namespace tessaro {
namespace {

using test::FrameTest;

// A menu as the user sees it: visible items, "-" for separators, shortcuts after a tab.
QStringList Shown(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions()) {
        // Items that a view hides stay in the menu as actions, so they are left out here; the
        // lists compared below hold only what is on show.
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            items << "-";
            continue;
        }
        // The text keeps its "&" mnemonic marks, so a changed access key fails the comparison too.
        QString text = action->text();
        if (!action->shortcut().isEmpty())
            text += "\t" + action->shortcut().toString();
        items << text;
    }
    return items;
}

// Finds a menu by its full title, mnemonic mark included. The result is null when no title
// matches, and a caller that isn't sure of the menu has to check it before use.
QMenu* TopMenu(CMainFrame& frame, const QString& title) {
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// The File menu with no view open and with the Record view active: the export, trend, print and
// report items are there.
const QStringList kFileWithRecordItems = {
    "&Open...\tCtrl+O",   "Add To &Archive",
    "&Export...\tCtrl+E", "&Copy Trend To Clipboard\tCtrl+Shift+C",
    "Save &Trend As...",  "&Print...\tCtrl+P",
    "Save &Report As...", "-",
    "Recent File",        "-",
    "E&xit\tCtrl+Q"};
// The File menu on the Meter view. The record items are gone, and no doubled separator is left
// where they were.
const QStringList kFileOfMeterView = {
    "&Open...\tCtrl+O", "Add To &Archive", "-", "Recent File", "-", "E&xit\tCtrl+Q"};

TEST_F(FrameTest, MenusFollowTheActiveView) {
    MakeFrame();
    // No view has been opened yet, so this is the menu the frame starts with; the views swap in
    // 309 and 310.
    ASSERT_EQ(frame->Actions().MenuId(), 127);
    EXPECT_EQ(Shown(TopMenu(*frame, "&File")), kFileWithRecordItems);
    EXPECT_EQ(Shown(TopMenu(*frame, "&Communication")),
              QStringList({"&Connect", "&Disconnect", "-", "&Read Parameters", "&Set Parameters",
                           "Set &Time", "-", "&Data Download", "-", "Try With Simulated &Meters",
                           "-", "Record On &PC", "&Alarm Settings..."}));
    EXPECT_EQ(Shown(TopMenu(*frame, "&View")),
              QStringList({"&Meter View", "&Record View", "&Archive View", "-", "&Tool Bar",
                           "&Status Bar"}));
    EXPECT_EQ(Shown(TopMenu(*frame, "&Archive")),
              QStringList({"&Import Folder...", "-", "&Settings..."}));
    EXPECT_EQ(Shown(TopMenu(*frame, "&Help")), QStringList({"&Help\tF1", "&About..."}));
    // The looks' menu is never shown, nor the Simulator menu without simulated meters.
    QStringList titles;
    // Hidden menus still have their actions in the menu bar, so visibility decides which titles
    // count.
    for (QAction* action : frame->menuBar()->actions())
        if (action->isVisible())
            titles << action->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Communication", "&View", "&Archive", "&Help"}));

    frame->SendCommand(CommandId::MeterView);
    EXPECT_EQ(frame->Actions().MenuId(), 309);
    EXPECT_EQ(Shown(TopMenu(*frame, "&File")), kFileOfMeterView);

    frame->SendCommand(CommandId::RecordView);
    EXPECT_EQ(frame->Actions().MenuId(), 310);
    EXPECT_EQ(Shown(TopMenu(*frame, "&File")), kFileWithRecordItems);

    // Picking the Meter tab by hand swaps the menu back.
    frame->MdiArea().setActiveSubWindow(frame->MeterChild());
    EXPECT_EQ(frame->Actions().MenuId(), 309);
    EXPECT_EQ(frame->windowTitle(), "Tessaro Communication Tool - Meter");
}

TEST_F(FrameTest, SimulatorMenuShowsOnlyWithSimulatedMeters) {
    MakeFrame(CMainFrame::Options::Simulated());
    QMenu* simulator = TopMenu(*frame, "&Simulator");
    // Checked first because TopMenu gives null for a missing title and the next lines use the
    // pointer.
    ASSERT_NE(simulator, nullptr);
    EXPECT_TRUE(simulator->menuAction()->isVisible());
    EXPECT_FALSE(simulator->isEmpty());
}

TEST_F(FrameTest, ToolBarButtonsTipsPromptsAndIcons) {
    MakeFrame();
    QToolBar* bar = frame->Actions().ToolBar();
    EXPECT_EQ(bar->windowTitle(), "Standard");
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    QStringList tips;
    // Separators become "-" so that the grouping of the buttons is compared along with their
    // order.
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) {
            tips << "-";
            continue;
        }
        tips << action->toolTip();
        EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
        // The name belongs to the button the tool bar made for the action, so it is asked of that
        // widget and not of the action.
        EXPECT_FALSE(bar->widgetForAction(action)->accessibleName().isEmpty());
    }
    EXPECT_EQ(tips,
              QStringList({"Connect", "Disconnect", "-", "Open", "Export", "-", "Download Data",
                           "Set Parameters", "-", "Set Time", "Query Refresh", "-", "About"}));
    struct Prompt {
        CommandId id;
        const char* text;
    };
    // Compared letter for letter with the status tips, so a text changed in the frame has to be
    // changed here as well.
    const Prompt prompts[] = {
        {CommandId::Connect, "Connect to the instrument"},
        {CommandId::Disconnect, "Disconnect to the instrument"},
        {CommandId::FileOpen, "Open a data record file"},
        {CommandId::Export, "Export to Excel or Text file"},
        {CommandId::DataDownload, "Download test data from from the instrument"},
        {CommandId::SetParams, "Set the parameters to the instrument"},
        {CommandId::SetTime, "Set current computer time to the instrument"},
        {CommandId::QueryRefresh, "Query information from the instrument and refresh the display"},
        {CommandId::ReadParams, "Read Parameters from the instrument, and reafresh the list"},
    };
    for (const Prompt& p : prompts)
        EXPECT_EQ(frame->Actions().Action(p.id)->statusTip(), p.text);
    // Read Parameters has no button on the tool bar, so the loop over the bar doesn't reach its
    // tip.
    EXPECT_EQ(frame->Actions().Action(CommandId::ReadParams)->toolTip(), "Read Parameters");
}

TEST_F(FrameTest, EveryMenuItemAndPaneHasAName) {
    MakeFrame();
    for (QAction* top : frame->menuBar()->actions()) {
        // Runs over hidden menus as well, so a menu that is shown only at times still needs its
        // name.
        EXPECT_FALSE(top->menu()->accessibleName().isEmpty());
        for (QAction* item : top->menu()->actions()) {
            if (!item->isSeparator() && item->isVisible()) {
                EXPECT_FALSE(item->text().isEmpty());
            }
        }
    }
    // A pane is heard by the text it shows (its role in the description), or by its name.
    for (QLabel* label : frame->statusBar()->findChildren<QLabel*>()) {
        // Asks the accessibility interface, which is what a screen reader gets, and not the
        // label's own property. A pane that shows no text at the moment passes by its description.
        const QString heard = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        EXPECT_FALSE(heard.isEmpty() && label->accessibleDescription().isEmpty());
    }
}

// Every node of the accessibility tree under `node`, depth first.
void Walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    // A query or a child lookup can give null, so the check stands here once and the visitors may
    // use the node freely.
    if (node == nullptr)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), visit);
}

// What screen readers find: the tab row as a page tab list with a page tab per view, reached
// from the main window; and a name on every control of the tool bar.
TEST_F(FrameTest, TheViewTabsAndEveryToolBarControlReachScreenReaders) {
    MakeFrameWithMeterView();
    // Opens the second view, so that the tab row has two tabs to find.
    frame->SendCommand(CommandId::RecordView);
    QStringList tabs;
    int tabLists = 0;
    Walk(QAccessible::queryAccessibleInterface(frame.get()), [&](QAccessibleInterface* node) {
        // The Record view's own list tabs (in a small view) are the view's, not the frame's.
        const auto* widget = qobject_cast<const QWidget*>(node->object());
        // A node without a widget behind it gives a null cast and counts as outside the Record
        // view. The view's own tab list is then the only kind left out, which keeps the count at
        // one.
        const bool inRecordView = widget != nullptr && frame->RecordView() != nullptr &&
                                  frame->RecordView()->isAncestorOf(widget);
        if (node->role() == QAccessible::PageTabList && !inRecordView) {
            ++tabLists;
            for (int i = 0; i < node->childCount(); ++i) {
                // A tab list can have children that are no tabs, such as its scroll buttons, so
                // the role is checked before the name is taken.
                if (node->child(i)->role() == QAccessible::PageTab)
                    tabs << node->child(i)->text(QAccessible::Name);
            }
        }
    });
    EXPECT_EQ(tabLists, 1);
    EXPECT_EQ(tabs, QStringList({"Meter", "Record"}));

    // The roles a user can operate. Separators and the bar itself have other roles and may go
    // without a name.
    const QList<QAccessible::Role> controls = {
        QAccessible::PushButton, QAccessible::CheckBox,       QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::ButtonDropDown, QAccessible::ButtonMenu};
    int named = 0;
    Walk(QAccessible::queryAccessibleInterface(frame->Actions().ToolBar()),
         [&](QAccessibleInterface* node) {
             if (!controls.contains(node->role()))
                 return;
             EXPECT_FALSE(node->text(QAccessible::Name).isEmpty())
                 << node->object()->metaObject()->className() << " "
                 << node->object()->objectName().toStdString();
             ++named;
         });
    // The bar has nine buttons, Connect to About. The lower bound keeps the test from passing when
    // the walk finds no control at all, and leaves room for extra controls.
    EXPECT_GE(named, 9);
}

TEST_F(FrameTest, StatusBarShowsReadyAndTheLinkPane) {
    MakeFrame();
    EXPECT_EQ(frame->Panes().Message(), "Ready");
    frame->SetLinkPaneText("Meter:Connected<Connected>");
    EXPECT_EQ(frame->Panes().LinkText(), "Meter:Connected<Connected>");
    // A prompt covers "Ready" while shown and gives it back after.
    frame->statusBar()->showMessage("Connect to the instrument");
    EXPECT_EQ(frame->Panes().Message(), "Connect to the instrument");
    frame->statusBar()->clearMessage();
    EXPECT_EQ(frame->Panes().Message(), "Ready");
}

TEST_F(FrameTest, ToolBarAndStatusBarToggleAndTheirItemsFollow) {
    MakeFrame();
    QAction* toolItem = frame->Actions().Action(CommandId::ViewToolBar);
    QAction* statusItem = frame->Actions().Action(CommandId::ViewStatusBar);
    EXPECT_TRUE(toolItem->isChecked());
    EXPECT_TRUE(statusItem->isChecked());
    frame->SendCommand(CommandId::ViewToolBar);
    frame->SendCommand(CommandId::ViewStatusBar);
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it.
    EXPECT_TRUE(frame->Actions().ToolBar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(toolItem->isChecked());
    EXPECT_FALSE(statusItem->isChecked());
    frame->SendCommand(CommandId::ViewToolBar);
    EXPECT_FALSE(frame->Actions().ToolBar()->isHidden());
    EXPECT_TRUE(toolItem->isChecked());
}

TEST_F(FrameTest, MeterTabCannotBeClosedAndRecordTabHidesAndComesBack) {
    MakeFrameWithMeterView();
    frame->SendCommand(CommandId::RecordView);
    CDataView* record = frame->RecordView();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(frame->TabTitles(), QStringList({"Meter", "Record"}));

    // close() returns false for both tabs, for different reasons: the Meter tab refuses with a
    // warning, while the Record tab further down hides itself and keeps its window alive.
    EXPECT_FALSE(frame->MeterChild()->close());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Cannot close this window!");
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
    EXPECT_TRUE(frame->IsTabShown(frame->MeterChild()));

    EXPECT_FALSE(frame->RecordChild()->close());
    EXPECT_EQ(prompter.messages.size(), 1u);  // no question for the Record tab
    EXPECT_FALSE(frame->IsTabShown(frame->RecordChild()));
    EXPECT_EQ(frame->TabTitles(), QStringList({"Meter"}));
    EXPECT_EQ(frame->RecordView(), record);  // hidden, not destroyed
    // With the Record tab gone the Meter view is active again, and its menu comes with it.
    EXPECT_EQ(frame->Actions().MenuId(), 309);

    frame->SendCommand(CommandId::RecordView);
    EXPECT_TRUE(frame->IsTabShown(frame->RecordChild()));
    // The same pointer as before: the tab came back with its old view and whatever that view held.
    EXPECT_EQ(frame->RecordView(), record);
    EXPECT_EQ(frame->TabTitles(), QStringList({"Meter", "Record"}));
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), frame->RecordChild());
    // 1 stands for the Record view here, and 0 for the Meter view in the test of single creation
    // below.
    EXPECT_EQ(frame->CurrentView, 1);
}

// Whatever tab is shown fills the area below the tab row, as the first one did.
TEST_F(FrameTest, ClosingAndReopeningTheRecordTabKeepsEveryTabFillingTheArea) {
    MakeFrameWithMeterView();
    frame->resize(900, 640);
    const QRect area = frame->MdiArea().viewport()->rect();
    // Checks a tab on three levels: the child is maximized, its geometry is the whole area, and
    // the view inside fills the child. The events are run first so that pending resizes and
    // layouts are done before anything is measured.
    auto fills = [&](CChildFrame* child) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(child->isMaximized());
        EXPECT_EQ(child->geometry(), area);
        EXPECT_EQ(child->widget()->geometry(), child->contentsRect());
    };
    fills(frame->MeterChild());
    // The second round starts from a tab that has already been closed and reopened, so a size that
    // is lost only on a repeated cycle shows up as well.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ReopenRecordTab(fills);
        frame->SendCommand(CommandId::MeterView);
        fills(frame->MeterChild());
    }
}

TEST_F(FrameTest, EachViewIsCreatedOnce) {
    MakeFrame();
    frame->SendCommand(CommandId::RecordView);
    frame->SendCommand(CommandId::MeterView);
    // Taken after both views exist, so the commands that follow can only find them or wrongly make
    // new ones; the count of two sub-windows rules out a spare one.
    CVireoView* meter = frame->MeterView();
    CDataView* record = frame->RecordView();
    frame->SendCommand(CommandId::RecordView);
    frame->SendCommand(CommandId::MeterView);
    EXPECT_EQ(frame->MeterView(), meter);
    EXPECT_EQ(frame->RecordView(), record);
    EXPECT_EQ(frame->MdiArea().subWindowList().size(), 2);
    EXPECT_EQ(frame->CurrentView, 0);
}

TEST_F(FrameTest, CancellingExitLeavesTheLinkAloneAndOkClosesTheDeviceAndKeepsTheSize) {
    MakeFrameWithMeterView();
    MeterLink& link = frame->Controller().Link();
    // The link has to be connected and its device open before the exit is tried, or the checks
    // that cancelling leaves them alone would prove nothing.
    ASSERT_TRUE(link.ConnectDevice([](const auto&) { return 0; }));
    ASSERT_TRUE(link.EnsureOpen());
    frame->resize(1234, 567);

    // false answers the question with Cancel. The close is then refused, and nothing may have
    // changed: the device stays open with its one handle, and the stored width is still 1000
    // although the window was resized to 1234.
    prompter.answers = {false};
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Are you sure to exit?");
    EXPECT_EQ(prompter.messages[0].caption, frame->windowTitle());
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(prompter.messages[0].buttons, Prompter::Buttons::OkCancel);
    EXPECT_EQ(link.DeviceOpen(), 1);
    EXPECT_EQ(link.Connected(), 1);
    EXPECT_EQ(sim->OpenHandles(), 1u);
    EXPECT_EQ(app.Cx, 1000);  // unchanged until the user confirms
    EXPECT_TRUE(frame->isVisible());

    // Measured before the close that is confirmed, while the window and its frame are still on
    // screen.
    const QSize outer = frame->frameGeometry().size();
    prompter.answers = {true};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(link.DeviceOpen(), 0);
    EXPECT_EQ(sim->OpenHandles(), 0u);
    EXPECT_EQ(app.Cx, outer.width());  // the outer size, frame included
    EXPECT_EQ(app.Cy, outer.height());
}

TEST_F(FrameTest, AHugeOrNegativeStoredSizeGivesAWindowThatFitsTheScreen) {
    struct Case {
        int cx, cy;
    };
    // Three kinds of bad size: the largest int in both directions, a negative width with a zero
    // height, and a width far too large beside a plausible height.
    for (const Case c : {Case{2147483647, 2147483647}, Case{-5, 0}, Case{100000, 300}}) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        // Set before either frame is made, because the window takes its starting size from these
        // fields.
        app.Cx = c.cx;
        app.Cy = c.cy;
        // The size asked for before the window is shown, which a platform without a window
        // manager gives as it is (the offscreen one holds it to the screen itself).
        auto library = sim::MakeSimulatedMeters(sim::SimMeterSet::Both, {}, &clock);
        CMainFrame unshown(app, recent, prompter, std::move(library), clock, {});
        const QSize available = unshown.screen()->availableGeometry().size();
        // The upper bound is the screen without panels and the like; the lower bound of 200 by 150
        // keeps the window large enough to be found and used.
        EXPECT_LE(unshown.width(), available.width());
        EXPECT_LE(unshown.height(), available.height());
        EXPECT_GE(unshown.width(), 200);
        EXPECT_GE(unshown.height(), 150);
        // Only the -5 by 0 case comes here: an unusable size gives the default 1000 by 700, cut
        // down where the screen is smaller.
        if (c.cx < 0) {
            EXPECT_EQ(unshown.size(), QSize(1000, 700).boundedTo(available));
        }

        // The same stored size again with a window that is shown, measured with its frame this
        // time.
        MakeFrameWithMeterView();
        QCoreApplication::processEvents();
        const QSize outer = frame->frameGeometry().size();
        EXPECT_LE(outer.width(), available.width());
        EXPECT_LE(outer.height(), available.height());
        // Ends this frame before the next round changes the stored size, so no two rounds share a
        // window.
        frame.reset();
    }
}

TEST_F(FrameTest, ExitCommandAsksLikeClosingTheWindow) {
    MakeFrameWithMeterView();
    // Cancel again: the menu command has to ask the same question as the window's close button and
    // respect the answer.
    prompter.answers = {false};
    frame->SendCommand(CommandId::AppExit);
    EXPECT_EQ(prompter.Texts(), QStringList({"Are you sure to exit?"}));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameTest, TheProgressWindowIsMadeHiddenAtStartAndGoesWithTheFrame) {
    MakeFrameWithMeterView();
    // A QPointer turns null when its object is destroyed, so the checks after the reset can tell
    // destroyed from merely hidden without touching freed memory.
    const QPointer<CDlgWaitInfo> wait = frame->Controller().ProgressWindow();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isHidden());
    // The progress window is a top-level window and no part of the frame's layout, yet it has to
    // be destroyed with the frame.
    EXPECT_TRUE(wait->isWindow());
    const QPointer<CVireoView> view = frame->MeterView();
    frame.reset();
    EXPECT_EQ(wait, nullptr);
    EXPECT_EQ(view, nullptr);
}

TEST_F(FrameTest, LookStartsAt215IsWrittenAndCheckedAndEveryLookApplies) {
    MakeFrame();
    EXPECT_EQ(app.ApplicationLook, 215);
    // Opens the settings anew, so this sees the stored value and not the copy in app. The default
    // is written at the start, before the user picks a look.
    EXPECT_EQ(OpenAppSettings()->value("ApplicationLook").toInt(), 215);
    // The looks are the nine command numbers 210 to 218, and the stored value is the command
    // number itself, which is why id serves for both comparisons.
    for (int id = 210; id <= 218; ++id) {
        frame->SendCommand(static_cast<CommandId>(id));
        EXPECT_EQ(app.ApplicationLook, id);
        EXPECT_TRUE(frame->Actions().Action(static_cast<CommandId>(id))->isChecked());
        EXPECT_EQ(OpenAppSettings()->value("ApplicationLook").toInt(), id);
    }
    // Two looks that end in different Qt styles show that a command changes the application's
    // style and not just the setting.
    frame->SendCommand(CommandId::LookWin2000);
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    frame->SendCommand(CommandId::LookOffice2007Blue);
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
}

TEST_F(FrameTest, ExportFollowsTheRecordView) {
    MakeFrameWithMeterView();
    QAction* exportItem = frame->Actions().Action(CommandId::Export);
    EXPECT_FALSE(exportItem->isEnabled());  // no Record view yet
    frame->SendCommand(CommandId::RecordView);
    EXPECT_FALSE(exportItem->isEnabled());  // nothing loaded
    const QString path = File("site.TRec");
    ASSERT_TRUE(test::WriteRecord(path, kDeviceTypeSound, 20));
    ASSERT_TRUE(frame->Records().Open(path));
    // The record was opened directly and not through a command, so the test has the states worked
    // out again before it reads them.
    frame->UpdateCommandStates();
    EXPECT_TRUE(exportItem->isEnabled());
    EXPECT_TRUE(frame->Actions().Action(CommandId::CopyTrend)->isEnabled());
    EXPECT_TRUE(frame->Actions().Action(CommandId::SaveTrendAs)->isEnabled());
    EXPECT_TRUE(frame->Actions().Action(CommandId::FilePrint)->isEnabled());
    EXPECT_TRUE(frame->Actions().Action(CommandId::SaveReportAs)->isEnabled());

    // On the Meter view the tool bar keeps its Export button, disabled; the File menu drops
    // the item.
    QToolBar* bar = frame->Actions().ToolBar();
    // The button is fetched once and used on both views; finding the same widget in the same place
    // shows that the buttons beside it don't shift when the view changes.
    QWidget* button = bar->widgetForAction(exportItem);
    ASSERT_NE(button, nullptr);
    const QRect place = button->geometry();
    frame->SendCommand(CommandId::MeterView);
    // The action is hidden in the File menu, but the button that stands for it on the tool bar
    // stays visible and is only disabled.
    EXPECT_EQ(Shown(TopMenu(*frame, "&File")), kFileOfMeterView);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->geometry(), place);
    frame->SendCommand(CommandId::RecordView);
    EXPECT_EQ(Shown(TopMenu(*frame, "&File")), kFileWithRecordItems);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
}

TEST(AboutBox, ShowsTheIconTheVersionLineAndOk) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About");
    QStringList texts;
    bool icon = false;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        texts << label->text();
        // One label with a picture is enough; the labels that hold text have a null pixmap and
        // don't clear the flag.
        icon |= !label->pixmap().isNull();
    }
    // contains compares whole label texts, so the line has to stand alone in its label. The
    // separator is given as UTF-8 bytes, hence fromUtf8.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Tessaro\xEF\xBC\x8CV2.1")));
    EXPECT_TRUE(icon);
    const auto buttons = about.findChildren<QPushButton*>();
    // Asserted before the first button is indexed, and it shows that OK is the only one.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "&OK");
}

}  // namespace
}  // namespace tessaro
