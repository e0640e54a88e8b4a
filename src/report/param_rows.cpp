/*
 * Builds a parameter list by looking up the row definitions of a device type and pairing each
 * label with the text its definition reads from a MeterParamText; ParamTable then adds the titles
 * and flattens the pairs into cells.
 */
#include "report/param_rows.h"

#include <span>

#include "model/meter_profile.h"
#include "model/meter_texts.h"

namespace tessaro {

namespace {

std::span<const ParamRowDef> RowsOf(std::int32_t deviceType) {
    const MeterProfile* profile = MeterProfileOf(deviceType);
    // An unknown device type gives an empty span, so ParamTable still returns its titles but no
    // rows.
    return profile != nullptr ? profile->paramRows : std::span<const ParamRowDef>{};
}

}  // namespace

std::vector<ParamRow> ParamRows(const MeterParamText* text, std::int32_t deviceType) {
    std::vector<ParamRow> rows;
    for (const ParamRowDef& row : RowsOf(deviceType)) {
        rows.push_back({row.label, text != nullptr ? std::u16string(row.field(*text)) : u""});
    }
    return rows;
}

std::vector<ListColumn> ParamListColumns(ParamListKind kind, bool inRecordView) {
    const std::u16string_view first =
        kind == ParamListKind::Setting ? u"Setting Parameters" : u"Record Parameters";
    if (inRecordView)
        return {{first, 125}, {u"Content", 150}};
    return {{first, 160}, {u"Content", 200}};
}

ListTable ParamTable(const MeterParam* block, std::int32_t deviceType, ParamListKind kind) {
    ListTable table;
    // Only the titles are taken, so the view flag, which changes just the widths, does not matter
    // here.
    for (const ListColumn& column : ParamListColumns(kind, false)) {
        table.columns.emplace_back(column.title);
    }
    MeterParamText text;
    ParamToText(block, &text, deviceType);
    for (ParamRow& row : ParamRows(block != nullptr ? &text : nullptr, deviceType)) {
        // These pushes bypass AddRow and must match the column count: with two columns, row index
        // 3 starts at cell 6.
        table.cells.emplace_back(row.label);
        table.cells.push_back(std::move(row.value));
    }
    return table;
}

}  // namespace tessaro
