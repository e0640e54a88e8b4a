/*
 * Sets up and fills the read-only tables that show parameter lists. A list first gets its columns
 * from SetupParamList; the form that takes a kind looks up titles and widths and hands them to the
 * other form. FillParamList then replaces the rows and leaves the columns as they are, so it has
 * to run after the set-up: values are written when there is a second column to hold them.
 */
#include "widgets/my_list_ctrl.h"

#include <QHeaderView>

#include "render/qt_text.h"
#include "report/param_rows.h"

namespace tessaro {

namespace {

// Cells are plain text: never edited, never sorted.
QTableWidgetItem* MakeItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Replaces the whole default set of flags, so dragging, dropping and checking go along with
    // editing.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTableWidget(parent) {
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
}

QStringList CMyListCtrl::ColumnTexts(int column) const {
    QStringList texts;
    for (int row = 0; row < rowCount(); ++row) {
        // A cell that was never set is null, as in column 1 after a fill with labels only. It
        // gives an empty text, so position i in the result is still row i.
        const QTableWidgetItem* cell = item(row, column);
        texts << (cell != nullptr ? cell->text() : QString());
    }
    return texts;
}

void SetupParamList(CMyListCtrl& list, const QStringList& headers, const std::vector<int>& widths,
                    const QFont* font) {
    list.setUpdatesEnabled(false);
    list.setFrameShape(QFrame::StyledPanel);
    list.setFrameShadow(QFrame::Sunken);
    list.setShowGrid(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    // clear() drops items and headers but keeps the table's dimensions, so both counts are set
    // afterwards.
    list.clear();
    list.setRowCount(0);
    list.setColumnCount(static_cast<int>(headers.size()));
    for (int i = 0; i < headers.size(); ++i) {
        auto* header = MakeItem(headers[i]);
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        list.setHorizontalHeaderItem(i, header);
        // With fewer widths than headers, the columns left over keep the width they have; surplus
        // widths are ignored.
        if (static_cast<std::size_t>(i) < widths.size())
            list.setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    }
    if (font != nullptr) {
        list.setFont(*font);
        // The constructor measured the row height with the font of that moment, so a new font
        // needs it measured again.
        list.verticalHeader()->setDefaultSectionSize(QFontMetrics(*font).height() + 4);
    }
    list.horizontalHeader()->setSortIndicatorShown(false);
    list.setUpdatesEnabled(true);
}

void SetupParamList(CMyListCtrl& list, ParamListKind kind, bool inRecordView, const QFont* font) {
    QStringList headers;
    std::vector<int> widths;
    for (const ListColumn& column : ParamListColumns(kind, inRecordView)) {
        headers << ToQString(column.title);
        widths.push_back(column.width);
    }
    SetupParamList(list, headers, widths, font);
}

void FillParamList(const MeterParamText* text, CMyListCtrl& list, std::int32_t deviceType) {
    list.setUpdatesEnabled(false);
    // Needed although column 0 is overwritten below: with a null `text` nothing writes column 1,
    // and the values of the previous fill would stay beside the new labels.
    list.clearContents();
    const std::vector<ParamRow> rows = ParamRows(text, deviceType);
    list.setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ParamRow& row = rows[static_cast<std::size_t>(i)];
        list.setItem(i, 0, MakeItem(ToQString(row.label)));
        if (text != nullptr && list.columnCount() > 1)
            list.setItem(i, 1, MakeItem(ToQString(row.value)));
    }
    list.setUpdatesEnabled(true);
}

}  // namespace tessaro
