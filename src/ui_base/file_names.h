#pragma once

#include <filesystem>
#include <string>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QUrl;
class QVariant;

namespace tessaro {

// File names as the windows hold them. A name on Linux is a string of bytes that need not be
// UTF-8, while Qt decodes names as UTF-8 and turns every byte it cannot decode into U+FFFD, so
// such a file could not be named again. Here every byte that is not part of valid UTF-8 stays in
// the text as a lone low surrogate U+DC80..U+DCFF (one per byte), which no valid text holds, and
// goes back to the same byte: DecodeFileName and EncodeFileName undo each other exactly.
[[nodiscard]] QString DecodeFileName(QByteArrayView bytes);
[[nodiscard]] QByteArray EncodeFileName(const QString& name);

// The name's bytes as the core's file functions take them, and back.
[[nodiscard]] std::filesystem::path ToFsPath(const QString& name);
[[nodiscard]] QString FromFsPath(const std::filesystem::path& path);
// The byte strings the program keeps paths in (AppState, RecordFilePath).
[[nodiscard]] inline std::string ToNativeString(const QString& name) {
    return EncodeFileName(name).toStdString();
}
[[nodiscard]] inline QString FromNativeString(const std::string& bytes) {
    return DecodeFileName(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The name as a person reads it (messages, titles, menus): native separators, and U+FFFD for
// each byte that is not text.
[[nodiscard]] QString DisplayFileName(const QString& name);

// The name as a list of files shows it and a person may type it back: each byte that is not text
// written as \xHH (upper-case hex), so two such names stay apart. UnescapeFileName takes that
// form back to the name; a "\x" not followed by a byte of 80..FF stays as it is.
[[nodiscard]] QString EscapedFileName(const QString& name);
[[nodiscard]] QString UnescapeFileName(const QString& shown);

// The absolute, cleaned form of `name` (against the current folder), without losing any byte.
[[nodiscard]] QString AbsoluteFileName(const QString& name);
// The folder part of an absolute `name` ("" when it has none).
[[nodiscard]] QString FolderOfFileName(const QString& name);
[[nodiscard]] bool FileNameExists(const QString& name);

// The local file a URL names (a drop, a native file dialog), bytes kept; "" for another scheme.
[[nodiscard]] QString LocalFileOfUrl(const QUrl& url);

// Settings values: a name that is valid text is stored as text, as ever; any other is stored as
// its bytes, which QSettings keeps exactly. Reading takes either form.
[[nodiscard]] QVariant FileNameSetting(const QString& name);
[[nodiscard]] QString FileNameOfSetting(const QVariant& value);

}  // namespace tessaro
