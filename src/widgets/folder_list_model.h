#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QIcon>

#include "ui_base/folder_listing.h"

namespace tessaro {

// The entries of one folder for a list view: each shown by its escaped name with a folder or file
// icon, while the entry itself keeps the name's bytes.
class FolderListModel final : public QAbstractListModel {
public:
    explicit FolderListModel(QObject* parent = nullptr);

    void SetEntries(std::vector<FolderEntry> entries);
    // The entry of `row`; nothing for a row that is not there.
    [[nodiscard]] const FolderEntry* Entry(int row) const;
    // The row of the entry called `name`, -1 when there is none.
    [[nodiscard]] int RowOf(const QString& name) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<FolderEntry> entries_;
    QIcon folderIcon_;
    QIcon fileIcon_;
};

}  // namespace tessaro
