#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace tessaro {

// The File menu's recent files: at most `kSize` full paths, newest first, kept in the settings
// under the application key in the section "Recent File List" as File1..File8.
class RecentFileList {
public:
    static constexpr int kSize = 8;

    // Puts `path` (made absolute) first; an entry naming the same file moves up instead of
    // appearing twice, and the oldest entry drops off a full list.
    void Add(const QString& path);
    // Removes entry `index`; nothing for an index out of range.
    void Remove(int index);
    [[nodiscard]] QString At(int index) const;
    [[nodiscard]] int Size() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const QStringList& Entries() const { return entries_; }

    void ReadList(QSettings& settings);
    void WriteList(QSettings& settings) const;

private:
    QStringList entries_;
};

}  // namespace tessaro
