#pragma once

#include <cstdint>
#include <vector>

#include <QFont>
#include <QStringList>
#include <QTableWidget>

#include "report/param_rows.h"

namespace tessaro {

struct MeterParamText;

// The report-style list of every parameter list: grid lines, full-row selection, a header whose
// sections do not sort, cells in the list's own font and colours. Never sorted.
class CMyListCtrl : public QTableWidget {
    Q_OBJECT

public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    // Column 0 texts, for tests and automation.
    [[nodiscard]] QStringList ColumnTexts(int column) const;
};

// Gives `list` its look and one left-aligned column per header, removing any columns and rows it
// had; `font` (when not null) becomes the list's font.
void SetupParamList(CMyListCtrl& list, const QStringList& headers, const std::vector<int>& widths,
                    const QFont* font);

// The same with the columns the core gives a parameter list of `kind` in either view.
void SetupParamList(CMyListCtrl& list, ParamListKind kind, bool inRecordView, const QFont* font);

// Replaces the rows with the parameter rows of `deviceType`: labels in column 0 and, when `text`
// is not null, its texts in column 1. DeviceType 0 leaves the list empty.
void FillParamList(const MeterParamText* text, CMyListCtrl& list, std::int32_t deviceType);

}  // namespace tessaro
