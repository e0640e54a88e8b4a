#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/list_table.h"

namespace tessaro {

class MeterParam;
struct MeterParamText;

// One row of a parameter list: the label in column 0 and the text beside it in column 1.
struct ParamRow {
    std::u16string_view label;
    std::u16string value;
};

// The parameter rows of `deviceType` in display order. Without `text` the values are empty
// (the list shows the labels only); a DeviceType without parameter rows gives none.
[[nodiscard]] std::vector<ParamRow> ParamRows(const MeterParamText* text, std::int32_t deviceType);

// Which list the rows go to; only the title of the first column differs.
enum class ParamListKind {
    Setting,  // the Meter view's parameter set 1: "Setting Parameters"
    Record,   // parameter set 2 and the Record view: "Record Parameters"
};

struct ListColumn {
    std::u16string_view title;
    int width;  // pixels
};

// The two columns of a parameter list. The Meter view's lists are wider than the Record view's.
[[nodiscard]] std::vector<ListColumn> ParamListColumns(ParamListKind kind, bool inRecordView);

// A whole parameter list for `block` (null: labels only): the two column titles and the rows,
// the texts made by ParamToText.
[[nodiscard]] ListTable ParamTable(const MeterParam* block, std::int32_t deviceType,
                                   ParamListKind kind);

}  // namespace tessaro
