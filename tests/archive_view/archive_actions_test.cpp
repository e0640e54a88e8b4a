#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include "archive_view/archive_actions.h"
#include "archive_view/archive_settings_dialog.h"
#include "archive_view/archive_table_model.h"
#include "archive_view/archive_view.h"
#include "archive_view/folder_import.h"
#include "archive_view_fixture.h"
#include "ui_base/file_names.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro::test {
namespace {

const char* const kAwayServer = "postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2";

// The archive as the main frame holds it, with its settings in an INI file of the test's own.
class ArchiveActionsTest : public ArchiveViewTest {
protected:
    void SetUp() override {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        SaveArchiveSettings(settings, ArchiveSettings{FromNativeString(Url()), true});
    }
    [[nodiscard]] QString SettingsFile() const {
        return FromFsPath(folder_.path() / "settings.ini");
    }
    std::unique_ptr<ArchiveActions> Make() {
        return std::make_unique<ArchiveActions>(
            [this] { return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat); },
            prompter_, nullptr, "tester");
    }
    // Runs `act` on the next modal dialog once it is open.
    template <typename Dialog, typename Act>
    static void OnDialog(Act act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    }

    ScriptedPrompter prompter_;
};

TEST_F(ArchiveActionsTest, ADownloadIsKeptOnceAndTheStatusBarSaysSo) {
    auto actions = Make();
    QSignalSpy status(actions.get(), &ArchiveActions::StatusText);
    const auto bytes = RecordFileBytes(kDeviceTypeSound, 30, Day(2026, 3, 1));
    const QString first = actions->KeepDownload(bytes);
    EXPECT_TRUE(first.startsWith("The download is in the archive as recording "))
        << first.toStdString();
    EXPECT_EQ(actions->KeepDownload(bytes).left(39), "The download was in the archive already");
    EXPECT_EQ(status.count(), 2);
    EXPECT_TRUE(actions->KeepDownload(RecordFileBytes(kDeviceTypeSound, 31, Day(2026, 3, 1)))
                    .contains("overlapping an earlier download"));
    EXPECT_EQ(access_.List({}).rows.size(), 2u);
    EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(ArchiveActionsTest, TurnedOffNothingIsKept) {
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        SaveArchiveSettings(settings, ArchiveSettings{FromNativeString(Url()), false});
    }
    auto actions = Make();
    EXPECT_EQ(actions->KeepDownload(RecordFileBytes(kDeviceTypeSound, 30, Day(2026, 3, 1))), "");
    EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
}

TEST_F(ArchiveActionsTest, WhileTheServerIsAwayTheDownloadWaitsBesideTheSettings) {
    {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        SaveArchiveSettings(settings, ArchiveSettings{kAwayServer, true});
    }
    auto actions = Make();
    const QString text =
        actions->KeepDownload(RecordFileBytes(kDeviceTypeSound, 30, Day(2026, 3, 1)));
    EXPECT_TRUE(text.startsWith("The download is not in the archive yet: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("held")) << text.toStdString();
    EXPECT_EQ(actions->Access().Held(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "archive-queue"));
}

TEST_F(ArchiveActionsTest, SettingsAreStoredAndTakeEffectAtOnce) {
    auto actions = Make();
    const std::string other = "sqlite:" + (folder_.path() / "team.sqlite").string();
    OnDialog<ArchiveSettingsDialog>([&other](ArchiveSettingsDialog& dialog) {
        // A password is refused first; the dialog stays until a URL without one.
        dialog.UrlField()->setText("postgresql://me:pw@server/db");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        dialog.UrlField()->setText(QString::fromStdString(other));
        dialog.AutoArchiveBox()->setChecked(false);
        dialog.accept();
    });
    actions->OnSettings();
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_TRUE(prompter_.messages[0].text.contains("password"));
    EXPECT_EQ(actions->Access().UrlText(), other);
    EXPECT_FALSE(actions->Settings().autoArchive);
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(LoadArchiveSettings(settings),
              (ArchiveSettings{QString::fromStdString(other), false}));
    // No password anywhere in the settings file.
    std::ifstream in(ToFsPath(SettingsFile()));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("pw@"), std::string::npos);
}

TEST_F(ArchiveActionsTest, ImportFolderEndsWithItsSummary) {
    const std::filesystem::path in = folder_.path() / "in";
    std::filesystem::create_directories(in);
    const auto bytes = RecordFileBytes(kDeviceTypeLight, 10, Day(2026, 2, 1));
    std::ofstream(in / "one.TRec", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(in / "bad.TRec") << "no record";
    auto actions = Make();
    QSignalSpy status(actions.get(), &ArchiveActions::StatusText);
    prompter_.folderAnswers = {FromFsPath(in)};
    QString shown;
    OnDialog<ImportSummaryDialog>([&shown](ImportSummaryDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
        dialog.accept();
    });
    actions->OnImportFolder();
    EXPECT_TRUE(shown.contains("bad.TRec: ")) << shown.toStdString();
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toString().startsWith("2 record file(s) in "));
    EXPECT_EQ(access_.List({}).rows.size(), 1u);

    // Cancelling the folder dialog does nothing.
    actions->OnImportFolder();
    EXPECT_EQ(status.count(), 1);
}

TEST_F(ArchiveActionsTest, AddFileAndFetchSayWhatWentWrong) {
    auto actions = Make();
    actions->OnAddFile(std::vector<std::uint8_t>{1, 2, 3}, "/tmp/x.TRec");
    ASSERT_EQ(prompter_.messages.size(), 1u);
    // The file's name as the system writes it (its separators differ on Windows).
    EXPECT_TRUE(prompter_.messages[0].text.startsWith("File:"))
        << prompter_.messages[0].text.toStdString();
    EXPECT_TRUE(prompter_.messages[0].text.contains("x.TRec\nCan not be added"));
    EXPECT_FALSE(actions->Fetch(99));
    EXPECT_EQ(prompter_.messages.size(), 2u);
    QSignalSpy open(actions.get(), &ArchiveActions::OpenRequested);
    actions->View().SelectIds({AddRecording(Day(2026, 1, 1))});
    actions->View().Refresh();
    actions->View().SelectIds({actions->View().Model().Rows().front().id});
    actions->View().OpenSelected();
    EXPECT_EQ(open.count(), 1);
}

}  // namespace
}  // namespace tessaro::test
