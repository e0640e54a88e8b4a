// The help document names every command of the menus, as the window builds them.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace tessaro {
namespace {

using test::FrameTest;

// The help document as a person reads it: tags gone, entities decoded, blanks made one.
QString HelpText() {
    QFile file(QStringLiteral(":/app/help/help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.toPlainText().simplified();
}

QString Spoken(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Every command of `menu` and its submenus, as the menu shows it (without its mnemonic).
void CollectCommands(const QMenu& menu, QStringList& commands) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu() != nullptr) {
            CollectCommands(*action->menu(), commands);
            continue;
        }
        QString text = Spoken(action->text());
        // The Simulator menu names each simulated meter after its command ("Unplug RXB-... (SN)").
        const qsizetype meter = text.indexOf(QStringLiteral(" RX"));
        if (meter > 0)
            text.truncate(meter);
        commands << text;
    }
}

class HelpDocumentTest : public FrameTest {};

TEST_F(HelpDocumentTest, NamesEveryMenuCommand) {
    CMainFrame::Options options;
    options.simulatorMenu = true;
    MakeFrame(options);
    // The File menu holds the Record view's commands while that view is in front.
    frame->SendCommand(CommandId::RecordView);

    QStringList commands;
    QStringList menus;
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->menu() == nullptr)
            continue;
        menus << Spoken(top->text());
        CollectCommands(*top->menu(), commands);
    }
    // The menus the window has, Simulator included, so the check below sees them all.
    EXPECT_EQ(menus,
              (QStringList{"File", "Communication", "View", "Archive", "Help", "Simulator"}));
    EXPECT_TRUE(commands.contains(QStringLiteral("Save Trend As...")));
    EXPECT_TRUE(commands.contains(QStringLiteral("Press the Button of")));

    const QString help = HelpText();
    ASSERT_FALSE(help.isEmpty());
    for (const QString& name : menus + commands)
        EXPECT_TRUE(help.contains(name))
            << "the help does not name \"" << name.toStdString() << '"';
}

}  // namespace
}  // namespace tessaro
