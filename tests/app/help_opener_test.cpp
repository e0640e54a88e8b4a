#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/help_opener.h"
#include "frame_fixture.h"

namespace tessaro {
namespace {

using test::FrameTest;

void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

struct Opened {
    std::vector<QString> files;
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

    help.SetMhtHandlerProbe([] { return true; });
    EXPECT_TRUE(help.Open());
    help.SetMhtHandlerProbe([] { return false; });
    EXPECT_TRUE(help.Open());
    EXPECT_EQ(opened.files, (std::vector<QString>{mht, html}));

    // Beside the program wins.
    const QString local = QDir(program.path()).filePath("Tessaro(Help).html");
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

    opened.failuresLeft = 1;
    EXPECT_TRUE(help.Open());
    EXPECT_EQ(opened.files.size(), 2u);

    opened.files.clear();
    opened.failuresLeft = 5;
    EXPECT_FALSE(help.Open());
    EXPECT_EQ(opened.files.size(), 2u);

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
    frame->Help().SetUrlOpener(opened.Opener());
    frame->Help().SetMhtHandlerProbe([] { return true; });
    frame->SendCommand(CommandId::Help);
    EXPECT_EQ(opened.files, std::vector<QString>{File("Tessaro(Help).html")});
    EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace tessaro
