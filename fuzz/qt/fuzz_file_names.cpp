// File names as the windows hold them: any bytes a name on disk can have must come back
// unchanged through the text the windows keep (EncodeFileName(DecodeFileName(b)) == b), the
// form a list shows must be valid text, and a folder holding such names must list every one of
// them under its own bytes. The input is a list of names separated by '/'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "../fuzz_input.h"
#include "ui_base/file_names.h"
#include "ui_base/folder_listing.h"

using namespace tessaro;

namespace {

// A private folder for the listings, made once, emptied for every input and removed at exit.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaro-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        static const std::string made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The whole input, '/' and all, as a path the program may be given.
    const QString decoded = DecodeFileName(all);
    CHECK(EncodeFileName(decoded) == all);
    CHECK(ToNativeString(FromNativeString(all.toStdString())) == all.toStdString());
    // What a list shows is text: no lone surrogate stands in for a byte any more.
    const QString shown = EscapedFileName(decoded);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            CHECK(i + 1 < shown.size() && QChar::isLowSurrogate(shown[i + 1].unicode()));
            ++i;
        } else {
            CHECK(!QChar::isLowSurrogate(c));
        }
    }

    // Typed back, the listed form is the name again, unless the name itself holds a "\x" that
    // reads as a byte's stand-in.
    if (!decoded.contains(QStringLiteral("\\x")))
        CHECK(UnescapeFileName(shown) == decoded);
    // The input as a dialog's filter: its patterns are words, never the match-all "*".
    for (const QString& pattern : PatternsOfFilter(decoded))
        CHECK(!pattern.isEmpty() && pattern != QStringLiteral("*") && !pattern.contains(u' '));

    // A folder with these names in it lists each of them by its own bytes.
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directory(Folder());
    std::set<QByteArray> made;
    for (const QByteArray& name : all.split('/')) {
        if (name.isEmpty() || name.startsWith('.') || name.contains('\0') || name.size() > 200 ||
            made.size() >= 16)
            continue;
        const std::string path = Folder() + "/" + name.toStdString();
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            made.insert(name);
        }
    }
    const FolderListing listing =
        ListFolder(DecodeFileName(QByteArray::fromStdString(Folder())), QStringList());
    CHECK(listing.outcome == FolderListing::Outcome::Listed);
    std::set<QByteArray> listed;
    for (const FolderEntry& entry : listing.entries)
        listed.insert(EncodeFileName(entry.name));
    CHECK(listed == made);
    // Listed with the record files' pattern: those whose name ends in .TRec, in any case.
    const QStringList records = PatternsOfFilter(QStringLiteral("Record File (*.TRec)"));
    CHECK(records == QStringList{QStringLiteral("*.TRec")});
    std::set<QByteArray> matching;
    for (const QByteArray& name : made) {
        const bool record = name.toLower().endsWith(".trec");
        CHECK(NameMatchesPatterns(DecodeFileName(name), records) == record);
        if (record)
            matching.insert(name);
    }
    const FolderListing filtered =
        ListFolder(DecodeFileName(QByteArray::fromStdString(Folder())), records);
    std::set<QByteArray> filteredNames;
    for (const FolderEntry& entry : filtered.entries)
        filteredNames.insert(EncodeFileName(entry.name));
    CHECK(filteredNames == matching);
    return 0;
}
