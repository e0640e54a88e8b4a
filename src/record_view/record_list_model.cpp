/*
 * Feeds a ListTable to Qt views. SetTable replaces the whole table inside a model reset, and
 * SetColumns goes through it with titles alone. The capped counts from rowCount and columnCount
 * then bound what data and headerData read from table_.
 */
#include "record_view/record_list_model.h"
#include "render/qt_text.h"

#include <limits>

namespace tessaro {

namespace {

// Qt counts rows and columns in int, so a larger size is capped rather than wrapped to a negative
// count.
int ClampToInt(std::size_t n) {
    return n > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(n);
}

}  // namespace

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordListModel::SetColumns(std::vector<std::u16string> titles) {
    ListTable table;
    table.columns = std::move(titles);
    SetTable(std::move(table));
}

void RecordListModel::SetTable(ListTable table) {
    // The swap has to fall between the two reset calls: views drop their indexes here and ask for
    // the new counts after endResetModel.
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children; a nonzero count here would make the
    // table look like a tree.
    return parent.isValid() ? 0 : ClampToInt(table_.RowCount());
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ClampToInt(table_.ColumnCount());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    // Checked first because the casts and the Cell call below take row and column as they are.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return ToQString(table_.Cell(static_cast<std::size_t>(index.row()),
                                     static_cast<std::size_t>(index.column())));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range go to the base class, so only a checked section
    // indexes the titles.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ToQString(table_.columns[static_cast<std::size_t>(section)]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tessaro
