#include <gtest/gtest.h>

#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "archive/archive_url.h"
#include "archive_view/archive_settings.h"
#include "archive_view/archive_settings_dialog.h"
#include "archive_view/folder_import.h"
#include "archive_view_fixture.h"
#include "ui_base/file_names.h"
#include "ui_support/scripted_prompter.h"

namespace tessaro::test {
namespace {

TEST(ArchiveSettingsDialog, AUrlWithAPasswordIsRefusedWithTheReasonAndTheDialogStaysOpen) {
    ScriptedPrompter prompter;
    ArchiveSettingsDialog dialog({}, prompter);
    EXPECT_EQ(dialog.UrlField()->accessibleName(), "Archive URL");
    EXPECT_TRUE(dialog.AutoArchiveBox()->isChecked());
    dialog.UrlField()->setText("postgresql://team:s3cret@db.example/noise");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const QString text = prompter.messages[0].text;
    EXPECT_TRUE(text.startsWith("The archive URL is refused: the archive URL holds a password"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("~/.pgpass"));
    EXPECT_FALSE(text.contains("s3cret"));

    dialog.UrlField()->setText("postgresql://team@db.example/noise?sslmode=require");
    dialog.AutoArchiveBox()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().url, "postgresql://team@db.example/noise?sslmode=require");
    EXPECT_FALSE(dialog.Result().autoArchive);
}

TEST(ArchiveSettingsDialog, TestConnectionShowsWhatTheArchiveSaidForTheUrlTyped) {
    ScriptedPrompter prompter;
    std::vector<std::string> asked;
    ArchiveSettingsDialog dialog({}, prompter, nullptr, [&asked](const std::string& url) {
        asked.push_back(url);
        return ArchiveAccess::Check{true, "The archive answers: 3 recordings."};
    });
    dialog.UrlField()->setText("sqlite:/tmp/a.sqlite");
    dialog.TestButton()->click();
    EXPECT_EQ(asked, (std::vector<std::string>{"sqlite:/tmp/a.sqlite"}));
    EXPECT_EQ(dialog.TestResult()->text(), "The archive answers: 3 recordings.");
    // A URL that cannot be used is not tried.
    dialog.UrlField()->setText("postgresql://u:pw@h/d");
    EXPECT_EQ(dialog.TestResult()->text(), "");
    dialog.TestButton()->click();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(dialog.TestResult()->text().startsWith("The archive URL is refused"));
    // Empty is the default file; Default writes it out.
    dialog.UrlField()->clear();
    dialog.TestButton()->click();
    EXPECT_EQ(asked.back(), archive::DefaultArchiveUrl().text);
    dialog.DefaultButton()->click();
    EXPECT_EQ(dialog.UrlField()->text(), FromNativeString(archive::DefaultArchiveUrl().text));
}

TEST(ArchiveSettings, StoredAndReadBackWithTheQueueBesideThem) {
    TempFolder folder;
    const QString file = FromFsPath(folder.path() / "settings.ini");
    {
        QSettings settings(file, QSettings::IniFormat);
        const ArchiveSettings fresh = LoadArchiveSettings(settings);
        EXPECT_EQ(fresh.url, "");
        EXPECT_TRUE(fresh.autoArchive);
        EXPECT_EQ(fresh.EffectiveUrl(), FromNativeString(archive::DefaultArchiveUrl().text));
        SaveArchiveSettings(settings, ArchiveSettings{"postgresql://db/noise", false});
    }
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(LoadArchiveSettings(settings), (ArchiveSettings{"postgresql://db/noise", false}));
    EXPECT_EQ(ArchiveQueueFolder(settings), folder.path() / "archive-queue");
}

class FolderImportTest : public ArchiveViewTest {
protected:
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(in_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void SetUp() override {
        std::filesystem::create_directories(in_);
        Write("a.TRec", RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 1, 1)));
        Write("b.trec", RecordFileBytes(kDeviceTypeLight, 10, Day(2026, 1, 2)));
        Write("copy of a.TRec", RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 1, 1)));
        Write("d.TRec", RecordFileBytes(kDeviceTypeSound, 12, Day(2026, 1, 1)));  // overlaps a
        Write("junk.TRec", {1, 2, 3, 4, 5});
        Write("notes.txt", RecordFileBytes(kDeviceTypeSound, 10, Day(2026, 1, 9)));
        std::filesystem::create_directory(in_ / "folder.TRec");
    }
    std::filesystem::path in_ = folder_.path() / "in";
};

TEST_F(FolderImportTest, AddsEachRecordFileOnceAndNamesWhatItRefused) {
    std::vector<std::size_t> steps;
    const ImportSummary summary = ImportFolder(access_, in_, [&](std::size_t done, std::size_t) {
        steps.push_back(done);
        return true;
    });
    EXPECT_EQ(summary.total, 5u);
    EXPECT_EQ(summary.added, 3u);
    EXPECT_EQ(summary.overlap, 1u);
    EXPECT_EQ(summary.present, 1u);
    ASSERT_EQ(summary.refused.size(), 1u);
    EXPECT_EQ(summary.refused[0].first.filename(), "junk.TRec");
    EXPECT_EQ(steps, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(access_.List({}).rows.size(), 3u);
    EXPECT_EQ(ImportSummaryText(summary).toStdString(),
              "5 record file(s) in " + in_.string() +
                  ": 3 added (1 overlapping an earlier download), 1 already in the archive, 1 "
                  "refused.");

    // Again: everything is there already.
    const ImportSummary again = ImportFolder(access_, in_, {});
    EXPECT_EQ(again.added, 0u);
    EXPECT_EQ(again.present, 4u);
}

TEST_F(FolderImportTest, StopsWhenAskedAndWhenTheArchiveFails) {
    const ImportSummary stopped =
        ImportFolder(access_, in_, [](std::size_t done, std::size_t) { return done < 2; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.Tried(), 2u);
    EXPECT_EQ(access_.List({}).rows.size(), 2u);
    EXPECT_TRUE(ImportSummaryText(stopped).contains("Stopped by the user after 2 file(s)"));

    ArchiveAccess away("postgresql:///x?host=/nonexistent/socket&port=1&connect_timeout=2",
                       QueueFolder(), "tester");
    const ImportSummary failed = ImportFolder(away, in_, {});
    EXPECT_EQ(failed.Tried(), 0u);
    EXPECT_NE(failed.stopped, "");
    EXPECT_TRUE(ImportSummaryText(failed).contains("The archive failed after 0 file(s)"));

    const ImportSummary missing = ImportFolder(access_, folder_.path() / "nowhere", {});
    EXPECT_NE(missing.folderError, "");
    EXPECT_TRUE(ImportSummaryText(missing).contains("Can not be read"));
}

}  // namespace
}  // namespace tessaro::test
