// File names whose bytes are not UTF-8 keep every byte on their way through the windows.
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include "ui_base/file_names.h"

namespace tessaro {
namespace {

TEST(FileNames, EveryByteStringComesBackExactly) {
    const QByteArray cases[] = {
        "",
        "/tmp/plain.TRec",
        "/tmp/caf\xC3\xA9.TRec",  // valid UTF-8 stays text
        "/tmp/caf\xE9.TRec",      // Latin-1
        "\xFF\xFE",
        "\xC3",                  // a sequence cut short at the end
        "\xE2\x82x",             // ... and in the middle
        "\xC0\x80",              // overlong NUL
        "\xED\xA0\x80",          // a surrogate written as UTF-8
        "\xED\xB3\xA9",          // U+DCE9 written as UTF-8: not the escape of 0xE9
        "\xF4\x90\x80\x80",      // past U+10FFFF
        "\xF0\x9F\x93\x88\xE9",  // a character outside the BMP, then a stray byte
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString name = DecodeFileName(bytes);
        EXPECT_EQ(EncodeFileName(name), bytes);
        EXPECT_EQ(FromFsPath(ToFsPath(name)), name);
        EXPECT_EQ(ToFsPath(name).native(), bytes.toStdString());
    }
    // Valid names read as the same text Qt makes of them.
    EXPECT_EQ(DecodeFileName("/tmp/caf\xC3\xA9.TRec"), QStringLiteral("/tmp/caf\u00E9.TRec"));
    EXPECT_EQ(DecodeFileName("\xF0\x9F\x93\x88"), QString::fromUtf8("\xF0\x9F\x93\x88"));
    // Two names that differ only in bytes that are not text stay two names.
    EXPECT_NE(DecodeFileName("a\xE9"), DecodeFileName("a\xE8"));
    EXPECT_NE(DecodeFileName("a\xE9"), DecodeFileName("a\xED\xB3\xA9"));
}

TEST(FileNames, AreShownWithAReplacementCharacterForEachByteThatIsNotText) {
    EXPECT_EQ(DisplayFileName(DecodeFileName("/tmp/caf\xE9\xFF.TRec")),
              QStringLiteral("/tmp/caf\uFFFD\uFFFD.TRec"));
    EXPECT_EQ(DisplayFileName(QStringLiteral("/tmp/caf\u00E9.TRec")),
              QStringLiteral("/tmp/caf\u00E9.TRec"));
    // Half of a character's surrogate pair is no byte that is not text.
    EXPECT_EQ(DisplayFileName(DecodeFileName("\xF0\x9F\x92\x80\xFF")),
              QString::fromUtf8("\xF0\x9F\x92\x80\xEF\xBF\xBD"));
}

TEST(FileNames, EscapedNamesShowEachByteAndAreTypedBack) {
    const struct {
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"caf\xE9.TRec", "caf\\xE9.TRec"},
        {"\xFF\x80", "\\xFF\\x80"},
        {"caf\xC3\xA9", "caf\u00E9"},  // text stays text
        {"plain", "plain"},
        // Characters outside the BMP whose second UTF-16 half lies where the stand-ins for
        // bytes are (U+DC80..U+DCFF): U+1F480 and U+1F4FF stay the characters they are.
        {"\xF0\x9F\x92\x80.TRec", "\xF0\x9F\x92\x80.TRec"},
        {"\xF0\x9F\x93\xBF\xE9", "\xF0\x9F\x93\xBF\\xE9"},
    };
    for (const auto& c : cases) {
        const QString name = DecodeFileName(c.bytes);
        EXPECT_EQ(EscapedFileName(name), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(EncodeFileName(UnescapeFileName(EscapedFileName(name))), c.bytes) << c.shown;
    }
    // Only bytes 80..FF were ever escaped; anything else written with \x is text.
    for (const char* text : {"a\\x41", "a\\x7F", "a\\xG0", "a\\x8", "a\\x", "\\"}) {
        EXPECT_EQ(UnescapeFileName(QString::fromUtf8(text)), QString::fromUtf8(text)) << text;
    }
    EXPECT_EQ(EncodeFileName(UnescapeFileName(QStringLiteral("x\\xe9"))), QByteArray("x\xE9"));
}

TEST(FileNames, UrlsOfDroppedFilesKeepTheirBytes) {
    EXPECT_EQ(EncodeFileName(LocalFileOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9%20x.TRec"))),
              QByteArray("/tmp/caf\xE9 x.TRec"));
    EXPECT_EQ(LocalFileOfUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/caf\u00E9.TRec"))),
              QStringLiteral("/tmp/caf\u00E9.TRec"));
    EXPECT_EQ(LocalFileOfUrl(QUrl(QStringLiteral("https://example.org/a.TRec"))), QString());
}

TEST(FileNames, AbsoluteNamesKeepTheirBytes) {
    const QString name = DecodeFileName("sub/../caf\xE9.TRec");
    const QString absolute = AbsoluteFileName(name);
    const QByteArray bytes = EncodeFileName(absolute);
    EXPECT_TRUE(bytes.startsWith('/'));
    EXPECT_TRUE(bytes.endsWith("/caf\xE9.TRec")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("sub"));
    EXPECT_EQ(FolderOfFileName(DecodeFileName("/tmp/d\xE9/x.TRec")), DecodeFileName("/tmp/d\xE9"));
}

TEST(FileNames, SettingsKeepNamesThatAreNotTextAndStoreTextAsText) {
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("written.ini"));
    const QString odd = DecodeFileName("/tmp/caf\xE9.TRec");
    const QString plain = QStringLiteral("/tmp/caf\u00E9.TRec");
    {
        QSettings settings(written, QSettings::IniFormat);
        settings.setValue(QStringLiteral("odd"), FileNameSetting(odd));
        settings.setValue(QStringLiteral("plain"), FileNameSetting(plain));
    }
    // Read from a copy: QSettings keeps files it has seen in memory, the next run reads the disk.
    const QString copy = folder.filePath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(QFile::copy(written, copy));
    const QSettings settings(copy, QSettings::IniFormat);
    EXPECT_EQ(FileNameOfSetting(settings.value(QStringLiteral("odd"))), odd);
    EXPECT_EQ(FileNameOfSetting(settings.value(QStringLiteral("plain"))), plain);
    EXPECT_EQ(settings.value(QStringLiteral("plain")).typeId(), QMetaType::QString);
    // A character whose second UTF-16 half looks like a byte's stand-in is still text.
    EXPECT_EQ(FileNameSetting(DecodeFileName("/tmp/\xF0\x9F\x92\x80.TRec")).typeId(),
              QMetaType::QString);
}

}  // namespace
}  // namespace tessaro
