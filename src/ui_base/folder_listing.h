#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace tessaro {

// One entry of a folder as the open dialog lists it. `name` holds the name's bytes through
// file_names' stand-ins, so a name that is not UTF-8 is still the name of the file.
struct FolderEntry {
    QString name;
    bool isFolder = false;
};

// What reading a folder gave: its sub-folders first, then the files that match the patterns, each
// group sorted by name as a person reads it; hidden entries (a leading dot) are left out.
struct FolderListing {
    enum class Outcome { Listed, CannotRead };
    Outcome outcome = Outcome::Listed;
    QString error;  // why the folder could not be read, as the system says it
    std::vector<FolderEntry> entries;
};

// Reads `folder` through the system's own listing, which hands every name over as bytes.
[[nodiscard]] FolderListing ListFolder(const QString& folder, const QStringList& patterns);

// The wildcard patterns of a dialog filter: "Record File (*.TRec)" gives {"*.TRec"},
// "Pictures (*.png *.jpg)" two; a filter without patterns, or none, matches everything.
[[nodiscard]] QStringList PatternsOfFilter(const QString& filter);

// Whether a file name matches one of the patterns; letter case does not count, as the program
// opens a ".trec" file as well as a ".TRec" one.
[[nodiscard]] bool NameMatchesPatterns(const QString& name, const QStringList& patterns);

// `name` inside `folder`, bytes kept.
[[nodiscard]] QString ChildFileName(const QString& folder, const QString& name);

}  // namespace tessaro
