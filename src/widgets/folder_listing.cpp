#include "widgets/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QCollator>
#include <QDir>
#include <QRegularExpression>

#include "widgets/file_names.h"

#if !defined(Q_OS_WIN)
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tessaro {

namespace {

// Closes the folder however the listing ends.
#if !defined(Q_OS_WIN)
class DirHandle {
public:
    explicit DirHandle(const QByteArray& path) : dir_(::opendir(path.constData())) {}
    ~DirHandle() {
        if (dir_ != nullptr)
            ::closedir(dir_);
    }
    // A copy would close the same folder a second time.
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;
    [[nodiscard]] DIR* get() const { return dir_; }

private:
    DIR* dir_;
};
#endif

std::vector<QRegularExpression> CompilePatterns(const QStringList& patterns) {
    std::vector<QRegularExpression> compiled;
    for (const QString& pattern : patterns) {
        // The conversion anchors the pattern: the whole name must match, as in a shell.
        compiled.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
    }
    return compiled;
}

bool Matches(const QString& name, const std::vector<QRegularExpression>& patterns) {
    if (patterns.empty())
        return true;
    // The regular expressions take valid text only; the escaped form is that.
    const QString shown = EscapedFileName(name);
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const QRegularExpression& re) { return re.match(shown).hasMatch(); });
}

// Folders come before files, then the collator compares the escaped names. Where it finds two
// names equal, their bytes decide: if "a" and "A" count as alike, "A" (41) goes before "a" (61).
void SortEntries(std::vector<FolderEntry>& entries) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);  // "run 2" before "run 10"
    std::stable_sort(
        entries.begin(), entries.end(), [&](const FolderEntry& a, const FolderEntry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            const int order = collator.compare(EscapedFileName(a.name), EscapedFileName(b.name));
            // Names a person reads alike keep one order, by their bytes.
            return order != 0 ? order < 0 : EncodeFileName(a.name) < EncodeFileName(b.name);
        });
}

}  // namespace

FolderListing ListFolder(const QString& folder, const QStringList& patterns) {
    FolderListing listing;
    const std::vector<QRegularExpression> compiled = CompilePatterns(patterns);
    // Folders skip the patterns, so a filter such as "*.png" still leaves the sub-folders to
    // enter.
    const auto add = [&](const QString& name, bool isFolder) {
        if (name.startsWith(u'.'))
            return;
        if (isFolder || Matches(name, compiled))
            listing.entries.push_back(FolderEntry{name, isFolder});
    };
#if defined(Q_OS_WIN)
    // Names there are UTF-16 and always text; Qt's listing sees every one.
    const QDir dir(folder);
    if (!dir.isReadable()) {
        listing.outcome = FolderListing::Outcome::CannotRead;
        listing.error = QStringLiteral("Access is denied.");
        return listing;
    }
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        add(info.fileName(), info.isDir());
#else
    // An empty folder name means the current one, which opendir knows as "."; ChildFileName then
    // leaves the names relative to it.
    const DirHandle dir(EncodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder));
    // opendir leaves its reason in errno, so the text is taken at once.
    if (dir.get() == nullptr) {
        listing.outcome = FolderListing::Outcome::CannotRead;
        listing.error = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        // Copies the name, since the entry's buffer may be overwritten by the next readdir.
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        const QString name = DecodeFileName(bytes);
        // stat follows links, so a link to a folder is entered like one.
        struct stat status {};
        // The path must include the folder, as a bare name would be looked up in the current one.
        // When stat fails, as for a link whose target is gone, the entry is treated as a file and
        // must match the patterns.
        const bool isFolder =
            ::stat(EncodeFileName(ChildFileName(folder, name)).constData(), &status) == 0 &&
            S_ISDIR(status.st_mode);
        add(name, isFolder);
    }
#endif
    SortEntries(listing.entries);
    return listing;
}

// The last pair of parentheses counts, so "Photos (old) (*.png *.jpg)" gives "*.png" and "*.jpg".
QStringList PatternsOfFilter(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    // Covers a missing "(" (open is -1), a missing ")" (close is -1) and a ")" that stands before
    // the last "(".
    if (open < 0 || close < open)
        return {};
    QStringList patterns = filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
    // A lone "*" lets everything through, which the empty list already says.
    if (patterns.contains(QStringLiteral("*")))
        return {};
    return patterns;
}

// Compiles the patterns on each call; ListFolder does so once for the whole folder.
bool NameMatchesPatterns(const QString& name, const QStringList& patterns) {
    return Matches(name, CompilePatterns(patterns));
}

QString ChildFileName(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    // Avoids a doubled separator: "/" and "a" give "/a".
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + u'/' + name;
}

}  // namespace tessaro
