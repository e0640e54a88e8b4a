// Record files whose names are not UTF-8 (a Latin-1 "café" on a UTF-8 system) open, save and
// come back from the recent files by every way in, with every byte of their name.
#include <filesystem>

#include <QAction>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/app_settings.h"
#include "app/child_frame.h"
#include "app/command_line.h"
#include "app/frame_actions.h"
#include "app/recent_file_list.h"
#include "frame_fixture.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"
#include "ui_base/file_names.h"

namespace tessaro {
namespace {

using test::FrameTest;
using test::WriteRecord;

class OddNameTest : public FrameTest {
protected:
    // A name in the test folder made of `bytes`, as the file system holds it.
    [[nodiscard]] QString OddFile(const char* bytes) const {
        return DecodeFileName(EncodeFileName(files.path()) + '/' + QByteArray(bytes));
    }
    [[nodiscard]] std::string BytesOf(const QString& name) const {
        return EncodeFileName(name).toStdString();
    }
};

TEST_F(OddNameTest, TheCommandLineOpensItAndRemembersIt) {
    const QString path = OddFile("caf\xE9.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 9));
    ASSERT_TRUE(std::filesystem::is_regular_file(BytesOf(path)));
    MakeFrameWithMeterView();

    // As the program's main reads its arguments.
    const QByteArray argument = EncodeFileName(path);
    const char* argv[] = {"tessaro", argument.constData()};
    const CommandLine line = ParseCommandLine(ArgumentsOf(2, argv), "");
    ASSERT_EQ(line.outcome, CommandLine::Outcome::Run);
    EXPECT_TRUE(frame->Records().OpenCommandLine(line.file));

    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(frame->RecordView()->SampleCount(), 9);
    EXPECT_EQ(frame->Recording().Path(), BytesOf(path));
    ASSERT_EQ(recent.Size(), 1);
    EXPECT_EQ(BytesOf(recent.At(0)), BytesOf(path));
    // What a person sees: a replacement character where the byte is not text.
    EXPECT_EQ(frame->RecordChild()->windowTitle(), QStringLiteral("Record[caf\uFFFD]"));
    const std::vector<QAction*> entries = frame->Actions().RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("/caf\uFFFD.TRec")));
    frame.reset();  // the settings take the record file from the current recording
    EXPECT_EQ(app.DatRecFile, BytesOf(path));
}

TEST_F(OddNameTest, ARelativeCommandLineNameIsMadeAbsoluteWithItsBytes) {
    const QString path = OddFile("d\xFF/rel\xE9.TRec");
    ASSERT_TRUE(std::filesystem::create_directory(BytesOf(OddFile("d\xFF"))));
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeSound, 4));
    MakeFrameWithMeterView();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(BytesOf(OddFile("d\xFF")));
    const bool opened = frame->Records().OpenCommandLine(DecodeFileName("rel\xE9.TRec"));
    std::filesystem::current_path(before);
    EXPECT_TRUE(opened);
    EXPECT_EQ(frame->Recording().Path(), BytesOf(path));
}

TEST_F(OddNameTest, OpenAndDropOpenIt) {
    const QString opened = OddFile("open\xE9.TRec");
    const QString dropped = OddFile("drop\xFF.trec");
    ASSERT_TRUE(WriteRecord(opened, kDeviceTypeLight, 7));
    ASSERT_TRUE(WriteRecord(dropped, kDeviceTypeSound, 5));
    MakeFrameWithMeterView();

    prompter.AnswerOpen(opened);
    frame->SendCommand(CommandId::FileOpen);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(frame->Recording().Path(), BytesOf(opened));
    // The next Open starts in the file's folder, at the file.
    frame->SendCommand(CommandId::FileOpen);
    ASSERT_EQ(prompter.openRequests.size(), 2u);
    EXPECT_EQ(BytesOf(prompter.openRequests[1].fileName), BytesOf(opened));
    EXPECT_EQ(BytesOf(prompter.openRequests[1].folder), EncodeFileName(files.path()).toStdString());

    // A file manager sends the name percent-encoded, byte by byte.
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
                 "file://" + EncodeFileName(dropped).toPercentEncoding("/") + "\r\n");
    ASSERT_EQ(data.urls().size(), 1);
    ASSERT_TRUE(DropOnFrame(data));
    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(frame->Recording().Path(), BytesOf(dropped));
    EXPECT_EQ(frame->Recording().Record().deviceType, kDeviceTypeSound);
    ASSERT_EQ(recent.Size(), 2);
    EXPECT_EQ(BytesOf(recent.At(0)), BytesOf(dropped));
}

