// Names held as strings (the command line, settings) reach the system as the same file, on
// POSIX as bytes and on Windows through UTF-16.
#include "model/file_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "model/atomic_file.h"

namespace tessaro {
namespace {

// The Windows test picks entries 1 to 3 by index, so a new name goes at the end. The last name
// holds U+1F4C8, which is four bytes in UTF-8 and two units in UTF-16.
const std::vector<std::string> kNames = {
    "plain.TRec",
    "B\xC3\xBCro 2027.TRec",                                  // Büro 2027.TRec
    "\xE6\xB5\x8B\xE8\xAF\x95\xE8\xAE\xB0\xE5\xBD\x95.TRec",  // 测试记录.TRec
    "\xF0\x9F\x93\x88 outside the BMP.TRec",
};

TEST(FilePath, ANameWrittenThroughItsPathIsListedUnderTheSameName) {
    test::TempFolder folder;
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder.path() / PathOfName(name);
        const std::uint8_t bytes[] = {1, 2, 3};
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;
        bool listed = false;
        // The folder still holds the files of the earlier names, so the loop looks for one match
        // among the entries instead of expecting a single file.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            listed = listed || NameOfPath(entry.path().filename()) == name;
        EXPECT_TRUE(listed);
        // The whole path goes to a string and back here, folder included; the first byte read, 1,
        // shows that it still leads to the file just written.
        std::FILE* file = OpenFile(PathOfName(NameOfPath(path)), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::fgetc(file), 1);
        std::fclose(file);
    }
}

TEST(FilePath, NamesComeBackExactly) {
    for (const std::string& name : kNames)
        EXPECT_EQ(NameOfPath(PathOfName(name)), name);
    EXPECT_EQ(NameOfPath(PathOfName("")), "");
}

#ifdef _WIN32
TEST(FilePath, WindowsNamesAreTheUtf16OfTheText) {
    EXPECT_EQ(PathOfName(kNames[1]).native(), L"B\u00FCro 2027.TRec");
    EXPECT_EQ(PathOfName(kNames[2]).native(), L"\u6D4B\u8BD5\u8BB0\u5F55.TRec");
    EXPECT_EQ(PathOfName(kNames[3]).native(), L"\U0001F4C8 outside the BMP.TRec");  // a pair
}
#endif

}  // namespace
}  // namespace tessaro
