/*
 * Exercises every way a record file enters or leaves the main window: File > Open, drag and drop,
 * the recent list, the command line and Save As. Most tests write real files into the test's
 * folder, queue an answer in the scripted prompter, and then run a command or call the frame's
 * Records object. The outcome is read back from what the prompter was asked or told, the current
 * recording and its path, the recent list and the Record view. An answer has to be queued before
 * the command that asks for it, and messages are cleared between steps so that each comparison
 * sees only its own step.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "app/frame_actions.h"
#include "app/vireo_app.h"
#include "frame_fixture.h"
#include "protocol/command_workflows.h"
#include "record_view/data_view.h"

namespace tessaro {
namespace {

using test::FrameTest;
using test::WriteRecord;

// The whole text is compared, so the path must have native separators, as the message shows it.
QString CannotOpen(const QString& path) {
    return QStringLiteral("File:%1\nCan not be opened!").arg(QDir::toNativeSeparators(path));
}

// The file is of a light meter while app.DeviceType says sound. That difference shows that the
// recording takes its type from the file and leaves the connected meter's type alone.
TEST_F(FrameTest, OpenShowsTheFileInTheRecordViewAndRemembersIt) {
    MakeFrameWithMeterView();
    const QString path = File("site.2024.05.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 120));
    app.DeviceType = kDeviceTypeSound;  // a sound meter is connected
    prompter.AnswerOpen(path);

    frame->SendCommand(CommandId::FileOpen);

    ASSERT_EQ(prompter.openRequests.size(), 1u);
    const Prompter::FileRequest& request = prompter.openRequests[0];
    EXPECT_EQ(request.title, "Open Record File");
    EXPECT_EQ(request.filters, QStringList({"Record File (*.TRec)"}));
    EXPECT_EQ(request.defaultSuffix, "TRec");
    EXPECT_EQ(request.folder, QString::fromStdString(app.RecFolder));  // nothing opened yet
    EXPECT_TRUE(prompter.messages.empty());

    const CurrentRecording& recording = frame->Recording();
    EXPECT_TRUE(recording.Loaded());
    EXPECT_EQ(recording.Record().deviceType, kDeviceTypeLight);  // the file's type
    EXPECT_EQ(app.DeviceType, kDeviceTypeSound);
    EXPECT_EQ(recording.Record().SampleCount(), 120u);
    EXPECT_EQ(frame->RecordView()->SampleCount(), 120);  // handed to the view
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), path);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), path);
    EXPECT_EQ(recent.Entries(), QStringList({path}));
    EXPECT_EQ(frame->CurrentView, 1);
    // The name up to its last dot.
    EXPECT_EQ(frame->RecordChild()->windowTitle(), "Record[site.2024.05]");
    EXPECT_EQ(frame->windowTitle(), "Tessaro Communication Tool - Record[site.2024.05]");
    // Only visible entries count: the "Recent File" placeholder has to be gone from view once a
    // numbered entry stands in the menu.
    QStringList fileItems;
    for (QAction* action : frame->Actions().FileMenu()->actions())
        if (action->isVisible() && !action->isSeparator())
            fileItems << action->text();
    EXPECT_TRUE(fileItems.contains("&1 " + QDir::toNativeSeparators(path)));
    EXPECT_FALSE(fileItems.contains("Recent File"));

    // The next Open starts at that file; cancelling changes nothing.
    frame->SendCommand(CommandId::FileOpen);
    // No answer was queued for this second request, which the prompter treats as Cancel.
    ASSERT_EQ(prompter.openRequests.size(), 2u);
    EXPECT_EQ(prompter.openRequests[1].fileName, path);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), path);
}

// Calls Open directly, without a menu command that could have switched views first, so Open itself
// has to create the Record view, activate it and hand it the samples.
TEST_F(FrameTest, OpeningBeforeTheRecordViewExistsStillShowsTheRecording) {
    MakeFrameWithMeterView();
    const QString path = File("early.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 12));
    ASSERT_TRUE(frame->Records().Open(path));
    ASSERT_NE(frame->RecordView(), nullptr);
    EXPECT_EQ(frame->MdiArea().activeSubWindow(), frame->RecordChild());
    EXPECT_EQ(frame->RecordView()->SampleCount(), 12);
    EXPECT_EQ(frame->RecordView()->DeviceType(), kDeviceTypeLight);
}

// A good recording is loaded first so that every refusal has something to lose: path, sample count
// and title must still be those of good.TRec after all the failures.
TEST_F(FrameTest, FilesThatAreNotRecordsAreRefusedAndTheShownRecordingStays) {
    MakeFrameWithMeterView();
    const QString good = File("good.TRec");
    ASSERT_TRUE(WriteRecord(good, kDeviceTypeSound, 50));
    ASSERT_TRUE(frame->Records().Open(good));

    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    // Four ways to be no record: 204 bytes with a wrong beginning, a file that ends after two
    // bytes, one with no bytes, and 204 bytes that begin with >!!1 but are refused all the same.
    const Bad bads[] = {
        {"magic.TRec", QByteArray("XY!0") + QByteArray(200, '\x01')},
        {"short.TRec", QByteArray(">!")},
        {"empty.TRec", QByteArray()},
        {"half.TRec", QByteArray(">!!1") + QByteArray(200, '\x01')},
    };
    for (const Bad& bad : bads) {
        const QString path = File(bad.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad.bytes);
        // Closing flushes the bytes to disk; Open reads the file by its path and could otherwise
        // find it still empty.
        file.close();
        // With the list emptied in each round, the comparison below also proves that a refusal
        // gives exactly one message.
        prompter.messages.clear();
        EXPECT_FALSE(frame->Records().Open(path)) << bad.name;
        ASSERT_EQ(prompter.Texts(), QStringList({CannotOpen(path)})) << bad.name;
        EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
    }
    prompter.messages.clear();
    EXPECT_FALSE(frame->Records().Open(File("missing.TRec")));
    EXPECT_EQ(prompter.Texts(), QStringList({CannotOpen(File("missing.TRec"))}));

    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), good);
    EXPECT_EQ(frame->Recording().Record().SampleCount(), 50u);
    EXPECT_EQ(frame->RecordChild()->windowTitle(), "Record[good]");
}

TEST_F(FrameTest, DropOpensOnlyTheFirstFileWhateverTheCaseOfItsExtension) {
    MakeFrameWithMeterView();
    const QString lower = File("lower.trec");
    const QString other = File("other.TRec");
    ASSERT_TRUE(WriteRecord(lower, kDeviceTypeSound, 10));
    ASSERT_TRUE(WriteRecord(other, kDeviceTypeLight, 10));

    // Something else first: nothing happens, not even the Record view.
    frame->Records().OpenDropped({File("notes.txt"), other});
    // The first entry decides: other.TRec is a valid record, but it stands second and is not
    // tried.
    EXPECT_EQ(frame->RecordView(), nullptr);
    EXPECT_TRUE(prompter.messages.empty());

    // Real drag and drop events, as a file manager sends them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(lower), QUrl::fromLocalFile(other)});
    ASSERT_TRUE(DropOnFrame(data));

    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), lower);
    // The two files have different meter types, so the type confirms which of them was loaded.
    EXPECT_EQ(frame->Recording().Record().deviceType, kDeviceTypeSound);
    EXPECT_EQ(recent.Entries(), QStringList({lower}));
    EXPECT_EQ(frame->CurrentView, 1);
}

// gone.TRec is put on the list but never written. It is added last and therefore stands first,
// which makes it the entry numbered 1.
TEST_F(FrameTest, RecentFileThatIsGoneIsReportedAndTakenOffTheList) {
    const QString kept = File("kept.TRec");
    const QString gone = File("gone.TRec");
    ASSERT_TRUE(WriteRecord(kept, kDeviceTypeLight, 30));
    recent.Add(kept);
    recent.Add(gone);  // entry 0
    MakeFrameWithMeterView();
    std::vector<QAction*> entries = frame->Actions().RecentEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->text(), "&1 " + QDir::toNativeSeparators(gone));

    // Chosen from the menu: the entry removes itself while its click runs.
    entries[0]->trigger();
    // Runs whatever the click left in the event queue before the list and the menu are examined.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.Texts(), QStringList({CannotOpen(gone)}));
    EXPECT_EQ(recent.Entries(), QStringList({kept}));
    // The actions are fetched again because the menu was rebuilt, and the pointers from before the
    // click may no longer be valid.
    entries = frame->Actions().RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->text(), "&1 " + QDir::toNativeSeparators(kept));
    EXPECT_NE(frame->RecordView(), nullptr);  // switched to it before opening

    prompter.messages.clear();
    // With the missing file off the list, kept.TRec has moved up from second to first, so the
    // command for the first entry now opens it.
    frame->SendCommand(CommandId::RecentFileFirst);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), kept);
    EXPECT_EQ(recent.Entries(), QStringList({kept}));

    // An entry past the end of the list does nothing.
    frame->SendCommand(static_cast<CommandId>(ToInt(CommandId::RecentFileFirst) + 5));
    EXPECT_TRUE(prompter.messages.empty());
}

// A file manager hands over a record file by its content as well as by its name: the content
// decides, and anything else is said to be unopenable rather than showing an empty Record view.
TEST_F(FrameTest, CommandLineFileOpensByItsContent) {
    MakeFrameWithMeterView();
    // The name has no extension at all, so only the content can tell that this is a record.
    const QString plain = File("plain");
    ASSERT_TRUE(WriteRecord(plain, kDeviceTypeSound, 5));
    EXPECT_TRUE(frame->Records().OpenCommandLine(plain));
    EXPECT_EQ(frame->CurrentView, 1);
    EXPECT_TRUE(frame->Recording().Loaded());
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(recent.Entries(), QStringList({plain}));

    const QString upper = File("UPPER.TREC");
    ASSERT_TRUE(WriteRecord(upper, kDeviceTypeSound, 5));
    EXPECT_TRUE(frame->Records().OpenCommandLine(upper));
    EXPECT_EQ(frame->RecordChild()->windowTitle(), "Record[UPPER]");
}

TEST_F(FrameTest, CommandLineFileThatIsNoRecordIsRefusedWithoutAnEmptyRecordView) {
    MakeFrameWithMeterView();
    const QString text = File("notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a recording\n");
    }
    // Three different failures: a file with other content, a name that does not exist, and a name
    // that is nothing but the extension and does not exist either.
    for (const QString& name : {text, File("missing.TRec"), File(".TRec")}) {
        SCOPED_TRACE(name.toStdString());
        prompter.messages.clear();
        EXPECT_FALSE(frame->Records().OpenCommandLine(name));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_TRUE(prompter.messages[0].text.endsWith(QStringLiteral("Can not be opened!")));
        // CurrentView is 1 after a successful open; 0 here means the window did not switch before
        // it knew that the file was a record.
        EXPECT_EQ(frame->CurrentView, 0);
        EXPECT_FALSE(frame->Recording().Loaded());
    }
    EXPECT_TRUE(recent.Entries().isEmpty());
}

// Starts the whole application object instead of the fixture's frame. Locals are destroyed in
// reverse order, so the settings, folders, prompter and clock declared before app outlive it, as
// they must while it uses them.
TEST(CommandLineFile, IsOpenedAtStartAndAddedToTheRecentFiles) {
    test::PrivateSettings settings;
    QTemporaryDir program;
    QTemporaryDir documents;
    const QString path = QDir(program.path()).filePath("start.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 8));
    test::ScriptedPrompter prompter;
    ManualClock clock;
    CVireoApp app(program.path(), documents.path());
    CommandLine line;
    line.file = path;
    ASSERT_TRUE(app.InitInstance(
        line, sim::MakeSimulatedMeters(sim::SimMeterSet::Light, {}, &clock), clock, prompter));
    CMainFrame* frame = app.MainFrame();
    EXPECT_NE(frame->MeterView(), nullptr);
    // The meter's tab is still made and comes first; the file from the command line adds its own
    // tab after it.
    EXPECT_EQ(frame->TabTitles(), QStringList({"Meter", "Record[start]"}));
    EXPECT_EQ(app.RecentFiles().Entries(), QStringList({path}));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(FrameTest, SaveAsProposesUntitledInTheRecordFolderAndRemembersTheFile) {
    MakeFrameWithMeterView();
    std::vector<std::uint8_t> buffer = test::RecordBuffer(kDeviceTypeLight, 40);
    const QString typed = File("REC/office");  // the dialog adds the extension
    prompter.AnswerSave(typed);

    EXPECT_TRUE(frame->Records().SaveAs(buffer, kDeviceTypeLight));

    ASSERT_EQ(prompter.saveRequests.size(), 1u);
    const Prompter::FileRequest& request = prompter.saveRequests[0];
    EXPECT_EQ(request.title, "Save Record File");
    EXPECT_EQ(request.filters, QStringList({"Record File (*.TRec)"}));
    EXPECT_EQ(request.defaultSuffix, "TRec");
    EXPECT_EQ(request.fileName, QDir(QString::fromStdString(app.RecFolder)).filePath("Untitled"));
    const QString saved = typed + ".TRec";
    // A light record takes 96 bytes ahead of the samples and 3 for each sample: 96 + 40 * 3 = 216.
    EXPECT_EQ(QFileInfo(saved).size(), 96 + 40 * 3);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), saved);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), saved);
    EXPECT_EQ(recent.Entries(), QStringList({saved}));

    // Cancelled: nothing changes.
    EXPECT_FALSE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
    // Once a file has been saved, the dialog proposes that file in place of Untitled, even though
    // this second request is cancelled.
    EXPECT_EQ(prompter.saveRequests.back().fileName, saved);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(FrameTest, SaveAsGivesEveryNameTheRecordExtension) {
    MakeFrameWithMeterView();
    std::vector<std::uint8_t> buffer = test::RecordBuffer(kDeviceTypeLight, 12);
    // Only .TRec, in any case, counts as the extension. Other text after a dot belongs to the
    // name, so site.2024.12.15 keeps its .15 and gets .TRec after it, while kept.trec stays as
    // typed.
    const std::pair<const char*, const char*> cases[] = {
        {"office.day", "office.day.TRec"}, {"site.2024.12.15", "site.2024.12.15.TRec"},
        {"plain", "plain.TRec"},           {"kept.trec", "kept.trec"},  // any case
        {"kept2.TREC", "kept2.TREC"},
    };
    for (const auto& [typed, saved] : cases) {
        SCOPED_TRACE(typed);
        prompter.AnswerSave(File(typed));
        ASSERT_TRUE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
        EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), File(saved));
        EXPECT_EQ(QFileInfo(File(saved)).size(), 96 + 12 * 3);
        // What was saved opens again the way files are opened.
        EXPECT_TRUE(frame->Records().OpenCommandLine(File(saved)));
    }
    // The completed name is the only one written; no file is left under the name as typed.
    EXPECT_FALSE(QFile::exists(File("office.day")));
    EXPECT_TRUE(prompter.messages.empty());
}

// The typed name office.day does not exist, but office.day.TRec does. The check for an existing
// file therefore has to come after the extension is added, or the old recording would be
// overwritten without a question.
TEST_F(FrameTest, SaveAsAsksBeforeReplacingTheCompletedName) {
    MakeFrameWithMeterView();
    const QString old = File("office.day.TRec");
    ASSERT_TRUE(WriteRecord(old, kDeviceTypeSound, 25));
    const QByteArray before = test::ReadAll(old);
    std::vector<std::uint8_t> buffer = test::RecordBuffer(kDeviceTypeLight, 12);

    prompter.AnswerSave(File("office.day"));
    // The single queued answer is No to the question about replacing; the file must then be the
    // same byte for byte.
    prompter.answers = {false};
    EXPECT_FALSE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
    EXPECT_EQ(prompter.Texts(),
              QStringList({QStringLiteral("File:%1\nalready exists.\nDo you want to replace it?")
                               .arg(QDir::toNativeSeparators(old))}));
    EXPECT_EQ(test::ReadAll(old), before);

    prompter.AnswerSave(File("office.day"));
    prompter.answers = {true};
    EXPECT_TRUE(frame->Records().SaveAs(buffer, kDeviceTypeLight));
    // 96 + 12 * 3 = 132 bytes: the file now holds the 12 light samples and no longer the 25 sound
    // samples.
    EXPECT_EQ(QFileInfo(old).size(), 96 + 12 * 3);
}

TEST_F(FrameTest, FailedSaveKeepsTheRecordFilePathAndTheOldFile) {
    MakeFrameWithMeterView();
    const QString old = File("old.TRec");
    ASSERT_TRUE(WriteRecord(old, kDeviceTypeSound, 25));
    ASSERT_TRUE(frame->Records().Open(old));
    recent.Add(old);
    const QByteArray before = test::ReadAll(old);

    std::vector<std::uint8_t> buffer = frame->Recording().FileBytes();
    // The folders in this path do not exist, so writing fails whatever rights the test runs with.
    // The name already ends in .TRec, so the message shows it just as typed.
    const QString unwritable = File("no/such/folder/new.TRec");
    prompter.AnswerSave(unwritable);
    EXPECT_FALSE(frame->Records().SaveAs(buffer, kDeviceTypeSound));
    EXPECT_EQ(prompter.Texts(), QStringList({QStringLiteral("File:%1\nCan not be saved!")
                                                 .arg(QDir::toNativeSeparators(unwritable))}));
    EXPECT_EQ(prompter.messages[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), old);
    EXPECT_EQ(QString::fromStdString(frame->Recording().Path()), old);
    EXPECT_EQ(recent.Entries(), QStringList({old}));
    // The earlier recording must survive on disk as well as in the window's state, since a failed
    // save is no reason to touch it.
    EXPECT_EQ(test::ReadAll(old), before);
}

}  // namespace
}  // namespace tessaro