TEST_F(OddNameTest, AMissingFileIsReportedWithTheNameAsAPersonReadsIt) {
    MakeFrameWithMeterView();
    EXPECT_FALSE(frame->Records().Open(OddFile("gone\xE9.TRec")));
    EXPECT_EQ(prompter.Texts(),
              QStringList({QStringLiteral("File:%1\nCan not be opened!")
                               .arg(files.filePath(QStringLiteral("gone\uFFFD.TRec")))}));
}

TEST_F(OddNameTest, RecentFilesAndTheLastFileSurviveTheSettings) {
    const QString path = OddFile("recent\xE9.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 6));
    recent.Add(path);
    app.DatRecFile = BytesOf(path);
    {
        const auto store = OpenAppSettings();
        SaveSettings(*store, app);
        recent.WriteList(*store);
    }
    // The next run reads the file from disk (QSettings keeps a file it has seen in memory).
    const QString copy = settings.Path() + QStringLiteral("/next.conf");
    ASSERT_TRUE(QFile::copy(settings.FilePath(), copy));
    QSettings next(copy, QSettings::IniFormat);
    AppState nextApp;
    LoadSettings(next, nextApp);
    EXPECT_EQ(nextApp.DatRecFile, BytesOf(path));
    RecentFileList nextRecent;
    nextRecent.ReadList(next);
    ASSERT_EQ(nextRecent.Size(), 1);
    EXPECT_EQ(BytesOf(nextRecent.At(0)), BytesOf(path));

    // Chosen from the File menu, it opens.
    recent = nextRecent;
    MakeFrameWithMeterView();
    frame->SendCommand(CommandId::RecentFileFirst);
    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(frame->Recording().Path(), BytesOf(path));
    EXPECT_EQ(recent.Size(), 1);
}

TEST_F(OddNameTest, SaveAsWritesTheNameGivenAndAsksBeforeReplacingItsCompletion) {
    MakeFrameWithMeterView();
    std::vector<std::uint8_t> buffer = test::RecordBuffer(kDeviceTypeLight, 10);

    prompter.AnswerSave(OddFile("saved\xE9.TRec"));
    ASSERT_TRUE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
    EXPECT_TRUE(prompter.messages.empty()) << prompter.Texts().join('|').toStdString();
    EXPECT_EQ(std::filesystem::file_size(BytesOf(OddFile("saved\xE9.TRec"))), 96u + 10 * 3);
    EXPECT_EQ(frame->Recording().Path(), BytesOf(OddFile("saved\xE9.TRec")));
    EXPECT_EQ(BytesOf(recent.At(0)), BytesOf(OddFile("saved\xE9.TRec")));

    // "saved\xE9" is completed to the file just written: the dialog never asked about that one.
    prompter.AnswerSave(OddFile("saved\xE9"));
    prompter.answers = {false};
    EXPECT_FALSE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
    EXPECT_EQ(prompter.Texts(),
              QStringList({QStringLiteral("File:%1\nalready exists.\nDo you want to replace it?")
                               .arg(files.filePath(QStringLiteral("saved\uFFFD.TRec")))}));
}

}  // namespace
}  // namespace tessaro
