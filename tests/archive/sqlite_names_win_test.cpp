// An SQLite archive whose file name is not ASCII, named in an archive URL as the command line and
// the settings hand it over (UTF-8): on Windows the name reaches the system through UTF-16 and
// SQLite through UTF-8, and both mean the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive_store.h"
#include "archive/archive_url.h"
#include "model/file_path.h"
#include "support/archive_files.h"
#include "support/temp_folder.h"

namespace tessaro::test {
namespace {

TEST(SqliteArchiveNamesWin, AnArchiveNamedInUtf8IsTheFileOfThatName) {
    TempFolder folder;
    // "Büro Archiv 测试.sqlite", as UTF-8 bytes.
    const std::string name = "B\xC3\xBCro Archiv \xE6\xB5\x8B\xE8\xAF\x95.sqlite";
    const std::string text = "sqlite:" + NameOfPath(folder.path()) + "\\" + name;
    const auto parsed = archive::ParseArchiveUrl(text);
    ASSERT_TRUE(parsed.url) << parsed.error;
    {
        auto store = archive::OpenArchive(*parsed.url, archive::OpenMode::Create);
        const auto added = store->Add(RecordFileBytes(kDeviceTypeSound, 12, 1000), {}, "kim");
        EXPECT_EQ(added.status, archive::AddStatus::Added);
    }
    // The file is there under the wide name, and nothing else is.
    const std::filesystem::path expected = folder.path() / L"B\u00fcro Archiv \u6d4b\u8bd5.sqlite";
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.path().extension() == L".sqlite" ? 1 : 0;
    EXPECT_EQ(files, 1);
    // Opened again by the same text, it holds the recording.
    auto again =
        archive::OpenArchive(*archive::ParseArchiveUrl(text).url, archive::OpenMode::Existing);
    EXPECT_EQ(again->List({}).size(), 1u);
}

TEST(SqliteArchiveNamesWin, AMissingArchiveIsNamedInTheMessageAsItWasGiven) {
    TempFolder folder;
    // "测试 missing.sqlite": no character of it fits the ANSI code page.
    const std::string name =
        NameOfPath(folder.path()) + "\\\xE6\xB5\x8B\xE8\xAF\x95 missing.sqlite";
    try {
        (void)archive::OpenArchive(*archive::ParseArchiveUrl("sqlite:" + name).url,
                                   archive::OpenMode::Existing);
        ADD_FAILURE() << "a missing archive was opened";
    } catch (const archive::ArchiveError& e) {
        EXPECT_EQ(e.Fault(), archive::ArchiveFault::Missing);
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tessaro::test
