#include "report/param_rows.h"

#include <span>

#include "model/device_type.h"
#include "model/meter_texts.h"

namespace tessaro {

namespace {

using TextField = std::u16string_view (*)(const MeterParamText&);

struct RowDef {
    std::u16string_view label;
    TextField field;
};

// Each field is reached through a small function so the tables below read like the lists.
#define TESSARO_FIELD(name) [](const MeterParamText& t) { return t.name.View(); }

constexpr RowDef kSoundRows[] = {
    {u"Address", TESSARO_FIELD(address)},
    {u"Serial Number", TESSARO_FIELD(serialNumber)},
    {u"Test Name", TESSARO_FIELD(testName)},
    {u"Setting Time", TESSARO_FIELD(settingTime)},
    {u"Total Records", TESSARO_FIELD(totalRecords)},
    {u"Record Interval", TESSARO_FIELD(recordInterval)},
    {u"Immediately/Manual", TESSARO_FIELD(startMode)},
    {u"Noise Alarm", TESSARO_FIELD(noiseAlarm)},
    {u"Sample Level", TESSARO_FIELD(sampleLevel)},
    {u"Noise Level", TESSARO_FIELD(noiseLevel)},
    {u"Start Time", TESSARO_FIELD(startTime)},
    {u"Test Records", TESSARO_FIELD(testRecords)},
    {u"Is Noise Alarm", TESSARO_FIELD(isNoiseAlarm)},
};

constexpr RowDef kLightRows[] = {
    {u"Address", TESSARO_FIELD(address)},
    {u"Serial Number", TESSARO_FIELD(serialNumber)},
    {u"Test Name", TESSARO_FIELD(testName)},
    {u"Setting Time", TESSARO_FIELD(settingTime)},
    {u"Total Records", TESSARO_FIELD(totalRecords)},
    {u"Record Interval", TESSARO_FIELD(recordInterval)},
    {u"Immediately/Manual", TESSARO_FIELD(startMode)},
    {u"Lux Alarm", TESSARO_FIELD(luxAlarm)},
    {u"Start Time", TESSARO_FIELD(startTime)},
    {u"Test Records", TESSARO_FIELD(testRecords)},
    {u"Is Lux Alarm", TESSARO_FIELD(isLuxAlarm)},
};

#undef TESSARO_FIELD

std::span<const RowDef> RowsOf(std::int32_t deviceType) {
    if (deviceType == kDeviceTypeSound)
        return kSoundRows;
    if (deviceType == kDeviceTypeLight)
        return kLightRows;
    return {};
}

}  // namespace

std::vector<ParamRow> ParamRows(const MeterParamText* text, std::int32_t deviceType) {
    std::vector<ParamRow> rows;
    for (const RowDef& row : RowsOf(deviceType)) {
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
    for (const ListColumn& column : ParamListColumns(kind, false)) {
        table.columns.emplace_back(column.title);
    }
    MeterParamText text;
    ParamToText(block, &text, deviceType);
    for (ParamRow& row : ParamRows(block != nullptr ? &text : nullptr, deviceType)) {
        table.cells.emplace_back(row.label);
        table.cells.push_back(std::move(row.value));
    }
    return table;
}

}  // namespace tessaro
