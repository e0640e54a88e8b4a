#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "archive/archive_types.h"

namespace tessaro {

// The Archive view's table: one row per recording listed, the columns of `archive list`. Sorting
// goes by each column's value (a time, a count, a level), not by its text.
class ArchiveTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        kSite,
        kTestName,
        kSerial,
        kStart,
        kDuration,
        kSamples,
        kLevel,
        kAdded,
        kColumnCount
    };
    // The value a column sorts by (a number or a folded text), under this role.
    static constexpr int kSortRole = Qt::UserRole + 1;
    // The recording's id, under this role, in every column.
    static constexpr int kIdRole = Qt::UserRole + 2;

    explicit ArchiveTableModel(QObject* parent = nullptr);

    // Shows `rows`, kept in the order last sorted by.
    void SetRows(std::vector<archive::RecordingInfo> rows);
    [[nodiscard]] const std::vector<archive::RecordingInfo>& Rows() const { return rows_; }
    [[nodiscard]] const archive::RecordingInfo& At(int row) const;
    // The row of recording `id`, or -1.
    [[nodiscard]] int RowOf(std::int64_t id) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void SortRows();

    std::vector<archive::RecordingInfo> rows_;
    int sortColumn_ = -1;  // -1: the archive's order, the newest start first
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace tessaro
