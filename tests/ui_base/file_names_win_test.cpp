// On Windows the windows' file names are text, handed to the system as UTF-16: a German or a
// Chinese name comes back from the file system as the same text.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include "model/atomic_file.h"
#include "ui_base/file_names.h"

namespace tessaro {
namespace {

TEST(FileNamesWindows, NamesGoToTheSystemAsUtf16AndComeBackAsTheSameText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& leaf :
         {QStringLiteral("B\u00FCro 2027.TRec"), QStringLiteral("\u6D4B\u8BD5\u8BB0\u5F55.TRec")}) {
        SCOPED_TRACE(leaf.toStdString());
        const QString name = dir.filePath(leaf);
        const std::filesystem::path path = ToFsPath(name);
        EXPECT_EQ(path.filename().native(), leaf.toStdWString());
        EXPECT_EQ(FromFsPath(path), name);
        const std::uint8_t bytes[] = {7};
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, bytes, &error)) << error;
        // Qt, which names files through the same system calls, sees the file by its text.
        EXPECT_TRUE(QFile::exists(name));
        EXPECT_TRUE(FileNameExists(name));
        EXPECT_EQ(DisplayFileName(name), QDir::toNativeSeparators(name));
    }
}

}  // namespace
}  // namespace tessaro
