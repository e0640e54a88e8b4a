/*
 * Keeps a list of file paths, newest first, and copies it to and from numbered settings keys. Add
 * turns a path into its absolute native form before comparing it, so different spellings of one
 * location can match. ReadList discards what is in memory, so it has to run before the first Add.
 * List indexes start at 0, settings keys at File1.
 */
#include "app/recent_file_list.h"

#include <QDir>
#include <QSettings>

#include "ui_base/file_names.h"

namespace tessaro {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString Normalized(const QString& path) {
    return QDir::toNativeSeparators(AbsoluteFileName(path));
}

bool SameFile(const QString& a, const QString& b) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

}  // namespace

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString entry = Normalized(path);
    // Dropping the match before prepending makes a known path move up: adding B to A, B gives B,
    // A.
    entries_.removeIf([&](const QString& e) { return SameFile(e, entry); });
    entries_.prepend(entry);
    while (entries_.size() > kSize)
        entries_.removeLast();
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

QString RecentFileList::At(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index] : QString();
}

void RecentFileList::ReadList(QSettings& settings) {
    entries_.clear();
    settings.beginGroup(kSection);
    for (int i = 1; i <= kSize; ++i) {
        // Blank keys leave no gap: with only File1 and File3 set, the entries get indexes 0 and 1.
        const QString entry = FileNameOfSetting(settings.value(QStringLiteral("File%1").arg(i)));
        if (!entry.isEmpty() && !entries_.contains(entry))
            entries_.append(entry);
    }
    settings.endGroup();
}

void RecentFileList::WriteList(QSettings& settings) const {
    settings.beginGroup(kSection);
    for (int i = 1; i <= kSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Keys past the end are removed; otherwise a list that shrank from five entries to three
        // would get File4 and File5 back at the next read.
        if (i <= entries_.size())
            settings.setValue(key, FileNameSetting(entries_[i - 1]));
        else
            settings.remove(key);
    }
    settings.endGroup();
    settings.sync();
}

}  // namespace tessaro
