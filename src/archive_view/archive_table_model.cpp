/*
 * Holds the listed recordings in one vector, in display order, so that a row number is an index
 * into it. SetRows replaces the vector and sort() remembers a column and a direction; both run
 * SortRows, so a new listing appears in the order last chosen. What a cell shows comes from
 * CellText and what it is ordered by from SortKey, each under its own role. Since a sort can
 * change row numbers, a recording is found again by its id, through RowOf.
 */
#include "archive_view/archive_table_model.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>

#include "archive_view/archive_texts.h"

namespace tessaro {

namespace {

QString HeaderText(int column) {
    switch (column) {
        case ArchiveTableModel::kSite:
            return QStringLiteral("Site");
        case ArchiveTableModel::kTestName:
            return QStringLiteral("Test Name");
        case ArchiveTableModel::kSerial:
            return QStringLiteral("Serial Number");
        case ArchiveTableModel::kStart:
            return QStringLiteral("Start");
        case ArchiveTableModel::kDuration:
            return QStringLiteral("Duration");
        case ArchiveTableModel::kSamples:
            return QStringLiteral("Samples");
        case ArchiveTableModel::kLevel:
            return QStringLiteral("Level");
        case ArchiveTableModel::kAdded:
            return QStringLiteral("Added");
        default:
            return {};
    }
}

QString CellText(const archive::RecordingInfo& info, int column) {
    switch (column) {
        case ArchiveTableModel::kSite:
            return ArchiveCellText(info.survey.site);
        case ArchiveTableModel::kTestName:
            return ArchiveCellText(info.testName);
        case ArchiveTableModel::kSerial:
            return ArchiveCellText(info.serial);
        case ArchiveTableModel::kStart:
            return ArchiveStartText(info.startTime);
        case ArchiveTableModel::kDuration:
            return ArchiveDurationText(info);
        case ArchiveTableModel::kSamples:
            return QString::number(info.sampleCount);
        case ArchiveTableModel::kLevel:
            return ArchiveLevelText(info);
        case ArchiveTableModel::kAdded:
            return ArchiveAddedText(info.addedAt);
        default:
            return {};
    }
}

// What a column sorts by. Texts fold case; a recording without a level sorts below every level.
QVariant SortKey(const archive::RecordingInfo& info, int column) {
    switch (column) {
        case ArchiveTableModel::kStart:
            return QVariant::fromValue<qint64>(info.startTime);
        case ArchiveTableModel::kDuration:
            // Multiplied in 64 bits: 100000 samples at 86400 s make 8640000000, which no 32-bit
            // integer holds.
            return QVariant::fromValue<qint64>(info.sampleCount * qint64{info.intervalSeconds});
        case ArchiveTableModel::kSamples:
            return QVariant::fromValue<qint64>(info.sampleCount);
        case ArchiveTableModel::kLevel:
            // The key for no level is a double too, so that it compares with real levels as a
            // number; ascending order puts it first.
            return info.level ? QVariant(*info.level) : QVariant(-1e300);
        case ArchiveTableModel::kAdded:
            return QVariant::fromValue<qint64>(info.addedAt);
        default:
            return CellText(info, column).toCaseFolded();
    }
}

// True only when `a` comes strictly before `b`. Equal keys give false both ways, as
// std::stable_sort requires, and the two keys have one type because they come from the same
// column.
bool Less(const archive::RecordingInfo& a, const archive::RecordingInfo& b, int column) {
    const QVariant ka = SortKey(a, column);
    const QVariant kb = SortKey(b, column);
    return QVariant::compare(ka, kb) == QPartialOrdering::Less;
}

}  // namespace

ArchiveTableModel::ArchiveTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Sorts between the two reset signals, so views never show the unsorted rows. The reset
// invalidates indexes and clears the views' selections; a caller that wants them back has to note
// the ids first.
void ArchiveTableModel::SetRows(std::vector<archive::RecordingInfo> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    SortRows();
    endResetModel();
}

// Throws std::out_of_range for a row outside the list; -1 becomes a huge std::size_t and is caught
// as well.
const archive::RecordingInfo& ArchiveTableModel::At(int row) const {
    return rows_.at(static_cast<std::size_t>(row));
}

int ArchiveTableModel::RowOf(std::int64_t id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int ArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const archive::RecordingInfo& info = At(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return CellText(info, index.column());
        case Qt::TextAlignmentRole:
            // Relies on the order of the Column enum: Duration, Samples, Level and Added are
            // aligned right, and a new column takes its side from its place.
            if (index.column() >= kDuration)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::DecorationRole:
            // An overlapping download is marked where the meter and start are read.
            if (info.overlapOf && index.column() == kStart)
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
            return {};
        case Qt::AccessibleDescriptionRole:
        case Qt::ToolTipRole:
            if (info.overlapOf) {
                return QStringLiteral(
                           "An overlapping download of recording %1: the same meter and start, "
                           "other bytes")
                    .arg(*info.overlapOf);
            }
            return {};
        case kSortRole:
            return SortKey(info, index.column());
        case kIdRole:
            return QVariant::fromValue<qint64>(info.id);
        default:
            return {};
    }
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return HeaderText(section);
    if (role == Qt::ToolTipRole && section == kLevel)
        return QStringLiteral("LAeq or LCeq of a sound recording, the mean of a light recording");
    return {};
}

// Reorders without a reset, so that selection and current cell stay with their recordings.
// Persistent indexes are noted as ids before the sort and pointed to the ids' new rows after it:
// if recording 7 moves from row 0 to row 3, so does its index. The two layout signals must enclose
// the whole change.
void ArchiveTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, because a selection model makes its persistent indexes in
    // answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::int64_t> ids;
    for (const QModelIndex& index : before)
        ids.push_back(At(index.row()).id);
    sortColumn_ = column;
    sortOrder_ = order;
    SortRows();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(RowOf(ids[static_cast<std::size_t>(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// With no column chosen yet the rows stay as they came.
void ArchiveTableModel::SortRows() {
    if (sortColumn_ < 0)
        return;
    const int column = sortColumn_;
    if (sortOrder_ == Qt::AscendingOrder) {
        std::stable_sort(rows_.begin(), rows_.end(),
                         [column](const auto& a, const auto& b) { return Less(a, b, column); });
    } else {
        // Descending swaps the arguments instead of negating Less or reversing the result, so the
        // comparison stays strict and equal keys keep their earlier order in this direction too.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [column](const auto& a, const auto& b) { return Less(b, a, column); });
    }
}

}  // namespace tessaro
