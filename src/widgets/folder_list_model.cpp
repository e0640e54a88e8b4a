/*
 * Feeds a list view from a vector of folder entries that is replaced as a whole. A row number is
 * the index into that vector, and data looks its entry up through Entry, which checks the range.
 */
#include "widgets/folder_list_model.h"

#include <QApplication>
#include <QStyle>

#include "ui_base/file_names.h"

namespace tessaro {

FolderListModel::FolderListModel(QObject* parent)
    : QAbstractListModel(parent),
      folderIcon_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
      fileIcon_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}

// The reset pair tells attached views to drop their indexes. Pointers given out by Entry before
// this call must not be used after it.
void FolderListModel::SetEntries(std::vector<FolderEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

const FolderEntry* FolderListModel::Entry(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size())
        return nullptr;
    return &entries_[static_cast<std::size_t>(row)];
}

// Compares the stored name, not the escaped text that the view shows.
int FolderListModel::RowOf(const QString& name) const {
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        if (entries_[row].name == name)
            return static_cast<int>(row);
    }
    return -1;
}

// A list has no children, so a valid parent has no rows.
int FolderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
    const FolderEntry* entry = Entry(index.row());
    if (entry == nullptr || index.column() != 0)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return EscapedFileName(entry->name);
        case Qt::DecorationRole:
            return entry->isFolder ? folderIcon_ : fileIcon_;
        case Qt::AccessibleDescriptionRole:
            return entry->isFolder ? QStringLiteral("Folder") : QStringLiteral("File");
        default:
            return {};
    }
}

}  // namespace tessaro
