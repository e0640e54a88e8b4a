#include "ui_base/file_names.h"

#include <system_error>

#include <QDir>
#include <QUrl>
#include <QVariant>

#include "model/text_encoding.h"

namespace tessaro {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // byte b (0x80..0xFF) is kept as U+DC00 + b

bool IsEscape(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

// Whether the unit at `i` stands in for a byte. The second half of a surrogate pair can have the
// same value (U+1F480 is D83D DC80), but it is part of a character, never a byte.
bool IsEscapeAt(const QString& name, qsizetype i) {
    return IsEscape(name[i].unicode()) &&
           (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length =
            DecodeUtf8(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())),
                       static_cast<std::size_t>(at), code);
        // No character could be decoded here, so one byte is kept and decoding tries again at the
        // next. Bytes 61 FF 62 become U+0061, U+DCFF, U+0062.
        if (length == 0) {
            name.append(
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[at]))));
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            name.append(QChar(QChar::highSurrogate(code)));
            name.append(QChar(QChar::lowSurrogate(code)));
        } else {
            name.append(QChar(static_cast<char16_t>(code)));
        }
        at += static_cast<qsizetype>(length);
    }
    return name;
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    std::string utf8;
    const auto append = [&bytes, &utf8](char32_t code) {
        utf8.clear();
        AppendUtf8(utf8, code);
        bytes.append(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // Pairs must be taken before the escape test: the low half of U+1F480 is U+DC80, which
        // would otherwise go out as the single byte 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            append(QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (IsEscape(unit)) {
            bytes.append(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            append(0xFFFD);  // half a pair is no character; Qt writes the same
        } else {
            append(unit);
        }
    }
    return bytes;
}

std::filesystem::path ToFsPath(const QString& name) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(EncodeFileName(name).toStdString());
#endif
}

QString FromFsPath(const std::filesystem::path& path) {
#if defined(Q_OS_WIN)
    return QString::fromStdWString(path.native());
#else
    return FromNativeString(path.native());
#endif
}

QString DisplayFileName(const QString& name) {
    QString shown = QDir::toNativeSeparators(name);
    // The indexes of `shown` and `name` agree because separators are replaced one for one.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (IsEscapeAt(name, i))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString EscapedFileName(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (IsEscapeAt(name, i))
            shown +=
                QStringLiteral("\\x") + QString::number(c.unicode() - kEscapeBase, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString UnescapeFileName(const QString& shown) {
    const auto hexDigit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        return -1;
    };
    QString name;
    name.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The form takes four units, hence `i + 3`. For "\xE9" the digits are 14 and 9, giving
        // U+DCE9, and the loop's own step completes the move past all four. A -1 from hexDigit
        // fails either test below, and the backslash is then copied as it is.
        if (shown[i] == u'\\' && i + 3 < shown.size() && shown[i + 1] == u'x') {
            const int high = hexDigit(shown[i + 2]);
            const int low = hexDigit(shown[i + 3]);
            if (high >= 8 && low >= 0) {  // 80..FF: only those bytes are kept as stand-ins
                name += QChar(static_cast<char16_t>(kEscapeBase + high * 16 + low));
                i += 3;
                continue;
            }
        }
        name += shown[i];
    }
    return name;
}

QString AbsoluteFileName(const QString& name) {
    // Joined to the current folder, an empty name would turn into that folder.
    if (name.isEmpty())
        return name;
    std::filesystem::path path = ToFsPath(name);
    std::error_code error;
    if (path.is_relative()) {
        const std::filesystem::path current = std::filesystem::current_path(error);
        // When the current folder cannot be found, the path stays relative.
        if (!error)
            path = current / path;
    }
    // Works on the text alone: "a/../b" becomes "b" without a look at the disk, even when "a" is a
    // link.
    path = path.lexically_normal();
    // The root has no relative part, so "/" keeps its separator.
    if (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();  // "folder/" names the folder
    return FromFsPath(path);
}

QString FolderOfFileName(const QString& name) {
    return FromFsPath(ToFsPath(name).parent_path());
}

// The error_code overload reports failure without throwing, so a path that cannot be examined
// counts as missing. A folder counts as existing.
bool FileNameExists(const QString& name) {
    std::error_code error;
    return !name.isEmpty() && std::filesystem::exists(ToFsPath(name), error);
}

QString LocalFileOfUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
#if defined(Q_OS_WIN)
    return url.toLocalFile();
#else
    // toLocalFile decodes the path as UTF-8 and loses every byte that is not; the percent-encoded
    // path still has them.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A "%FF" in the URL is the byte FF by now and comes out as U+DCFF.
    return DecodeFileName(path);
#endif
}

QVariant FileNameSetting(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsEscapeAt(name, i))
            return QVariant(EncodeFileName(name));
    }
    return QVariant(name);
}

QString FileNameOfSetting(const QVariant& value) {
    // The type is tested first because toString would decode the bytes as UTF-8 and lose those
    // that are not.
    if (value.typeId() == QMetaType::QByteArray)
        return DecodeFileName(value.toByteArray());
    return value.toString();
}

}  // namespace tessaro
