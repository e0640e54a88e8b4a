#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "report/list_table.h"

namespace tessaro {

// The record list as a table model over the rows a fill let through: the cells are the texts
// the fill made, served as they are asked for, so a recording of tens of thousands of samples
// costs no item objects.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordListModel(QObject* parent = nullptr);

    // New column titles and no rows.
    void SetColumns(std::vector<std::u16string> titles);
    // Titles and rows of a fill, replacing everything.
    void SetTable(ListTable table);
    // What the list shows, for the export.
    [[nodiscard]] const ListTable& Table() const { return table_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ListTable table_;
};

}  // namespace tessaro
