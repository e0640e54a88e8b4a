#include "ui_base/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QRegularExpression>

#include "ui_base/file_names.h"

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

// Names in the order a person expects: letter case does not count and runs of digits compare
// by their value, so "run 2" comes before "run 10" (QCollator does this only with ICU and a
// locale, not under the C locale of services and tests).
int CompareNames(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros do not change the value; a longer run is a larger one.
            QStringView runA = QStringView(a).mid(startA, i - startA);
            QStringView runB = QStringView(b).mid(startB, j - startB);
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order;
            continue;
        }
        const char32_t x = QChar::toCaseFolded(a[i].unicode());
        const char32_t y = QChar::toCaseFolded(b[j].unicode());
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

void SortEntries(std::vector<FolderEntry>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            const int order = CompareNames(EscapedFileName(a.name), EscapedFileName(b.name));
            // Names a person reads alike keep one order, by their bytes.
            return order != 0 ? order < 0 : EncodeFileName(a.name) < EncodeFileName(b.name);
        });
}

}  // namespace

FolderListing ListFolder(const QString& folder, const QStringList& patterns) {
    FolderListing listing;
    const std::vector<QRegularExpression> compiled = CompilePatterns(patterns);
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
    const DirHandle dir(EncodeFileName(folder.isEmpty() ? QStringLiteral(".") : folder));
    if (dir.get() == nullptr) {
        listing.outcome = FolderListing::Outcome::CannotRead;
        listing.error = QString::fromLocal8Bit(std::strerror(errno));
        return listing;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        const QString name = DecodeFileName(bytes);
        // stat follows links, so a link to a folder is entered like one.
        struct stat status {};
        const bool isFolder =
            ::stat(EncodeFileName(ChildFileName(folder, name)).constData(), &status) == 0 &&
            S_ISDIR(status.st_mode);
        add(name, isFolder);
    }
#endif
    SortEntries(listing.entries);
    return listing;
}

QStringList PatternsOfFilter(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open)
        return {};
    QStringList patterns = filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
    if (patterns.contains(QStringLiteral("*")))
        return {};
    return patterns;
}

bool NameMatchesPatterns(const QString& name, const QStringList& patterns) {
    return Matches(name, CompilePatterns(patterns));
}

QString ChildFileName(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + u'/' + name;
}

}  // namespace tessaro
