#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// The texts of one report-style list: its column titles and its rows of cell texts, exactly as
// the list shows them. A Qt table model can serve it cell by cell, the command-line tool prints
// it, and the export writers take it as it is, so all three always agree.
struct ListTable {
    std::vector<std::u16string> columns;
    // Row-major; every row has exactly columns.size() cells.
    std::vector<std::u16string> cells;

    [[nodiscard]] std::size_t ColumnCount() const { return columns.size(); }
    [[nodiscard]] std::size_t RowCount() const {
        return columns.empty() ? 0 : cells.size() / columns.size();
    }
    [[nodiscard]] std::u16string_view Cell(std::size_t row, std::size_t column) const {
        return cells[row * columns.size() + column];
    }
    // Appends one row; missing cells are left empty and surplus cells are dropped, so a row
    // always lines up with the columns.
    void AddRow(std::vector<std::u16string> row) {
        row.resize(columns.size());
        for (auto& cell : row)
            cells.push_back(std::move(cell));
    }
};

}  // namespace tessaro
