// The archive in the main window: every download kept before its Save As, the Archive tab, and
// a recording opened from it into the Record view.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>

#include "app/app_settings.h"
#include "app/archive_tab.h"
#include "app/frame_actions.h"
#include "app/instrument_controller.h"
#include "archive/archive_store.h"
#include "archive_view/archive_actions.h"
#include "archive_view/archive_settings.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "frame_fixture.h"
#include "link/meter_link.h"
#include "record_view/data_view.h"
#include "support/archive_files.h"

namespace tessaro::test {
namespace {

class ArchiveTabTest : public FrameTest {
protected:
    // A frame over a simulated sound meter holding 300 samples, its archive a file of the
    // test's own (`automatic`: every download into it).
    void MakeArchivedFrame(bool automatic = true) {
        // Through the program's own store: a file here, the registry on Windows.
        if (const auto store = OpenAppSettings())
            SaveArchiveSettings(*store, ArchiveSettings{FromNativeString(url_), automatic});
        sim::SimulatedMetersOptions options;
        options.storedSamples = 300;
        frame = std::make_unique<CMainFrame>(
            app, recent, prompter,
            sim::MakeSimulatedMeters(sim::SimMeterSet::Sound, options, &clock), clock,
            CMainFrame::Options{});
        frame->show();
        frame->SendCommand(CommandId::MeterView);
        frame->SendCommand(CommandId::Connect);
        ASSERT_EQ(frame->Controller().Link().Connected(), 1);
    }

    // Data Download, answered OK, to its Save As.
    void Download() {
        const std::size_t saves = prompter.saveRequests.size();
        frame->SendCommand(CommandId::DataDownload);
        QElapsedTimer running;
        running.start();
        while ((frame->Controller().Busy() || prompter.saveRequests.size() == saves) &&
               running.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(prompter.saveRequests.size(), saves + 1);
    }

    [[nodiscard]] std::vector<archive::RecordingInfo> Archived() const {
        const auto store =
            archive::OpenArchive(*archive::ParseArchiveUrl(url_).url, archive::OpenMode::Create);
        return store->List({});
    }

    std::string url_ = "sqlite:" + files.filePath("archive.sqlite").toStdString();
};

TEST_F(ArchiveTabTest, ACancelledSaveAsLosesNothingAndTheStatusBarSaysWhere) {
    MakeArchivedFrame();
    prompter.CancelSave();
    Download();
    const auto archived = Archived();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0].sampleCount, 300);
    EXPECT_EQ(
        frame->statusBar()->currentMessage(),
        QStringLiteral("The download is in the archive as recording %1.").arg(archived[0].id));

    // Downloaded again (another download time, so other bytes): added and flagged, and saving
    // it works as ever.
    const QString saved = File("again.TRec");
    prompter.AnswerSave(saved);
    Download();
    EXPECT_EQ(Archived().size(), 2u);
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("overlapping an earlier download"))
        << frame->statusBar()->currentMessage().toStdString();
    const QByteArray file = ReadAll(saved);
    EXPECT_EQ(frame->Recording().FileBytes(), std::vector<std::uint8_t>(file.begin(), file.end()));
}

TEST_F(ArchiveTabTest, TurnedOffADownloadIsOnlySaved) {
    MakeArchivedFrame(false);
    prompter.CancelSave();
    Download();
    EXPECT_FALSE(QFile::exists(files.filePath("archive.sqlite")));
}

TEST_F(ArchiveTabTest, TheArchiveTabOpensARecordingInTheRecordView) {
    MakeArchivedFrame();
    prompter.CancelSave();
    Download();
    frame->SendCommand(CommandId::ArchiveView);
    CChildFrame* tab = frame->Archive().Child();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(frame->IsTabShown(tab));
    EXPECT_EQ(frame->TabTitles(), QStringList({"Meter", "Archive"}));
    ArchiveView& view = frame->Archive().Actions().View();
    ASSERT_EQ(view.Model().Rows().size(), 1u);

    // A double-click on the row: the Record view shows the archived bytes, named after them.
    emit view.Table()->doubleClicked(view.Model().index(0, 0));
    ASSERT_NE(frame->RecordView(), nullptr);
    EXPECT_TRUE(frame->IsTabShown(frame->RecordChild()));
    EXPECT_TRUE(frame->Recording().Loaded());
    const auto archived =
        archive::OpenArchive(*archive::ParseArchiveUrl(url_).url, archive::OpenMode::Existing)
            ->Get(view.Model().At(0).id);
    EXPECT_EQ(frame->Recording().FileBytes(), archived->fileBytes);
    EXPECT_TRUE(frame->RecordChild()->windowTitle().startsWith("Record["));

    // Closing the Archive tab hides it; the command brings it back.
    tab->close();
    EXPECT_FALSE(frame->IsTabShown(tab));
    frame->SendCommand(CommandId::ArchiveView);
    EXPECT_TRUE(frame->IsTabShown(tab));
    EXPECT_EQ(frame->Archive().Child(), tab);
}

TEST_F(ArchiveTabTest, SeveralRecordingsGoToTheCampaignHandlerOrTheUserIsAskedForOne) {
    MakeArchivedFrame();
    QList<qint64> asked;
    // The frame opens several as one campaign: an id the archive does not hold is reported
    // and nothing opens.
    frame->Archive().Open({1, 2});
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_TRUE(frame->RecordView() == nullptr || frame->RecordView()->ShownCampaign() == nullptr);
    // Without a handler the user is asked to choose one.
    frame->Archive().SetOpenSeveral({});
    frame->Archive().Open({1, 2});
    EXPECT_EQ(prompter.messages.back().text, "Choose one recording to open it in the Record view.");
    frame->Archive().SetOpenSeveral([&asked](const QList<qint64>& ids) { asked = ids; });
    frame->Archive().Open({2, 1});
    EXPECT_EQ(asked, (QList<qint64>{2, 1}));
}

TEST_F(ArchiveTabTest, AddToArchiveTakesTheFileShown) {
    MakeArchivedFrame();
    EXPECT_FALSE(frame->Actions().Action(CommandId::AddToArchive)->isEnabled());
    const QString path = File("office.TRec");
    ASSERT_TRUE(WriteRecord(path, kDeviceTypeLight, 40));
    ASSERT_TRUE(frame->Records().Open(path));
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Actions().Action(CommandId::AddToArchive)->isEnabled());
    frame->SendCommand(CommandId::AddToArchive);
    const auto archived = Archived();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0].sampleCount, 40);
    EXPECT_TRUE(
        frame->statusBar()->currentMessage().startsWith("The record file is in the archive"));
}

}  // namespace
}  // namespace tessaro::test
