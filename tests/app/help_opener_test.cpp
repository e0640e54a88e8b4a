/*
 * Checks which help file is opened, what happens when the desktop refuses it, and when the
 * program's own window takes over. The tests lay out real files in temporary folders and steer
 * HelpOpener through replaceable parts: an Opened object records the URLs and can refuse them, and
 * lambdas answer for the .mht handler and the browser. These have to be in place before Open, Show
 * or the Help command runs. Two frame tests take the same path through the window's Help command
 * and its action.
 */
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/frame_actions.h"
#include "app/help_opener.h"
#include "frame_fixture.h"

namespace tessaro {
namespace {

using test::FrameTest;

// Leaves an empty file at `path`; an existing one would be truncated. A failed ASSERT returns from
// this helper only, so the calling test is marked failed but runs on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Stands in for the desktop's URL launcher. The opener captures `this`, so the object must stay in
// place for as long as the opener may be called.
struct Opened {
    std::vector<QString> files;
    // Refusals still to give, counted down with each call. A refused URL is recorded too, so
    // `files` counts attempts, not successes: with 1 here, two calls record two entries and only
    // the second returns true.
    int failuresLeft = 0;
    HelpOpener::UrlOpener Opener() {
        return [this](const QUrl& url) {
            files.push_back(url.toLocalFile());
            if (failuresLeft > 0) {
                --failuresLeft;
                return false;
            }
            return true;
        };
    }
};

TEST(HelpOpener, TheOwnWindowFitsTheScreen) {
    // The window wants 760 x 600 and otherwise leaves 16 of the width and 48 of the height free:
    // 640 x 450 gives 624 x 402. It does not shrink below 200 x 150, which is why 100 x 100 yields
    // a window larger than the screen. A default QSize is invalid and gets the full size.
    const struct {
        QSize available;
        QSize window;
    } cases[] = {
        {{1280, 900}, {760, 600}}, {{640, 450}, {624, 402}},  // 1280 x 900 at 200 %
        {{320, 240}, {304, 192}},                             // 640 x 480 at 200 %
        {{100, 100}, {200, 150}},  {{}, {760, 600}},          // no screen known
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpOpener::WindowSize(c.available), c.window) << c.available.width();
}

TEST(HelpOpener, OpensTheMhtWhereTheDesktopCanElseTheHtmlCopy) {
    QTemporaryDir program;
    QTemporaryDir shared;
    const QString mht = QDir(shared.path()).filePath("Tessaro(Help).mht");
    const QString html = QDir(shared.path()).filePath("Tessaro(Help).html");
    Touch(mht);
    Touch(html);
    HelpOpener help({program.path(), shared.path()});  // found in the second folder
    Opened opened;
    help.SetUrlOpener(opened.Opener());

    // The same object opens both times, so the changed answer shows that the handler is asked
    // about at each Open and not remembered.
    help.SetMhtHandlerProbe([] { return true; });
    EXPECT_TRUE(help.Open());
    help.SetMhtHandlerProbe([] { return false; });
    EXPECT_TRUE(help.Open());
    EXPECT_EQ(opened.files, (std::vector<QString>{mht, html}));

    // Beside the program wins.
    const QString local = QDir(program.path()).filePath("Tessaro(Help).html");
    // Now both folders hold an HTML copy and the first one in the list is taken. The file appears
    // after the opener was built, so the folders are searched on the call.
    Touch(local);
    EXPECT_EQ(help.HelpFile(), local);
}

TEST(HelpOpener, AsksTwiceAndStaysQuietWhenNothingOpens) {
    QTemporaryDir folder;
    Touch(QDir(folder.path()).filePath("Tessaro(Help).mht"));
    HelpOpener help({folder.path()});
    help.SetMhtHandlerProbe([] { return false; });  // no HTML copy: the .mht all the same
    Opened opened;
    help.SetUrlOpener(opened.Opener());

    // The first attempt is refused and the second succeeds, so Open reports success after two
    // recorded URLs.
    opened.failuresLeft = 1;
    EXPECT_TRUE(help.Open());
    EXPECT_EQ(opened.files.size(), 2u);

    opened.files.clear();
    // More refusals than attempts: Open gives up after the second and returns false.
    opened.failuresLeft = 5;
    EXPECT_FALSE(help.Open());
    EXPECT_EQ(opened.files.size(), 2u);

    // This folder is not created, so there is no file to offer and the opener must not be called
    // at all.
    HelpOpener none({QDir(folder.path()).filePath("empty")});
    opened.files.clear();
    none.SetUrlOpener(opened.Opener());
    EXPECT_FALSE(none.Open());
    EXPECT_TRUE(opened.files.empty());
}

TEST_F(FrameTest, HelpCommandOpensTheDocumentBesideTheProgramWithoutMessages) {
    Touch(File("Tessaro(Help).html"));
    MakeFrame();
    Opened opened;
    // The opener belongs to the frame, so it can only be replaced after MakeFrame. A .mht handler
    // is reported, yet the HTML file opens because it is the only one there.
    frame->Help().SetUrlOpener(opened.Opener());
    frame->Help().SetMhtHandlerProbe([] { return true; });
    frame->Help().SetBrowserProbe([] { return true; });
    frame->SendCommand(CommandId::Help);
    EXPECT_EQ(opened.files, std::vector<QString>{File("Tessaro(Help).html")});
    EXPECT_TRUE(prompter.messages.empty());
}

// A desktop with neither a .mht handler nor a browser (or one whose launcher fails) still shows
// the help: in the program's own window, from the installed HTML or the copy built in.
TEST(HelpOpener, ShowsItsOwnWindowWhereTheDesktopCannot) {
    QTemporaryDir folder;
    const QString html = QDir(folder.path()).filePath("Tessaro(Help).html");
    {
        // The inner block closes the file, so its text is on disk before a HelpOpener reads it.
        QFile file(html);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1>Installed help</h1></body></html>");
    }
    Opened opened;
    // Each case blocks the desktop in one way. The 5 refusals cover two attempts in each of the
    // two Show calls below. In the last case browser and launcher would both work, so the absent
    // file alone leads to the window, which then shows the built-in text.
    struct Case {
        const char* what;
        QString folder;
        bool browser;
        int failures;
        const char* expected;
    } const cases[] = {
        {"no browser", folder.path(), false, 0, "Installed help"},
        {"the launcher fails", folder.path(), true, 5, "Installed help"},
        {"no help file", QDir(folder.path()).filePath("none"), true, 0, "Tessaro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelpOpener help({c.folder});
        opened.failuresLeft = c.failures;
        help.SetUrlOpener(opened.Opener());
        help.SetMhtHandlerProbe([] { return false; });
        help.SetBrowserProbe([&c] { return c.browser; });
        QWidget parent;
        EXPECT_EQ(help.Show(&parent), HelpOpener::Shown::Window);
        ASSERT_NE(help.Window(), nullptr);
        EXPECT_TRUE(help.Window()->isVisible());
        auto* browser = help.Window()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->toPlainText().contains(QLatin1String(c.expected)))
            << browser->toPlainText().left(200).toStdString();
        // Asked again, the same window comes forward.
        QDialog* first = help.Window();
        help.Show(&parent);
        EXPECT_EQ(help.Window(), first);
    }
}

TEST_F(FrameTest, F1ShowsTheHelp) {
    MakeFrame();
    // With neither a handler nor a browser, only the program's own window is left, so the test
    // needs no URL opener.
    frame->Help().SetMhtHandlerProbe([] { return false; });
    frame->Help().SetBrowserProbe([] { return false; });
    QAction* help = frame->Actions().Action(CommandId::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    // The action is triggered directly and no key press is sent; the shortcut check above is what
    // ties F1 to it.
    help->trigger();
    ASSERT_NE(frame->Help().Window(), nullptr);
    EXPECT_TRUE(frame->Help().Window()->isVisible());
}

}  // namespace
}  // namespace tessaro
